#include "replies/paste/PasteParts.h"

#include <array>
#include <optional>

#include "platform/Cp936.h"

namespace veskaro::replies {

namespace {

// The names, in CP936.
constexpr std::string_view kNickname = "\xea\xc7\xb3\xc6";     // 昵称
constexpr std::string_view kDate = "\xc8\xd5\xc6\xda";         // 日期
constexpr std::string_view kWeekday = "\xd0\xc7\xc6\xda";      // 星期
constexpr std::string_view kTime = "\xca\xb1\xbc\xe4";         // 时间
constexpr std::string_view kGreeting = "\xce\xca\xba\xf2";     // 问候
constexpr std::string_view kOperator = "\xbf\xcd\xb7\xfe";     // 客服
constexpr std::string_view kPictureTag = "\xcd\xbc\xc6\xac:";  // 图片:

constexpr char16_t kMonthSign = u'\u6708';  // 月
constexpr char16_t kDaySign = u'\u65e5';    // 日
constexpr std::array<const char16_t*, 7> kWeekdays{
    u"\u661f\u671f\u65e5", u"\u661f\u671f\u4e00", u"\u661f\u671f\u4e8c", u"\u661f\u671f\u4e09",
    u"\u661f\u671f\u56db", u"\u661f\u671f\u4e94", u"\u661f\u671f\u516d"};  // 星期日 … 星期六

size_t characterWidth(std::string_view text, size_t at) {
    return platform::isCp936LeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()
               ? 2
               : 1;
}

// Where c stands as a character of its own in text, from `from` (a character boundary).
size_t findSingleByte(std::string_view text, char c, size_t from = 0) {
    for (size_t i = from; i < text.size(); i += characterWidth(text, i)) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

std::u16string decimal(int value, size_t leastDigits) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (digits.size() < leastDigits) digits.insert(0, leastDigits - digits.size(), u'0');
    return digits;
}

// A clock out of range gives no value, so that a date that makes no sense is not pasted.
std::u16string dateText(const platform::LocalTime& t) {
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return {};
    return decimal(t.month, 1) + kMonthSign + decimal(t.day, 1) + kDaySign;
}

std::u16string weekdayText(const platform::LocalTime& t) {
    if (t.weekday < 0 || t.weekday > 6) return {};
    return kWeekdays[static_cast<size_t>(t.weekday)];
}

bool validClockTime(const platform::LocalTime& t) {
    return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

std::u16string timeText(const platform::LocalTime& t) {
    if (!validClockTime(t)) return {};
    return decimal(t.hour, 2) + u':' + decimal(t.minute, 2);
}

std::u16string greetingText(const platform::LocalTime& t) {
    if (!validClockTime(t)) return {};
    if (t.hour >= 5 && t.hour < 11) return u"\u65e9\u4e0a\u597d";   // 早上好
    if (t.hour >= 11 && t.hour < 13) return u"\u4e2d\u5348\u597d";  // 中午好
    if (t.hour >= 13 && t.hour < 18) return u"\u4e0b\u5348\u597d";  // 下午好
    return u"\u665a\u4e0a\u597d";                                   // 晚上好
}

// The value a placeholder name stands for; nullopt for a name that is none.
std::optional<std::u16string> placeholderValue(std::string_view name, const PasteValues& values) {
    if (name == kNickname) return values.nickname;
    if (name == kDate) return dateText(values.now);
    if (name == kWeekday) return weekdayText(values.now);
    if (name == kTime) return timeText(values.now);
    if (name == kGreeting) return greetingText(values.now);
    if (name == kOperator) return values.operatorName;
    return std::nullopt;
}

// What the text between a pair of braces turns into.
struct Token {
    enum class Kind { AsWritten, Text, Picture, Missing };
    Kind kind = Kind::AsWritten;
    std::u16string text;
    std::string_view name;  // Picture: the file; Missing: the placeholder
};

Token readToken(std::string_view inside, const PasteValues& values) {
    if (inside.substr(0, kPictureTag.size()) == kPictureTag) {
        const std::string_view file = inside.substr(kPictureTag.size());
        if (!isPlainFileName(file)) return {};
        return {Token::Kind::Picture, {}, file};
    }
    const size_t bar = findSingleByte(inside, '|');
    const std::string_view name = inside.substr(0, bar);
    std::optional<std::u16string> value = placeholderValue(name, values);
    if (!value) return {};
    if (!value->empty() || (name == kNickname && bar == std::string_view::npos))
        return {Token::Kind::Text, std::move(*value), {}};
    if (bar != std::string_view::npos)
        return {Token::Kind::Text, platform::utf16FromCp936(inside.substr(bar + 1)), {}};
    return {Token::Kind::Missing, {}, name};
}

bool isDeviceName(std::string_view name) {
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (platform::equalsIgnoringCase(base, device)) return true;
    }
    if (base.size() != 4 || base[3] < '0' || base[3] > '9') return false;
    return platform::equalsIgnoringCase(base.substr(0, 3), "COM") ||
           platform::equalsIgnoringCase(base.substr(0, 3), "LPT");
}

}  // namespace

bool isPlainFileName(std::string_view name) {
    constexpr size_t kLongestName = 255;  // characters, as Windows counts them
    constexpr std::string_view kRefused = "\\/:*?\"<>|";
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (size_t i = 0; i < name.size(); i += characterWidth(name, i)) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || kRefused.find(name[i]) != std::string_view::npos) return false;
    }
    // Windows drops a trailing dot or space, and would open another file than the one named.
    if (name.back() == '.' || name.back() == ' ') return false;
    const std::u16string units = platform::utf16FromCp936(name);
    if (units.find(u'\uFFFD') != std::u16string::npos || units.size() > kLongestName) return false;
    return !isDeviceName(name);
}

PasteParts pasteParts(std::string_view body, const PasteValues& values) {
    PasteParts out;
    std::u16string text;
    size_t runStart = 0;  // the text since the last token, converted as one run
    const auto endRun = [&](size_t at) {
        text += platform::utf16FromCp936(body.substr(runStart, at - runStart));
    };
    for (size_t i = 0; i < body.size();) {
        if (body[i] != '{') {
            i += characterWidth(body, i);
            continue;
        }
        // Up to the next brace of either kind: a { first starts the token afresh.
        size_t close = i + 1;
        while (close < body.size() && body[close] != '{' && body[close] != '}')
            close += characterWidth(body, close);
        if (close >= body.size() || body[close] == '{') {
            i = close;
            continue;
        }
        Token token = readToken(body.substr(i + 1, close - i - 1), values);
        if (token.kind == Token::Kind::AsWritten) {
            i = close + 1;
            continue;
        }
        if (token.kind == Token::Kind::Missing) return {{}, std::string(token.name)};
        endRun(i);
        if (token.kind == Token::Kind::Text) {
            text += token.text;
        } else {
            if (!text.empty()) out.parts.push_back({PastePart::Kind::Text, std::move(text), {}});
            text.clear();
            out.parts.push_back({PastePart::Kind::Picture, {}, std::string(token.name)});
        }
        i = close + 1;
        runStart = i;
    }
    endRun(body.size());
    if (!text.empty()) out.parts.push_back({PastePart::Kind::Text, std::move(text), {}});
    return out;
}

}  // namespace veskaro::replies
