#include "replies/SearchHotKey.h"

#include "platform/Cp936.h"
#include "replies/OperatorSettings.h"
#include "ui/KeystrokeText.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
constexpr const char* kHotKeyWord = "\xc8\xc8\xbc\xfc" /* 热键 */;
constexpr const char* kHeldElsewhere =
    "\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfb\xb3\xcc\xd0\xf2\xd5\xbc\xd3\xc3" /* 已被其他程序占用 */;
constexpr const char* kInvalidSetting =
    "\xc8\xc8\xbc\xfc\xc9\xe8\xd6\xc3\xce\xde\xd0\xa7\xa3\xba" /* 热键设置无效： */;
constexpr const char* kUsing = "\xa3\xac\xca\xb9\xd3\xc3 " /* ，使用 */;

}  // namespace

HotKeyChoice chooseHotKey(const std::optional<std::string>& settingsFile) {
    if (!settingsFile) return {};
    const std::optional<std::string> written = parseOperatorSettings(*settingsFile).hotKey;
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
