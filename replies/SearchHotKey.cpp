#include "replies/SearchHotKey.h"

#include "platform/Cp936.h"
#include "platform/Utf8.h"
#include "ui/KeystrokeText.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
constexpr std::string_view kHotKeyName = "\xe7\x83\xad\xe9\x94\xae" /* 热键, UTF-8 */;
constexpr const char* kHotKeyWord = "\xc8\xc8\xbc\xfc" /* 热键 */;
constexpr const char* kHeldElsewhere =
    "\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfb\xb3\xcc\xd0\xf2\xd5\xbc\xd3\xc3" /* 已被其他程序占用 */;
constexpr const char* kInvalidSetting =
    "\xc8\xc8\xbc\xfc\xc9\xe8\xd6\xc3\xce\xde\xd0\xa7\xa3\xba" /* 热键设置无效： */;
constexpr const char* kUsing = "\xa3\xac\xca\xb9\xd3\xc3 " /* ，使用 */;

// The file as UTF-8: a UTF-16 file has its byte order mark, and a file that is no UTF-8
// came from an editor that saved GBK.
std::string utf8Text(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return platform::utf8FromUtf16(units).value_or(std::string());
    }
    const std::string_view text = platform::withoutUtf8Bom(bytes);
    if (platform::isValidUtf8(text)) return std::string(text);
    return platform::utf8FromCp936(text);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The value of the first line 热键=, nullopt without one.
std::optional<std::string> hotKeyLine(std::string_view text) {
    for (size_t from = 0; from <= text.size();) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trimmed(text.substr(from, end - from));
        from = end + 1;
        if (line.substr(0, kHotKeyName.size()) != kHotKeyName) continue;
        line = trimmed(line.substr(kHotKeyName.size()));
        if (line.empty() || line.front() != '=') continue;
        return std::string(trimmed(line.substr(1)));
    }
    return std::nullopt;
}

}  // namespace

HotKeyChoice chooseHotKey(const std::optional<std::string>& settingsFile) {
    if (!settingsFile) return {};
    std::optional<std::string> written = hotKeyLine(utf8Text(*settingsFile));
    if (!written) return {};
    if (std::optional<ui::Keystroke> key = ui::parseKeystroke(*written)) return {*key, {}};
    const std::string shown = platform::cp936FromUtf8(*written).value_or("?");
    return {kDefaultHotKey, kInvalidSetting + shown + kUsing + ui::keystrokeText(kDefaultHotKey)};
}

void registerSearchHotKey(ui::WindowLayer& layer, const std::optional<std::string>& settingsFile,
                          ui::Handler pressed) {
    HotKeyChoice choice = chooseHotKey(settingsFile);
    std::string status = choice.problem;
    if (!layer.registerHotKey(names::kMainWindow, choice.key, std::move(pressed))) {
        status =
            std::string(kHotKeyWord) + " " + ui::keystrokeText(choice.key) + " " + kHeldElsewhere;
    }
    if (!status.empty())
        layer.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption, status);
}

}  // namespace veskaro::replies
