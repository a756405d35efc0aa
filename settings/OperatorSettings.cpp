#include "settings/OperatorSettings.h"

#include <vector>

#include "platform/Cp936.h"
#include "platform/Utf8.h"
#include "settings/SettingsFile.h"
#include "ui/KeystrokeText.h"

namespace veskaro::settings {

namespace {

constexpr const char* kInvalidSetting =
    "\xc8\xc8\xbc\xfc\xc9\xe8\xd6\xc3\xce\xde\xd0\xa7\xa3\xba" /* 热键设置无效： */;
constexpr const char* kUsing = "\xa3\xac\xca\xb9\xd3\xc3 " /* ，使用 */;

// The names, in UTF-8.
constexpr std::string_view kOperatorName = "\xe5\xae\xa2\xe6\x9c\x8d";  // 客服
constexpr std::string_view kHotKey = "\xe7\x83\xad\xe9\x94\xae";        // 热键
constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Units from UTF-16 bytes after the byte order mark; a byte left over is no character.
std::u16string utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
    // A surrogate without its partner, as an editor cut short leaves one.
    for (size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            units[i] = u'\uFFFD';
        }
    }
    return units;
}

// The lines of text, each without its line end. A '\n' is a line end in GBK too: no
// double-byte character has it as its second byte.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The line as UTF-8 when it is UTF-8, or is but for its last character cut short (that
// character becomes U+FFFD); nullopt otherwise.
std::optional<std::string> asUtf8(std::string_view line) {
    if (platform::isValidUtf8(line)) return std::string(line);
    const size_t cut = platform::unfinishedUtf8Tail(line);
    const std::string_view whole = line.substr(0, line.size() - cut);
    if (cut == 0 || !platform::isValidUtf8(whole)) return std::nullopt;
    return std::string(whole) + "\xEF\xBF\xBD";
}

// A line of the file: what it says, as UTF-8, and the bytes it is written back as when
// it is kept.
struct SettingsLine {
    std::string text;
    std::string kept;
};

// A line read as GBK. Written back as its text in UTF-8 when it is GBK through and
// through (the text converts back to its bytes); otherwise as its own bytes, which the
// next read takes as GBK again, unless those would read as UTF-8 there.
SettingsLine gbkLine(std::string_view line) {
    std::string text = platform::utf8FromCp936(line);
    const bool whole = platform::cp936FromUtf8(text) == std::string(line);
    std::string kept = whole || asUtf8(line) ? text : std::string(line);
    return {std::move(text), std::move(kept)};
}

// The file's lines, each read on its own. UTF-16 (told by its byte order mark) is read
// whole. Otherwise the file is UTF-8 when it starts with a UTF-8 byte order mark, or when
// of its lines beyond ASCII at least as many are UTF-8 (asUtf8) as are not; in it each
// line that is UTF-8 is UTF-8, kept as it was, and any other is GBK (a line an editor or
// `echo … >>` appended in the ANSI code page). In a GBK file every line is GBK, even one
// that happens to be UTF-8 too, as a short GBK text often is.
std::vector<SettingsLine> settingsLines(std::string_view bytes) {
    const auto startsWith = [bytes](unsigned char a, unsigned char b) {
        return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == a &&
               static_cast<unsigned char>(bytes[1]) == b;
    };
    std::vector<SettingsLine> lines;
    if (startsWith(0xFF, 0xFE) || startsWith(0xFE, 0xFF)) {
        const std::u16string units = utf16Units(bytes.substr(2), startsWith(0xFE, 0xFF));
        const std::string text = platform::utf8FromUtf16(units).value_or(std::string());
        for (std::string_view line : linesOf(text)) lines.push_back({std::string(line), {}});
        for (SettingsLine& line : lines) line.kept = line.text;
        return lines;
    }
    const std::string_view text = platform::withoutUtf8Bom(bytes);
    const std::vector<std::string_view> raw = linesOf(text);
    bool utf8File = text.size() != bytes.size();
    if (!utf8File) {
        size_t utf8 = 0, other = 0;
        for (std::string_view line : raw) {
            if (isAscii(line)) continue;
            ++(asUtf8(line) ? utf8 : other);
        }
        utf8File = utf8 >= other;
    }
    for (std::string_view line : raw) {
        std::optional<std::string> utf8 = utf8File ? asUtf8(line) : std::nullopt;
        lines.push_back(utf8 ? SettingsLine{std::move(*utf8), std::string(line)} : gbkLine(line));
    }
    return lines;
}

// The value of line when it sets name; nullopt otherwise.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view name) {
    line = trimmed(line);
    if (line.substr(0, name.size()) != name) return std::nullopt;
    line = trimmed(line.substr(name.size()));
    if (line.empty() || line.front() != '=') return std::nullopt;
    return trimmed(line.substr(1));
}

// value as one line of UTF-8.
std::string lineValue(std::string_view value) {
    std::u16string units = platform::utf16FromUtf8Replacing(value);
    for (char16_t& unit : units) {
        if (unit == u'\r' || unit == u'\n') unit = u' ';
    }
    return std::string(trimmed(platform::utf8FromUtf16(units).value_or(std::string())));
}

}  // namespace

