#include "client/VersionLabel.h"

#include "app/forms/Forms.h"
#include "app/forms/Names.h"

namespace veskaro::client {

namespace {

namespace names = app::names;
using app::Property;

constexpr const char* kUnsupported =
    "\xb2\xbb\xd6\xa7\xb3\xd6\xb5\xc4\xce\xa2\xd0\xc5\xb0\xe6\xb1\xbe " /* 不支持的微信版本 */;

void show(app::WindowLayer& layer, const std::string& text, app::Color color) {
    layer.set(names::kMainWindow, names::kVersionLabel, Property::Caption, text);
    layer.set(names::kMainWindow, names::kVersionLabel, Property::TextColor,
              app::colorValue(color));
}

}  // namespace

std::string versionText(const std::optional<platform::FileVersion>& version) {
    if (!version) return "?";
    return std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
           std::to_string(version->build) + "." + std::to_string(version->revision);
}

void showSupportedVersion(app::WindowLayer& layer) {
    const app::WindowForm form = app::mainWindowForm();
    const app::ControlForm* label = form.control(names::kVersionLabel);
    if (label) show(layer, label->text, label->textColor);
}

void showUnsupportedVersion(app::WindowLayer& layer,
                            const std::optional<platform::FileVersion>& version) {
    show(layer, kUnsupported + versionText(version), app::kRed);
}

}  // namespace veskaro::client
