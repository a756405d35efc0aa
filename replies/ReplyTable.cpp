#include "replies/ReplyTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Cp936.h"
#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "tables/LockRetry.h"
#include "tables/TableFiles.h"
#include "tablework/TableDamage.h"

namespace veskaro::replies {

std::optional<int32_t> itemValueOf(const tables::FieldValue& number) {
    using tables::ValueKind;
    switch (number.kind()) {
        case ValueKind::UInt8:
        case ValueKind::Int16:
        case ValueKind::Int32:
        case ValueKind::Int64:
            return static_cast<int32_t>(
                static_cast<uint32_t>(static_cast<uint64_t>(number.asInt())));
        case ValueKind::Float:
        case ValueKind::Double: {
            // Within 32 bits the conversion cuts toward zero itself, and is one instruction
            // where the 64-bit path is a call on a 32-bit machine; a fill makes one per row.
            const double real = number.asReal();
            if (real > -2147483649.0 && real < 2147483648.0) return static_cast<int32_t>(real);
            const double d = std::trunc(real);
            int64_t whole = 0;
            if (std::isnan(d)) {
                whole = 0;
            } else if (d >= 9223372036854775807.0) {
                whole = std::numeric_limits<int64_t>::max();
            } else if (d <= -9223372036854775808.0) {
                whole = std::numeric_limits<int64_t>::min();
            } else {
                whole = static_cast<int64_t>(d);
            }
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
        }
        default:
            return std::nullopt;
    }
}

std::optional<bool> numberMatches(const tables::FieldValue& stored, double wanted) {
    if (!stored.isNumeric()) return std::nullopt;
    // A 64-bit integer goes over with all its bits, not through a 32-bit value.
    const double value = stored.kind() == tables::ValueKind::Int64
                             ? static_cast<double>(stored.asInt())
                             : stored.asNumber();
    return std::fabs(value - wanted) <= 1e-7;
}

tables::Found matchesNumber(tables::TableRegistry& tables, double wanted) {
    std::optional<tables::FieldValue> stored = tables::readFieldChecked(tables, kNumberField);
    if (!stored) return tables::Found::Failed;
    std::optional<bool> match = numberMatches(*stored, wanted);
    if (!match) return tables::Found::WrongKind;
    return *match ? tables::Found::Yes : tables::Found::No;
}

tables::Found isRowsRecord(tables::TableRegistry& tables, int32_t serial, double number) {
    std::optional<int32_t> stored = tables.readSerial();
    if (!stored) return tables::Found::Failed;
    // A row's serial was read from a record not marked deleted; once marked, that
    // record's serial is negative and matches no row.
    if (*stored != serial) return tables::Found::No;
    return matchesNumber(tables, number);
}

tables::Found walkPastDamage(tables::TableRegistry& tables,
                             const std::function<tables::Found()>& visit, int32_t& damaged) {
    for (;;) {
        const tables::Found walked = tables::walkChecked(tables, visit);
        if (walked != tables::Found::Failed ||
            !tablework::isTableDamage(tables::lastFailure().code))
            return walked;
        // The walk stopped on the record it could not read: on from the next one.
        ++damaged;
        if (!tables.skip()) return tables::Found::Failed;
    }
}

tables::Found collectLiveNumbers(tables::TableRegistry& tables, std::vector<StoredNumber>& out) {
    using tables::Found;
    tables.goToFirst();
    return tables::walkChecked(tables, [&] {
        std::optional<int32_t> serial = tables.readSerial();
        if (!serial) return Found::Failed;
        if (*serial < 0) return Found::Yes;
        std::optional<tables::FieldValue> number = tables::readFieldChecked(tables, kNumberField);
        if (!number) return Found::Failed;
        if (!number->isNumeric()) return Found::WrongKind;
        out.push_back({*serial, tables.cursor(), *number});
        return Found::Yes;
    });
}

namespace {

// The largest new number that a field of this kind stores exactly and that a row's
// 32-bit item value holds.
int64_t largestNumberFor(tables::ValueKind kind) {
    switch (kind) {
        case tables::ValueKind::UInt8:
            return 255;
        case tables::ValueKind::Int16:
            return 32767;
        case tables::ValueKind::Float:
            return int64_t{1} << 24;  // every integer up to here is exact
        default:
            return std::numeric_limits<int32_t>::max();
    }
}

double asReal(const tables::FieldValue& v) {
    // A 64-bit integer goes over with all its bits, not through a 32-bit value.
    return v.kind() == tables::ValueKind::Int64 ? static_cast<double>(v.asInt()) : v.asNumber();
}

}  // namespace

std::optional<int64_t> nextReplyNumber(const std::vector<tables::FieldValue>& stored) {
    if (stored.empty()) return 1;
    const int64_t limit = largestNumberFor(stored.front().kind());
    auto isTaken = [&](double n) {
        return std::any_of(stored.begin(), stored.end(),
                           [&](const auto& v) { return std::fabs(asReal(v) - n) <= 1e-7; });
    };
    // The count + 1 while it is free: numbers stay close to the rows' positions.
    const auto count = static_cast<int64_t>(stored.size());
    if (count + 1 <= limit && !isTaken(static_cast<double>(count + 1))) return count + 1;
    // Taken: one past the largest, which no record has.
    double largest = static_cast<double>(count);
    for (const auto& v : stored) {
        const double d = asReal(v);
        if (std::isfinite(d)) largest = std::max(largest, std::floor(d));
    }
    if (largest + 1 <= static_cast<double>(limit)) return static_cast<int64_t>(largest) + 1;
    // The largest leaves no room: the smallest number no record has. Among count + 1
    // candidates one is free, so only those are looked at.
    std::vector<bool> taken(std::min<size_t>(stored.size() + 1, size_t(limit)) + 1, false);
    for (const auto& v : stored) {
        const double d = asReal(v);
        const double n = std::round(d);
        if (std::fabs(d - n) <= 1e-7 && n >= 1 && n < static_cast<double>(taken.size()))
            taken[size_t(n)] = true;
    }
    for (size_t n = 1; n < taken.size(); ++n) {
        if (!taken[n]) return static_cast<int64_t>(n);
    }
    return std::nullopt;
}

namespace {

// The character at text[i] in ASCII form: a full-width digit, sign or blank of CP936
// becomes its ASCII form, and width says how many bytes it took.
char asciiFormAt(std::string_view text, size_t i, size_t& width) {
    auto b0 = static_cast<unsigned char>(text[i]);
    width = 1;
    if (b0 < 0x81 || i + 1 >= text.size()) return static_cast<char>(b0);
    width = 2;
    auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b0 == 0xA3 && b1 >= 0xB0 && b1 <= 0xB9) return static_cast<char>('0' + (b1 - 0xB0));
    if (b0 == 0xA3 && b1 == 0xAB) return '+';
    if (b0 == 0xA3 && b1 == 0xAD) return '-';
    if (b0 == 0xA1 && b1 == 0xA1) return ' ';
    return '\0';  // another double-byte character ends the number
}

}  // namespace

