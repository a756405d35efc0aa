#include "client/VersionLabel.h"

#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::client {

namespace {

namespace names = ui::names;
using ui::Property;

constexpr const char* kUnsupported =
    "\xb2\xbb\xd6\xa7\xb3\xd6\xb5\xc4\xce\xa2\xd0\xc5\xb0\xe6\xb1\xbe " /* 不支持的微信版本 */;

void show(ui::WindowLayer& layer, const std::string& text, ui::Color color) {
    layer.set(names::kMainWindow, names::kVersionLabel, Property::Caption, text);
    layer.set(names::kMainWindow, names::kVersionLabel, Property::TextColor, ui::colorValue(color));
}

constexpr const char* kFollowed = " \xa1\xa4 \xce\xa2\xd0\xc5 " /*  · 微信  */;

}  // namespace

std::string versionText(const std::optional<platform::FileVersion>& version) {
    if (!version) return "?";
    return std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
           std::to_string(version->build) + "." + std::to_string(version->revision);
}

std::string followedClientText(int place, int count) {
    if (count < 2 || place < 1) return {};
    return kFollowed + std::to_string(place) + "/" + std::to_string(count);
}

void showSupportedVersion(ui::WindowLayer& layer, const std::string& followed) {
    const ui::WindowForm form = ui::mainWindowForm();
    const ui::ControlForm* label = form.control(names::kVersionLabel);
    if (label) show(layer, label->text + followed, label->textColor);
}

void showUnsupportedVersion(ui::WindowLayer& layer,
                            const std::optional<platform::FileVersion>& version,
                            const std::string& followed) {
    show(layer, kUnsupported + versionText(version) + followed, ui::kRed);
}

}  // namespace veskaro::client
