#include "client/ClientWindow.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "client/ClientLayout.h"

namespace veskaro::client {

platform::WindowHandle ClientWindow::find() {
    windows_.findTopWindows(layout::kWindowClass, layout::kWindowCaption, found_);
    const auto has = [&](platform::WindowHandle w) {
        return w != 0 && std::find(found_.begin(), found_.end(), w) != found_.end();
    };
    const auto shown = [&](platform::WindowHandle w) {
        const platform::WindowShow show = windows_.windowShow(w);
        return show != platform::WindowShow::Gone && show != platform::WindowShow::Hidden;
    };
    if (found_.empty()) return followed_ = 0;
    // One window: it is the client, whatever stands in front.
    if (found_.size() == 1) return followed_ = found_.front();
    const platform::WindowHandle front = windows_.foregroundWindow();
    if (has(front)) return followed_ = front;
    if (has(followed_) && shown(followed_)) return followed_;
    const auto firstShown = std::find_if(found_.begin(), found_.end(), shown);
    return followed_ = firstShown != found_.end() ? *firstShown : found_.front();
}

int ClientWindow::placeOfFollowed() {
    if (followed_ == 0) return 0;
    const auto leftTop = [&](platform::WindowHandle w) {
        const std::optional<platform::WindowRect> r = windows_.windowRect(w);
        return r ? std::pair{r->left, r->top} : std::pair{INT32_MAX, INT32_MAX};
    };
    const auto mine = leftTop(followed_);
    int place = 1;
    for (platform::WindowHandle w : found_) {
        if (w == followed_) continue;
        const auto theirs = leftTop(w);
        if (theirs < mine || (theirs == mine && w < followed_)) ++place;
    }
    return place;
}

bool ClientWindow::bringForward(platform::WindowHandle window) {
    if (windows_.foregroundWindow() == window) return true;
    windows_.setForegroundWindow(window);
    if (windows_.foregroundWindow() == window) return true;
    windows_.forceForegroundWindow(window);
    return windows_.foregroundWindow() == window;
}

}  // namespace veskaro::client
