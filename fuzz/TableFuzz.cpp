// libFuzzer target for the record-table layer. An input is a table file and a memo file
// on a simulated disk; the target opens them and, when the open succeeds, reads every
// record, finds, modifies, deletes, adds and purges, and copies its files for a backup.
//
// Input layout: 4 bytes little-endian table-file length, 4 bytes of knobs that steer the
// values written, the table file, the rest as the memo file (fuzz/make_seeds.py). When
// the knobs' top byte is below 32, a disk fault (a failed call, a short read, a full disk)
// is armed after the first checks, so the failure paths run too.
//
// Beyond "no crash, no hang", two oracles abort on a wrong answer:
//  - on any table: a call that fails sets a failure reason and one that succeeds clears
//    it, and a read gives a value of the field's kind (the empty one when it fails);
//  - on a table that checkTable finds sound and whose fields do not overlap: every
//    operation succeeds, reads give back what was written, and the table stays sound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/Failure.h"
#include "tables/FieldValue.h"
#include "tables/TableFiles.h"
#include "tables/TableRegistry.h"

namespace {

using veskaro::platform::FileError;
using veskaro::platform::SimCall;
using veskaro::platform::SimClock;
using veskaro::platform::SimDisk;
using veskaro::platform::SimFileSystem;
using veskaro::platform::SimRepeat;
using veskaro::tables::Failure;
using veskaro::tables::Field;
using veskaro::tables::FieldArgs;
using veskaro::tables::FieldKind;
using veskaro::tables::FieldValue;
using veskaro::tables::lastFailure;
using veskaro::tables::TableRegistry;
using veskaro::tables::valueKindOf;

constexpr size_t kPrefixBytes = 8;
// Bigger inputs only slow the search down (scripts/fuzz-tables passes -max_len=65536).
constexpr size_t kMaxInputBytes = 128 * 1024;
constexpr char kTablePath[] = "/sim/fuzz.edb";
constexpr char kMemoPath[] = "/sim/fuzz.EDT";

[[noreturn]] void broken(const char* what, int line) {
    std::fprintf(stderr, "table_fuzz: line %d: %s (failure %d)\n", line, what,
                 int(lastFailure().code));
    std::abort();
}
#define REQUIRE(cond)                         \
    do {                                      \
        if (!(cond)) broken(#cond, __LINE__); \
    } while (0)

bool failed() { return lastFailure().code != Failure::None; }

// A bool result and the failure reason agree.
bool agreed(bool ok) {
    REQUIRE(ok != failed());
    return ok;
}

// splitmix64 over the knobs: the values written follow from the input alone.
class Knobs {
public:
    explicit Knobs(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return n == 0 ? 0 : uint32_t(next() % n); }

private:
    uint64_t state_;
};

// Lengths around the 500-byte block size and past two blocks.
size_t pickLength(Knobs& k) {
    static constexpr size_t kLengths[] = {0, 1, 7, 499, 500, 501, 999, 1000, 1001, 1200, 1501};
    const uint32_t pick = k.below(std::size(kLengths) + 1);
    return pick < std::size(kLengths) ? kLengths[pick] : k.below(2100);
}

std::string filler(Knobs& k, size_t n, bool nulAllowed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        c = char(k.next());
        if (!nulAllowed && c == '\0') c = 'z';
    }
    return s;
}

FieldValue valueFor(const Field& f, Knobs& k) {
    switch (f.kind) {
        case FieldKind::Byte:
            return FieldValue::byte(uint8_t(k.next()));
        case FieldKind::Short:
            return FieldValue::shortInt(int16_t(k.next()));
        case FieldKind::Int:
            return FieldValue::integer(int32_t(k.next()));
        case FieldKind::Long:
            return FieldValue::longInt(int64_t(k.next()));
        // Finite values only: a NaN would never compare equal to itself.
        case FieldKind::Float:
            return FieldValue::single(float(int32_t(k.below(2000001)) - 1000000) / 4);
        case FieldKind::Double:
            return FieldValue::real(double(int64_t(k.below(2000000001)) - 1000000000) / 8);
        case FieldKind::Bool:
            return FieldValue::boolean(k.next() & 1);
        // Some dates lie outside the range a read gives back.
        case FieldKind::DateTime:
            return FieldValue::dateTime(double(int64_t(k.below(3800000)) - 800000) + 0.5);
        case FieldKind::FuncPtr:
            return FieldValue::funcPtr(uint32_t(k.next()));
        case FieldKind::Text: {
            const size_t n = k.below(2) ? pickLength(k) : k.below(uint32_t(f.width) + 3);
            return FieldValue::text(filler(k, n, false));
        }
        case FieldKind::Memo:
            return FieldValue::text(filler(k, pickLength(k), false));
        case FieldKind::Bytes:
            return FieldValue::bytes(filler(k, pickLength(k), true));
    }
    return {};
}

// What a read gives after the value was written into the field.
FieldValue readBack(const Field& f, const FieldValue& written) {
    switch (f.kind) {
        case FieldKind::Text:
            return FieldValue::text(written.asBytes().substr(0, size_t(f.width)));
        case FieldKind::DateTime:
            return FieldValue::dateTime(std::clamp(written.asReal(), -657434.0, 2958465.0));
        default:
            return written;
    }
}

// A value of a kind that the field refuses.
FieldValue wrongValueFor(const Field& f) {
    return veskaro::tables::isNumeric(f.kind) ? FieldValue::text("x") : FieldValue::integer(1);
}

bool overlapping(const std::vector<Field>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        for (size_t j = i + 1; j < fields.size(); ++j) {
            const auto& a = fields[i];
            const auto& b = fields[j];
            if (a.offset < b.offset + b.width && b.offset < a.offset + a.width) return true;
        }
    }
    return false;
}

