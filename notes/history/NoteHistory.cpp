#include "notes/history/NoteHistory.h"

#include <cstddef>
#include <cstdint>

#include "platform/Cp936.h"
#include "tables/ByteLocks.h"
#include "tables/CheckedReads.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tables/TableNames.h"
#include "tablework/TableDamage.h"

namespace veskaro::notes {

namespace {

using tables::Failure;
using tables::FieldValue;
using tables::Found;
using tables::TableRegistry;
namespace schema = tables::schema;

constexpr const char* kMovedSuffix = ".\xcb\xf0\xbb\xb5" /* .损坏 */;
// Far more damaged stores than a run directory ever collects; past it the store is not
// remade.
constexpr int kMostMovedAside = 999;
// How often a read starts again when another process's purge moved the records under it.
constexpr int kReadPasses = 3;

HistoryOpening failed(Failure reason, std::string movedTo = {}) {
    tables::setFailure(reason);
    return {HistoryOpen::Failed, std::move(movedTo), reason};
}

std::string fitted(const std::string& text, int32_t width) {
    return std::string(platform::cp936Prefix(text, size_t(width)));
}

// A text field of the record at the cursor (or offered); nullopt when it cannot be read
// or holds no text (KindMismatch).
std::optional<std::string> textField(TableRegistry& tables, const char* name) {
    std::optional<FieldValue> value = tables::readFieldChecked(tables, name);
    if (!value) return std::nullopt;
    if (!value->isText()) {
        tables::setFailure(Failure::KindMismatch);
        return std::nullopt;
    }
    return std::move(*value).takeBytes();
}

// A live version as the walk found it: its place, and its fields but the text, which is
// read apart (a memo value read inside a walk reads the chains of its whole run).
struct Place {
    int32_t index = 0;
    int32_t serial = 0;
    NoteVersion version;
};

// The live records of the contact whose stored id is id, in storage order. The store is
// current.
std::optional<std::vector<Place>> placesOf(TableRegistry& tables, const std::string& id) {
    std::vector<Place> places;
    tables.goToFirst();
    const Found walked = tables::walkChecked(tables, [&] {
        const std::optional<int32_t> serial = tables.readSerial();
        if (!serial) return Found::Failed;
        if (*serial <= 0) return Found::Yes;  // marked deleted
        const std::optional<std::string> stored = textField(tables, schema::kWxidField);
        if (!stored) return Found::Failed;
        if (*stored != id) return Found::Yes;
        Place place{tables.cursor(), *serial, {}};
        std::optional<std::string> savedAt = textField(tables, schema::kSavedAtField);
        std::optional<std::string> name = textField(tables, schema::kOperatorField);
        std::optional<std::string> computer = textField(tables, schema::kComputerField);
        if (!savedAt || !name || !computer) return Found::Failed;
        place.version.savedAt = std::move(*savedAt);
        place.version.author = {std::move(*name), std::move(*computer)};
        places.push_back(std::move(place));
        return Found::Yes;
    });
    if (walked != Found::Yes) return std::nullopt;
    return places;
}

enum class Reach { Reached, Moved, Failed };

// The cursor onto place, when the record there is still its version. Moved when another
// process's purge moved it (or marked it deleted) since the walk.
Reach reach(TableRegistry& tables, const Place& place) {
    tables.goToFirst();
    if (place.index > 0 && !tables.skip(place.index)) {
        // AfterLast: the purge left no record at all.
        return tables::lastFailure().code == Failure::AfterLast ? Reach::Moved : Reach::Failed;
    }
    if (tables.cursor() != place.index) return Reach::Moved;  // the table is shorter now
    const std::optional<int32_t> serial = tables.readSerial();
    if (!serial) {
        return tables::lastFailure().code == Failure::NoCurrentRecord ? Reach::Moved
                                                                      : Reach::Failed;
    }
    return *serial == place.serial ? Reach::Reached : Reach::Moved;
}

// The text of the version at place. A purge moves records only forward, so the same serial
// at the same index after the read means the value read was that record's.
Reach readText(TableRegistry& tables, Place& place) {
    if (Reach r = reach(tables, place); r != Reach::Reached) return r;
    std::optional<std::string> text = textField(tables, schema::kNoteField);
    if (!text) return Reach::Failed;
    if (Reach r = reach(tables, place); r != Reach::Reached) return r;
    place.version.text = std::move(*text);
    return Reach::Reached;
}

// The contact's live versions in storage order, with the texts of all of them or of the
// newest alone. The store is current.
std::optional<std::vector<Place>> keptVersions(TableRegistry& tables, const std::string& id,
                                               bool newestTextOnly) {
    for (int pass = 0; pass < kReadPasses; ++pass) {
        std::optional<std::vector<Place>> places = placesOf(tables, id);
        if (!places) return std::nullopt;
        const size_t from = newestTextOnly && !places->empty() ? places->size() - 1 : 0;
        Reach r = Reach::Reached;
        for (size_t i = from; i < places->size() && r == Reach::Reached; ++i) {
            r = readText(tables, (*places)[i]);
        }
        if (r == Reach::Failed) return std::nullopt;
        if (r == Reach::Reached) {
            tables::clearFailure();
            return places;
        }
    }
    // Purges one after another: a moment later the records stand still again.
    tables::setFailure(Failure::LockConflict);
    return std::nullopt;
}

bool appendVersion(TableRegistry& tables, const std::string& id, const std::string& text,
                   const std::string& savedAt, const Author& author) {
    return tables.addRecord({FieldValue::text(id), FieldValue::text(text),
                             FieldValue::text(fitted(savedAt, schema::kSavedAtWidth)),
                             FieldValue::text(fitted(author.operatorName, schema::kOperatorWidth)),
                             FieldValue::text(fitted(author.computer, schema::kComputerWidth))});
}

bool exists(platform::FileSystem& files, const std::string& path) {
    platform::FileError error = platform::FileError::None;
    return files.openForReading(path, error) != nullptr;
}

// Moves the table file (when withTable) and its memo file to the first suffix ".损坏N"
// that neither file's name has yet, their bytes as they are; movedTo becomes the path the
// first of them went to. False, with the reason, when one could not be moved.
bool moveAside(platform::FileSystem& files, const std::string& table, bool withTable,
               std::string& movedTo) {
    const std::string memo = tables::memoPathOf(table);
    for (int n = 1; n <= kMostMovedAside; ++n) {
        const std::string suffix = kMovedSuffix + std::to_string(n);
        if (exists(files, memo + suffix) || (withTable && exists(files, table + suffix))) continue;
        platform::FileError error = platform::FileError::None;
        if (withTable && !files.renameNew(table, table + suffix, error)) {
            if (error == platform::FileError::Exists) continue;  // taken meanwhile
            tables::setFailure(tables::failureOf(error));
            return false;
        }
        movedTo = withTable ? table + suffix : memo + suffix;
        if (!files.renameNew(memo, memo + suffix, error) &&
            error != platform::FileError::NotFound) {
            // With the table file moved already, the next open finds the memo file alone.
            tables::setFailure(tables::failureOf(error));
            return false;
        }
        return true;
    }
    tables::setFailure(Failure::AccessDenied);
    return false;
}

// Makes a new store at path and opens it: made, once it is open.
HistoryOpening makeAndOpen(platform::FileSystem& files, TableRegistry& tables,
                           const std::string& path, HistoryOpening made) {
    if (!tables::createTable(files, path, schema::historyFields())) {
        const Failure reason = tables::lastFailure().code;
        // Another process starting at the same time may have made it first.
        if (tables.open(path, kHistoryAlias) == 1) return made;
        return failed(reason, made.movedTo);
    }
    if (tables.open(path, kHistoryAlias) != 1) {
        return failed(tables::lastFailure().code, made.movedTo);
    }
    tables::clearFailure();
    return made;
}

// The open of a store whose records are mostly marked deleted ends with a purge, so that
// the versions dropped do not grow the file for ever. A purge refused (another process
// holds a lock of the store) or failed waits for the next start.
void purgeWhenMostlyDeleted(TableRegistry& tables) {
    int64_t records = 0;
    int64_t marked = 0;
    tables.goToFirst();
    const Found walked = tables::walkChecked(tables, [&] {
        const std::optional<int32_t> serial = tables.readSerial();
        if (!serial) return Found::Failed;
        ++records;
        if (*serial <= 0) ++marked;
        return Found::Yes;
    });
    if (walked == Found::Yes && marked * 2 > records) tables.purgeDeleted();
    tables.goToFirst();
    tables::clearFailure();
}

HistoryOpening opened(TableRegistry& tables) {
    purgeWhenMostlyDeleted(tables);
    return {HistoryOpen::Opened, {}, Failure::None};
}

}  // namespace

HistoryOpening openHistory(platform::FileSystem& files, TableRegistry& tables,
                           const std::string& runDir) {
    if (tables.select(kHistoryAlias)) return {HistoryOpen::Opened, {}, Failure::None};
    const std::string path = runDir + platform::kDirectorySeparator + schema::kHistoryFile;
    if (tables.open(path, kHistoryAlias) == 1) return opened(tables);
    Failure reason = tables::lastFailure().code;
    if (reason == Failure::FileNotFound) {
        if (!exists(files, tables::memoPathOf(path))) {
            return makeAndOpen(files, tables, path, {HistoryOpen::Created, {}, Failure::None});
        }
        // Only the memo file is left (the table file was removed, or a move aside stopped
        // half-way): it goes aside too, or no new store could be made beside it.
        HistoryOpening remade{HistoryOpen::Remade, {}, Failure::FileNotFound};
        if (!moveAside(files, path, false, remade.movedTo)) {
            return failed(tables::lastFailure().code, remade.movedTo);
        }
        return makeAndOpen(files, tables, path, remade);
    }
    if (!tablework::isDamagedTableFile(reason)) return failed(reason);
    // Damage reads the same every time; a read that failed once, or another process's
    // write seen half-done, does not.
    if (tables.open(path, kHistoryAlias) == 1) return opened(tables);
    reason = tables::lastFailure().code;
    if (!tablework::isDamagedTableFile(reason)) return failed(reason);
    HistoryOpening remade{HistoryOpen::Remade, {}, reason};
    if (!moveAside(files, path, true, remade.movedTo)) {
        return failed(tables::lastFailure().code, remade.movedTo);
    }
    return makeAndOpen(files, tables, path, remade);
}

bool keepEarlier(TableRegistry& tables, const std::string& contact, const std::string& stored) {
    if (stored.empty()) {
        tables::clearFailure();
        return true;
    }
    if (!tables.select(kHistoryAlias)) return false;
    const std::string id = fitted(contact, schema::kWxidWidth);
    const std::optional<std::vector<Place>> kept = keptVersions(tables, id, true);
    if (!kept) return false;
    if (!kept->empty() && kept->back().version.text == stored) return true;
    return appendVersion(tables, id, stored, {}, {});
}

bool recordVersion(TableRegistry& tables, const std::string& contact, const std::string& text,
                   const std::string& savedAt, const Author& author) {
    if (!tables.select(kHistoryAlias)) return false;
    const std::string id = fitted(contact, schema::kWxidWidth);
    const std::optional<std::vector<Place>> kept = keptVersions(tables, id, true);
    if (!kept) return false;
    size_t live = kept->size();
    if (kept->empty() || kept->back().version.text != text) {
        if (!appendVersion(tables, id, text, savedAt, author)) return false;
        ++live;
    }
    // Oldest first. One that another process moved or marked meanwhile ends the drop:
    // the next save counts again.
    for (size_t i = 0; live > size_t(kVersionsKept) && i < kept->size(); ++i, --live) {
        if (reach(tables, (*kept)[i]) != Reach::Reached || !tables.deleteRecord()) break;
    }
    tables::clearFailure();
    return true;
}

std::optional<std::vector<NoteVersion>> versionsOf(TableRegistry& tables,
                                                   const std::string& contact) {
    if (!tables.select(kHistoryAlias)) return std::nullopt;
    std::optional<std::vector<Place>> kept =
        keptVersions(tables, fitted(contact, schema::kWxidWidth), false);
    if (!kept) return std::nullopt;
    std::vector<NoteVersion> versions;
    versions.reserve(kept->size());
    for (auto it = kept->rbegin(); it != kept->rend(); ++it) {
        versions.push_back(std::move(it->version));
    }
    return versions;
}

}  // namespace veskaro::notes
