#include "transfer/Backup.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/FileCopy.h"
#include "platform/PathJoin.h"
#include "tables/TableNames.h"
#include "transfer/LockWait.h"

namespace veskaro::transfer {

using platform::FileError;
using platform::FileSystem;

namespace {

// Names that take another number when the backup's name is taken.
constexpr int kMostNamesTried = 99;

// Removes a folder with everything in it, as far as it can.
void removeTree(FileSystem& files, const std::string& folder) {
    FileError error = FileError::None;
    if (auto entries = files.listDirectory(folder, error)) {
        for (const platform::DirectoryEntry& entry : *entries) {
            const std::string path = platform::pathInDirectory(files, folder, entry.name);
            if (entry.isDirectory) {
                removeTree(files, path);
            } else {
                files.removeFile(path, error);
            }
        }
    }
    files.removeDirectory(folder, error);
}

class BackupRun {
public:
    BackupRun(FileSystem& files, tables::TableRegistry& tables, platform::Clock& clock,
              const TableStep& step, Backup& result)
        : files_(files), tables_(tables), clock_(clock), step_(step), result_(result) {}

    bool copyTable(const BackupTable& table, const std::string& into) {
        std::optional<std::vector<tables::TableRegistry::CopiedFile>> copies;
        bool absent = false;
        auto attempt = [&] {
            copies = tables_.copyFilesTo(table.path, into);
            if (copies || tables::lastFailure().code != tables::Failure::TableNotOpen) {
                return copies.has_value();
            }
            // Not open here (it failed to open, or is the store of versions not made
            // yet): opened for the copy alone, and closed again.
            tables::TableRegistry own(files_, clock_);
            if (own.open(table.path, "") != 1) {
                absent =
                    table.ifPresent && tables::lastFailure().code == tables::Failure::FileNotFound;
                return absent;
            }
            copies = own.copyFilesTo(table.path, into);
            return copies.has_value();
        };
        if (!retryWhileLocked(clock_, kLockWaitMs, [&] { return step_(attempt); })) {
            result_.trouble = troubleAfterWait(kLockWaitMs);
            result_.outcome = tables::isLockRefusal(result_.trouble.code) ? Backup::Outcome::Locked
                                                                          : Backup::Outcome::Failed;
            result_.failedOn = table.path;
            return false;
        }
        if (absent) return true;
        for (const auto& copy : *copies) {
            result_.files.push_back({tables::fileName(copy.path), copy.bytes});
        }
        return true;
    }

    // Copies the folder from, files and folders in it, into a new folder to; named
    // holds the names inside the backup (prefix, then the name).
    bool copyFolder(const std::string& from, const std::string& to, const std::string& prefix) {
        FileError error = FileError::None;
        std::optional<std::vector<platform::DirectoryEntry>> entries =
            files_.listDirectory(from, error);
        if (!entries || !files_.makeDirectory(to, error)) return fail(from, error);
        for (const platform::DirectoryEntry& entry : *entries) {
            const std::string source = platform::pathInDirectory(files_, from, entry.name);
            const std::string target = platform::pathInDirectory(files_, to, entry.name);
            const std::string name = prefix + "\\" + entry.name;
            const bool copied = entry.isDirectory ? copyFolder(source, target, name)
                                                  : copyPlainFile(source, target, name);
            if (!copied) return false;
        }
        return true;
    }

    bool fail(const std::string& at, FileError error) {
        result_.outcome = Backup::Outcome::Failed;
        result_.failedOn = at;
        result_.error = error;
        return false;
    }

private:
    bool copyPlainFile(const std::string& from, const std::string& to, const std::string& name) {
        FileError error = FileError::None;
        std::unique_ptr<platform::File> source = files_.openForReading(from, error);
        if (!source) return fail(from, error);
        std::unique_ptr<platform::File> target = files_.createNew(to, error);
        if (!target) return fail(to, error);
        uint64_t copied = 0;
        if (!platform::copyFileBytes(*source, *target, copied, error)) return fail(from, error);
        result_.files.push_back({name, copied});
        return true;
    }

    FileSystem& files_;
    tables::TableRegistry& tables_;
    platform::Clock& clock_;
    const TableStep& step_;
    Backup& result_;
};

std::string numbered(const std::string& name, int number) {
    return number == 1 ? name : name + " (" + std::to_string(number) + ")";
}

}  // namespace

Backup backUp(FileSystem& files, tables::TableRegistry& tables, platform::Clock& clock,
              const BackupPlan& plan, const TableStep& step) {
    Backup result;
    BackupRun run(files, tables, clock, step, result);
    const std::string unfinished =
        platform::pathInDirectory(files, plan.folder, plan.name + kUnfinished);
    // What a backup killed in this same minute left behind is no backup.
    FileError error = FileError::None;
    if (files.listDirectory(unfinished, error)) removeTree(files, unfinished);
    if (!files.makeDirectory(unfinished, error)) {
        run.fail(unfinished, error);
        return result;
    }
    bool copied = true;
    for (const BackupTable& table : plan.tables) {
        if (!(copied = run.copyTable(table, unfinished))) break;
    }
    if (copied && !plan.pictures.empty() && files.listDirectory(plan.pictures, error)) {
        const std::string name = tables::fileName(plan.pictures);
        copied =
            run.copyFolder(plan.pictures, platform::pathInDirectory(files, unfinished, name), name);
    }
    if (copied) {
        for (int number = 1; number <= kMostNamesTried; ++number) {
            const std::string folder =
                platform::pathInDirectory(files, plan.folder, numbered(plan.name, number));
            if (files.renameNew(unfinished, folder, error)) {
                result.outcome = Backup::Outcome::Done;
                result.folder = folder;
                return result;
            }
            if (error != FileError::Exists) break;
        }
        run.fail(unfinished, error);
    }
    removeTree(files, unfinished);
    result.files.clear();
    return result;
}

std::string backupName(const platform::LocalTime& time) {
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), " %04d-%02d-%02d %02d%02d", time.year, time.month, time.day,
                  time.hour, time.minute);
    return std::string("Veskaro\xb1\xb8\xb7\xdd" /* Veskaro备份 */) + stamp;
}

}  // namespace veskaro::transfer