// The read of field i at the cursor, checked against the failure reason.
FieldValue readChecked(TableRegistry& reg, const Field& f, size_t i) {
    FieldValue v = reg.readFieldAt(i);
    REQUIRE(v.kind() == valueKindOf(f.kind));
    if (failed()) REQUIRE(v == FieldValue::emptyOf(valueKindOf(f.kind)));
    return v;
}

// Values equal field by field; a NaN a date-time or real field holds equals itself.
bool sameValues(const std::vector<FieldValue>& a, const std::vector<FieldValue>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const FieldValue& x, const FieldValue& y) {
            const bool bothNaN = std::isnan(x.asReal()) && std::isnan(y.asReal());
            return x.kind() == y.kind() && x.asInt() == y.asInt() && x.asBytes() == y.asBytes() &&
                   (bothNaN || x.asReal() == y.asReal());
        });
}

std::vector<FieldValue> readRecord(TableRegistry& reg, const std::vector<Field>& fields,
                                   bool sound) {
    std::vector<FieldValue> values;
    for (size_t i = 0; i < fields.size(); ++i) {
        values.push_back(readChecked(reg, fields[i], i));
        if (sound) REQUIRE(!failed());
    }
    return values;
}

// Serials of every stored record, in storage order; walks with the cursor. An armed
// fault may fail a skip or two and so repeat a record (slack).
std::vector<int32_t> serials(TableRegistry& reg, int32_t count, bool sound, int32_t slack) {
    std::vector<int32_t> out;
    reg.goToFirst();
    for (int32_t steps = 0; !reg.isAfterLast(); ++steps) {
        REQUIRE(steps <= count + slack);
        auto serial = reg.readSerial();
        REQUIRE(serial.has_value() != failed());
        if (sound) REQUIRE(serial.has_value());
        out.push_back(serial.value_or(0));
        agreed(reg.skip());
    }
    return out;
}

bool isSound(SimFileSystem& files, const std::vector<Field>& fields) {
    return !overlapping(fields) && veskaro::tables::checkTable(files, kTablePath).empty();
}

// Writes values into the record at the cursor (modify) and checks them on a sound table.
void modifyAndCheck(TableRegistry& reg, const std::vector<Field>& fields, Knobs& k, bool sound) {
    const int32_t at = reg.cursor();
    const std::vector<FieldValue> before = readRecord(reg, fields, sound);
    FieldArgs args;
    std::vector<FieldValue> expected = before;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (k.below(4) == 0) {
            args.emplace_back();  // omitted: the field keeps its value
            continue;
        }
        FieldValue v = valueFor(fields[i], k);
        expected[i] = readBack(fields[i], v);
        args.emplace_back(std::move(v));
    }
    const bool ok = agreed(reg.modifyRecord(args));
    REQUIRE(reg.cursor() == at);
    if (!sound) return;
    REQUIRE(ok);
    REQUIRE(sameValues(readRecord(reg, fields, sound), expected));
}

// Arms one disk fault chosen by the knobs.
void armFault(SimDisk& disk, Knobs& k) {
    const uint32_t nth = 1 + k.below(60);
    const SimRepeat repeat = k.below(3) == 0 ? SimRepeat::ForGood : SimRepeat::Once;
    static constexpr FileError kErrors[] = {FileError::HardwareFault, FileError::DiskFull,
                                            FileError::LockConflict, FileError::Unknown};
    const FileError error = kErrors[k.below(std::size(kErrors))];
    switch (k.below(6)) {
        case 0:
            disk.fail(SimCall::Write, nth, error, repeat);
            break;
        case 1:
            disk.fail(SimCall::Read, nth, error, repeat);
            break;
        case 2:
            disk.shortenRead(nth, k.below(600), repeat);
            break;
        case 3:
            disk.fail(SimCall::Lock, nth, error, repeat);
            break;
        case 4:
            disk.fail(SimCall::Truncate, nth, error, repeat);
            break;
        default:
            disk.fillAfter(k.below(8000));
            break;
    }
}

