// 标签2 names the client build Veskaro reads: its own text for the supported build, and
// for any other a red warning that names the build found, so that the operator knows
// why no contact shows.
//
// Threads: UI thread (the tracker's tick).
#pragma once

#include <optional>
#include <string>

#include "platform/ProcessMemory.h"
#include "ui/WindowLayer.h"

namespace veskaro::client {

// "X.Y.Z.W", or "?" for a version that could not be read.
std::string versionText(const std::optional<platform::FileVersion>& version);

// With several clients running, which one is followed: " · 微信 2/3" for the second of
// three from the left of the screen; empty with one client or none.
std::string followedClientText(int place, int count);

// The form's text and colour again, then followed (followedClientText).
void showSupportedVersion(ui::WindowLayer& layer, const std::string& followed = {});
// 不支持的微信版本 and the version found, in red, then followed.
void showUnsupportedVersion(ui::WindowLayer& layer,
                            const std::optional<platform::FileVersion>& version,
                            const std::string& followed = {});

}  // namespace veskaro::client
