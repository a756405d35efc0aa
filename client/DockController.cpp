#include "client/DockController.h"

#include <algorithm>
#include <limits>

#include "ui/forms/Names.h"

namespace veskaro::client {

namespace {

namespace names = ui::names;
using ui::Property;

// The sums are exact; the window layer then limits the value it is given.
int32_t toInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The main window's left edge: on the client's right edge, or that edge less the
// window's width when the work area's right edge is nearer than that width.
int64_t dockedLeft(const platform::WindowRect& client,
                   const std::optional<platform::WindowRect>& workArea, int32_t windowWidth) {
    const int64_t clientRight = int64_t{client.left} + client.width;
    if (!workArea) return clientRight;
    const int64_t room = int64_t{workArea->left} + workArea->width - clientRight;
    return room < windowWidth ? clientRight - windowWidth : clientRight;
}

}  // namespace

platform::WindowRect DockController::queryWindowRect(platform::WindowHandle window) {
    return desktop_.windowRect(window).value_or(platform::WindowRect{});
}

void DockController::dock(const platform::WindowRect& rect,
                          const std::optional<platform::WindowRect>& workArea) {
    auto getInt = [this](const char* control, Property property) {
        return layer_.integer(names::kMainWindow, control, property);
    };
    auto setInt = [this](const char* control, Property property, int64_t value) {
        layer_.set(names::kMainWindow, control, property, toInt32(value));
    };

    const int64_t left = dockedLeft(rect, workArea, getInt("", Property::Width));
    overClient_ = left != int64_t{rect.left} + rect.width;
    setInt("", Property::Left, left);
    setInt("", Property::Top, rect.top);
    setInt("", Property::Height, rect.height);
    const int32_t windowHeight = getInt("", Property::Height);  // as the window took it
    const int32_t listTop = getInt(names::kReplyList, Property::Top);
    setInt(names::kReplyList, Property::Height, int64_t{windowHeight} - listTop - 50);
    const int32_t newListTop = getInt(names::kReplyList, Property::Top);
    const int32_t listHeight = getInt(names::kReplyList, Property::Height);
    setInt(names::kVersionLabel, Property::Top, int64_t{newListTop} + listHeight + 3);
    lastClientRect_ = rect;
}

// A minimised client's rectangle is its taskbar button's, or far off the screen: Veskaro
// stays where it stands until the client is shown again.
void DockController::follow(platform::WindowHandle window) {
    if (window != 0 && desktop_.windowShow(window) == platform::WindowShow::Minimised) return;
    const platform::WindowRect rect = queryWindowRect(window);
    if (rect != lastClientRect_) dock(rect, desktop_.workArea(window));
    if (overClient_ && window != 0 && desktop_.foregroundWindow() == window)
        layer_.raiseWithoutActivating(names::kMainWindow);
}

}  // namespace veskaro::client