// Runs every operation on the open table; true when the table was sound to begin with
// and no fault was armed.
bool exercise(SimFileSystem& files, TableRegistry& reg, Knobs& k, bool withFault) {
    auto info = reg.describe();
    REQUIRE(info.has_value() != failed());
    if (!info) return false;
    const std::vector<Field> fields = info->fields;
    REQUIRE(!fields.empty());
    bool sound = isSound(files, fields);
    int32_t count = reg.recordCount();
    REQUIRE(count >= 0);
    if (sound) REQUIRE(count == info->recordCount);
    if (withFault) {
        // From here on any call may fail; only the failure values are checked.
        armFault(files.disk(), k);
        sound = false;
    }

    const int32_t slack = withFault ? 2 : 0;

    // Every field of every record, by position and the first one by name too.
    reg.goToFirst();
    for (int32_t steps = 0;; ++steps) {
        if (reg.isAfterLast()) {
            // Past the last record a skip fails (unless the count could not be read).
            if (!failed()) REQUIRE(!agreed(reg.skip()));
            break;
        }
        REQUIRE(steps <= count + slack);
        readRecord(reg, fields, sound);
        auto serial = reg.readSerial();
        REQUIRE(serial.has_value() != failed());
        agreed(reg.skip());
    }
    if (count > 0) {
        reg.goToFirst();
        FieldValue byName = reg.readField(fields[0].name);
        REQUIRE(byName.kind() == valueKindOf(fields[0].kind));
    }

    // Before the first record nothing is current.
    reg.goToFirst();
    if (agreed(reg.skip(-1))) {
        REQUIRE(reg.cursor() == -1);
        readChecked(reg, fields[0], 0);
        REQUIRE(lastFailure().code == Failure::NoCurrentRecord);
        REQUIRE(!agreed(reg.modifyRecord({})));
        REQUIRE(!agreed(reg.deleteRecord()));
    }

    // A find whose predicate reads a field and picks the target-th record.
    {
        reg.goToFirst();
        const uint32_t target = k.below(uint32_t(count) + 2);
        const size_t j = k.below(uint32_t(fields.size()));
        uint32_t calls = 0;
        // Finding nothing is no failure; a found record clears the reason.
        const bool found = reg.find([&] {
            readChecked(reg, fields[j], j);
            if (sound) REQUIRE(!failed());
            return calls++ == target;
        });
        if (found || sound) REQUIRE(!failed());
        if (found) {
            REQUIRE(reg.cursor() == int32_t(target));
        } else {
            REQUIRE(reg.cursor() == 0);
        }
        if (sound) REQUIRE(found == (target < uint32_t(count)));
        // Nothing was written since: a mark of the record found, or of the count, has
        // not moved (or its look failed; a read an armed fault cuts short looks moved).
        std::optional<TableRegistry::ChangeMark> mark =
            found ? reg.markOf(fields[j].name) : reg.countMark();
        if (sound) REQUIRE(mark.has_value());
        if (mark) {
            const std::optional<bool> moved = reg.markMoved(*mark);
            if (!withFault) REQUIRE(moved == std::optional<bool>(false));
        }
    }

    // Modify one record a few times, so its chains grow and shrink.
    if (count > 0) {
        const int32_t r = int32_t(k.below(uint32_t(count)));
        reg.goToFirst();
        if (r > 0) agreed(reg.skip(r));
        for (int round = 0; round < 3; ++round) modifyAndCheck(reg, fields, k, sound);
        if (sound) REQUIRE(isSound(files, fields));

        const bool deleted = agreed(reg.deleteRecord());
        if (sound) REQUIRE(deleted);
        if (deleted) {
            auto serial = reg.readSerial();
            if (sound) REQUIRE(serial && *serial <= 0);
        }
    }

    // Add a record of derived values.
    {
        auto now = reg.describe();
        const bool roomy = now && now->nextSerial < INT32_MAX && now->recordCount < INT32_MAX;
        FieldArgs args;
        std::vector<FieldValue> expected;
        for (const Field& f : fields) {
            FieldValue v = valueFor(f, k);
            expected.push_back(readBack(f, v));
            args.emplace_back(std::move(v));
        }
        const bool added = agreed(reg.addRecord(args));
        if (sound && roomy) {
            REQUIRE(added);
            REQUIRE(reg.cursor() == now->recordCount);
            REQUIRE(reg.readSerial() == now->nextSerial);
            REQUIRE(sameValues(readRecord(reg, fields, sound), expected));
            auto after = reg.describe();
            REQUIRE(after && after->recordCount == now->recordCount + 1 &&
                    after->nextSerial == now->nextSerial + 1);
        }
        // A value of the wrong kind is refused before anything is written.
        const int32_t countBefore = reg.recordCount();
        const bool countedBefore = !failed();
        FieldArgs wrong(fields.size());
        wrong[0] = wrongValueFor(fields[0]);
        REQUIRE(!agreed(reg.addRecord(wrong)));
        REQUIRE(lastFailure().code == Failure::KindMismatch);
        const int32_t countAfter = reg.recordCount();
        if (countedBefore && !failed()) REQUIRE(countAfter == countBefore);
    }

    // Purge: the live records stay, in order.
    {
        count = reg.recordCount();
        if (failed()) count = INT32_MAX - slack;  // unknown: no bound on the walk
        const std::vector<int32_t> before = serials(reg, count, sound, slack);
        std::vector<int32_t> kept;
        for (int32_t s : before) {
            if (s >= 0) kept.push_back(s);
        }
        const bool purged = agreed(reg.purgeDeleted());
        if (purged) REQUIRE(reg.cursor() == 0);
        if (sound) {
            REQUIRE(purged);
            REQUIRE(reg.recordCount() == int32_t(kept.size()));
            REQUIRE(serials(reg, int32_t(kept.size()), sound, slack) == kept);
            REQUIRE(isSound(files, fields));
        }
    }
    // A backup's copy: the files as they stand, byte for byte, or no copy left at all.
    {
        constexpr char kCopyFolder[] = "/sim/copy";
        auto copies = reg.copyFilesTo("fuzz", kCopyFolder);
        REQUIRE(copies.has_value() != failed());
        const char* const originals[] = {kTablePath, kMemoPath};
        const char* const copied[] = {"/sim/copy/fuzz.edb", "/sim/copy/fuzz.EDT"};
        if (copies) {
            REQUIRE(copies->size() == 1 || copies->size() == 2);
            for (size_t i = 0; i < copies->size(); ++i) {
                REQUIRE((*copies)[i].path == copied[i]);
                const auto original = files.disk().read(originals[i]);
                REQUIRE(original && files.disk().read(copied[i]) == original);
                REQUIRE((*copies)[i].bytes == original->size());
            }
        } else {
            REQUIRE(!files.disk().exists(copied[0]) && !files.disk().exists(copied[1]));
        }
        if (sound) REQUIRE(copies);
    }
    return sound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kPrefixBytes || size > kMaxInputBytes) return 0;
    uint32_t tableLength = 0, knobs = 0;
    std::memcpy(&tableLength, data, 4);
    std::memcpy(&knobs, data + 4, 4);
    const uint8_t* rest = data + kPrefixBytes;
    const size_t restSize = size - kPrefixBytes;
    tableLength = uint32_t(std::min<size_t>(tableLength, restSize));

    SimDisk disk;
    disk.write(kTablePath, SimDisk::Bytes(rest, rest + tableLength));
    disk.write(kMemoPath, SimDisk::Bytes(rest + tableLength, rest + restSize));
    SimFileSystem files(disk);
    SimClock clock;

    // The read-only check must cope with the raw files too.
    (void)veskaro::tables::checkTable(files, kTablePath);

    TableRegistry reg(files, clock);
    const int opened = reg.open(kTablePath, "fuzz");
    REQUIRE(opened == 0 || opened == 1);
    REQUIRE((opened == 1) != failed());
    if (opened != 1) return 0;

    Knobs k(uint64_t(knobs) * 0x100000001ull ^ size);
    const bool sound = exercise(files, reg, k, (knobs >> 24) < 32);
    disk.clearFaults();

    // Closed and opened again, as the replies do once a share's handle went dead: the
    // name is free, and what was sound opens again.
    REQUIRE(reg.close("fuzz"));
    REQUIRE(!failed());
    REQUIRE(!reg.select("fuzz"));
    const int again = reg.open(kTablePath, "fuzz");
    REQUIRE((again == 1) != failed());
    if (sound) REQUIRE(again == 1);
    if (again == 1) REQUIRE(reg.cursor() == 0);

    // Another process opens what is left.
    (void)veskaro::tables::checkTable(files, kTablePath);
    SimFileSystem otherFiles(disk);
    TableRegistry other(otherFiles, clock);
    const int reopened = other.open(kTablePath, "");
    if (sound) REQUIRE(reopened == 1);
    if (reopened == 1) {
        other.goToFirst();
        for (int32_t steps = 0; !other.isAfterLast() && steps < 4; ++steps) {
            other.readFieldAt(0);
            other.skip();
        }
    }
    return 0;
}
