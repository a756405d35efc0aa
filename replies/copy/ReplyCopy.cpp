/*
 * Turns a reply snapshot into checksummed text and back, and reads or writes that text as one file
 * in a given directory. encodeReplyCopy and decodeReplyCopy go through the fields in the same
 * fixed order, so a change to one needs the same change to the other. Decoding compares the
 * checksum over the raw bytes first and only then parses through Reader, whose failure sticks, so
 * one look at ok() covers all the steps before it. Whatever is refused gives nullopt, never a
 * partial copy.
 */
#include "replies/copy/ReplyCopy.h"

#include <charconv>
#include <cstdio>

#include "platform/PathJoin.h"
#include "platform/WholeFile.h"

namespace veskaro::replies {

namespace {

constexpr std::string_view kHeader = "VESKARO REPLY COPY 1\n";
constexpr std::string_view kEnd = "end ";

uint64_t checksum(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes) {
        // The cast keeps a byte such as 0xb3 at 179; as a signed char it would be sign-extended
        // and change the upper bits of h too.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

void appendNumbers(std::string& out, std::initializer_list<int64_t> numbers) {
    bool first = true;
    for (int64_t n : numbers) {
        if (!first) out += ' ';
        out += std::to_string(n);
        first = false;
    }
    out += '\n';
}

// Reads the copy's lines in order; any step that does not find what it must fails, and
// every later one with it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return rest_.empty(); }

    void expect(std::string_view word) {
        // substr gives fewer bytes when too few are left, so a cut-off word compares unequal.
        if (!ok_ || rest_.substr(0, word.size()) != word) {
            ok_ = false;
            return;
        }
        rest_.remove_prefix(word.size());
    }
    // A decimal number, then one blank or the line's end.
    int64_t number() {
        int64_t value = 0;
        if (!ok_) return 0;
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        const size_t used = size_t(end - rest_.data());
        // The test for used == rest_.size() must come before *end is read, as end may be past the
        // last byte. With "12 7\n" left, used is 2, three bytes go and "7\n" stays.
        if (error != std::errc() || used == rest_.size() || (*end != ' ' && *end != '\n')) {
            ok_ = false;
            return 0;
        }
        rest_.remove_prefix(used + 1);
        return value;
    }
    // length bytes, then a line end.
    std::string text(int64_t length) {
        // A length equal to what is left is refused too, since the line end after the text needs
        // one more byte.
        if (!ok_ || length < 0 || uint64_t(length) >= rest_.size() ||
            rest_[size_t(length)] != '\n') {
            ok_ = false;
            return {};
        }
        std::string out(rest_.substr(0, size_t(length)));
        rest_.remove_prefix(size_t(length) + 1);
        return out;
    }
    // The rest of the file is no longer than a row or more can be.
    bool couldHold(int64_t rows) const { return rows >= 0 && uint64_t(rows) <= rest_.size() / 8; }

private:
    std::string_view rest_;
    bool ok_ = true;
};

bool fitsInt32(int64_t n) { return n >= INT32_MIN && n <= INT32_MAX; }

}  // namespace

bool sameRows(const ReplySnapshot& a, const ReplySnapshot& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].number != b[i].number || a[i].serial != b[i].serial ||
            a[i].category != b[i].category || a[i].body != b[i].body)
            return false;
    }
    return true;
}

std::string encodeReplyCopy(const ReplyCopy& copy) {
    std::string out(kHeader);
    out += "table ";
    appendNumbers(out, {int64_t(copy.table.size())});
    out += copy.table;
    out += '\n';
    const platform::LocalTime& t = copy.madeAt;
    out += "time ";
    appendNumbers(out, {copy.wallSeconds, t.year, t.month, t.day, t.hour, t.minute});
    out += "rows ";
    appendNumbers(out, {int64_t(copy.rows.size())});
    for (const ReplyRow& r : copy.rows) {
        // Serial 5, number 12, category "abcd" and body "hello" give "5 12 4 5". The lengths count
        // bytes, so a body may hold line ends of its own.
        appendNumbers(out,
                      {r.serial, r.number, int64_t(r.category.size()), int64_t(r.body.size())});
        out += r.category;
        out += '\n';
        out += r.body;
        out += '\n';
    }
    char sum[17];
    // Summed before the end line is added; the zero padding keeps that line at 21 bytes, which
    // decodeReplyCopy cuts off by length.
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum(out)));
    out += kEnd;
    out += sum;
    out += '\n';
    return out;
}

std::optional<ReplyCopy> decodeReplyCopy(std::string_view bytes) {
    // The checksum line: "end " and 16 hex digits, last.
    constexpr size_t kSumLine = 4 + 16 + 1;
    if (bytes.size() < kHeader.size() + kSumLine || bytes.back() != '\n') return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - kSumLine);
    const std::string_view sumLine = bytes.substr(body.size());
    uint64_t stored = 0;
    if (sumLine.substr(0, kEnd.size()) != kEnd) return std::nullopt;
    const char* digits = sumLine.data() + kEnd.size();
    const auto [end, error] = std::from_chars(digits, digits + 16, stored, 16);
    if (error != std::errc() || end != digits + 16 || stored != checksum(body)) return std::nullopt;

    Reader in(body);
    ReplyCopy copy;
    in.expect(kHeader);
    in.expect("table ");
    copy.table = in.text(in.number());
    in.expect("time ");
    copy.wallSeconds = in.number();
    platform::LocalTime& t = copy.madeAt;
    t.year = int(in.number());
    t.month = int(in.number());
    t.day = int(in.number());
    t.hour = int(in.number());
    t.minute = int(in.number());
    in.expect("rows ");
    const int64_t count = in.number();
    // Checked before reserve, so a wrong count cannot ask for a huge block of memory.
    if (!in.ok() || !in.couldHold(count)) return std::nullopt;
    copy.rows.reserve(size_t(count));
    for (int64_t i = 0; i < count && in.ok(); ++i) {
        const int64_t serial = in.number();
        const int64_t number = in.number();
        const int64_t categoryLength = in.number();
        const int64_t bodyLength = in.number();
        std::string category = in.text(categoryLength);
        std::string text = in.text(bodyLength);
        // A failed read gives 0 and passes here; the loop then ends and the check after it refuses
        // the copy.
        if (!fitsInt32(serial) || !fitsInt32(number)) return std::nullopt;
        copy.rows.push_back(
            {int32_t(number), int32_t(serial), std::move(category), std::move(text)});
    }
    if (!in.ok() || !in.atEnd()) return std::nullopt;
    return copy;
}

std::optional<ReplyCopy> readReplyCopy(platform::FileSystem& files, std::string_view dir) {
    const platform::WholeFile file = platform::readWholeFile(
        files, platform::pathInDirectory(files, dir, kReplyCopyFileName), kLongestReplyCopy);
    if (file.state != platform::WholeFile::State::Read) return std::nullopt;
    return decodeReplyCopy(file.bytes);
}

bool writeReplyCopy(platform::FileSystem& files, std::string_view dir, const ReplyCopy& copy) {
    return platform::writeWholeFile(
        files, platform::pathInDirectory(files, dir, kReplyCopyFileName), encodeReplyCopy(copy));
}

}  // namespace veskaro::replies