int32_t parseNumberText(std::string_view text) {
    size_t i = 0, width = 0;
    char c = '\0';
    while (i < text.size() && ((c = asciiFormAt(text, i, width)) == ' ' || c == '\t')) i += width;
    bool negative = false;
    if (i < text.size() && (c == '+' || c == '-')) {
        negative = c == '-';
        i += width;
    }
    int64_t value = 0;
    while (i < text.size() && (c = asciiFormAt(text, i, width)) >= '0' && c <= '9') {
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 32);
        i += width;
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

namespace {

// A CP936 character's trail byte is left as it is.
std::string foldedPath(std::string path) {
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (platform::isCp936LeadByte(c)) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            path[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return path;
}

}  // namespace

// A stamp's key cannot be a path's: no full path starts with "table:".
std::string replyUseKey(platform::FileSystem& files, platform::Clock& clock,
                        const std::string& runDir) {
    const std::string given = runDir + platform::kDirectorySeparator + tables::schema::kReplyFile;
    std::optional<uint64_t> stamp;
    tables::retryUntilDone(clock, tables::locking::kHeaderRetryMs, [&] {
        stamp = tables::readTableStamp(files, given);
        return tables::againWhenLocked();
    });
    if (stamp) {
        char hex[17];
        for (int i = 0; i < 16; ++i) hex[i] = "0123456789abcdef"[(*stamp >> (60 - 4 * i)) & 0xF];
        hex[16] = '\0';
        return std::string("table:") + hex;
    }
    return replyPathKey(files, runDir);
}

std::string replyPathKey(platform::FileSystem& files, const std::string& runDir) {
    const std::string table =
        files.fullPath(runDir + platform::kDirectorySeparator + tables::schema::kReplyFile);
    return foldedPath(table.empty() ? runDir : table);
}

}  // namespace veskaro::replies