OperatorSettings parseOperatorSettings(std::string_view fileBytes) {
    OperatorSettings settings;
    bool nameSeen = false;
    for (const SettingsLine& fileLine : settingsLines(fileBytes)) {
        const std::string_view line = fileLine.text;
        if (!nameSeen) {
            if (std::optional<std::string_view> name = valueOf(line, kOperatorName)) {
                settings.operatorName = std::string(*name);
                nameSeen = true;
                continue;
            }
        }
        if (!settings.hotKey) {
            if (std::optional<std::string_view> key = valueOf(line, kHotKey))
                settings.hotKey = std::string(*key);
        }
    }
    return settings;
}

std::string operatorSettingsFile(const std::optional<std::string>& oldBytes,
                                 const OperatorSettings& settings) {
    const std::string name = lineValue(settings.operatorName);
    std::optional<std::string> hotKey;
    if (settings.hotKey) hotKey = lineValue(*settings.hotKey);

    const std::vector<SettingsLine> oldLines =
        oldBytes ? settingsLines(*oldBytes) : std::vector<SettingsLine>();
    std::string out(platform::kUtf8Bom);
    const auto put = [&out](std::string_view key, std::string_view value) {
        out.append(key).append("=").append(value).append(kLineEnd);
    };
    // Each setting goes where its first line was; later lines of it were never read.
    bool nameDone = false, hotKeyDone = false;
    for (const SettingsLine& line : oldLines) {
        if (valueOf(line.text, kOperatorName)) {
            if (!nameDone && !name.empty()) put(kOperatorName, name);
            nameDone = true;
        } else if (valueOf(line.text, kHotKey)) {
            if (!hotKeyDone && hotKey) put(kHotKey, *hotKey);
            hotKeyDone = true;
        } else {
            out.append(line.kept).append(kLineEnd);
        }
    }
    if (!nameDone && !name.empty()) put(kOperatorName, name);
    if (!hotKeyDone && hotKey) put(kHotKey, *hotKey);
    return out;
}

bool saveOperatorSettings(platform::FileSystem& files, std::string_view dir,
                          const OperatorSettings& settings) {
    using State = SettingsFileBytes::State;
    SettingsFileBytes old = readSettingsFile(files, dir);
    if (old.state == State::Unreadable) return false;
    std::optional<std::string> oldBytes;
    if (old.state == State::Read) oldBytes = std::move(old.bytes);
    const std::string bytes = operatorSettingsFile(oldBytes, settings);
    // A file the next start would not read is not written (GBK grows as UTF-8).
    if (bytes.size() > kLongestSettingsFile) return false;
    return writeSettingsFile(files, dir, bytes);
}

std::optional<std::string> readOperatorSettings(platform::FileSystem& files,
                                                const std::optional<std::string>& dir) {
    if (!dir) return std::nullopt;
    SettingsFileBytes file = readSettingsFile(files, *dir);
    if (file.state != SettingsFileBytes::State::Read) return std::nullopt;
    return std::move(file.bytes);
}

std::u16string operatorNameIn(platform::FileSystem& files, const std::optional<std::string>& dir) {
    const std::optional<std::string> bytes = readOperatorSettings(files, dir);
    if (!bytes) return {};
    return platform::utf16FromUtf8Replacing(parseOperatorSettings(*bytes).operatorName);
}

bool isReservedHotKey(const ui::Keystroke& key) {
    namespace keys = ui::keys;
    using ui::kAlt, ui::kCtrl, ui::kWin;
    if ((key.modifiers & (kCtrl | kAlt | kWin)) == 0) return true;
    static constexpr ui::Keystroke kReserved[] = {
        {'V', kCtrl},
        {'C', kCtrl},
        {'X', kCtrl},
        {'A', kCtrl},
        {'Z', kCtrl},
        {keys::kF1 + 3, kAlt},  // Alt+F4
        {keys::kTab, kAlt},
        {keys::kEscape, kAlt},
        {keys::kEscape, kCtrl},
        {'L', kWin},
        {'D', kWin},
        {keys::kTab, kWin},
        {keys::kDelete, kCtrl | kAlt},
    };
    for (const ui::Keystroke& reserved : kReserved) {
        if (key == reserved) return true;
    }
    return false;
}

HotKeyChoice chooseHotKey(const std::optional<std::string>& settingsFile) {
    if (!settingsFile) return {};
    const std::optional<std::string> written = parseOperatorSettings(*settingsFile).hotKey;
    if (!written) return {};
    const std::optional<ui::Keystroke> key = ui::parseKeystroke(*written);
    if (key && !isReservedHotKey(*key)) return {*key, {}};
    const std::string shown = platform::cp936FromUtf8(*written).value_or("?");
    return {kDefaultHotKey, kInvalidSetting + shown + (key ? kReservedHotKey : "") + kUsing +
                                ui::keystrokeText(kDefaultHotKey)};
}

}  // namespace veskaro::settings
