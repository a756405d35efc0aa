#include "app/win32/Win32WindowLayer.h"

#include "app/win32/Win32LayerCore.h"
#include "app/win32/Win32MessageBox.h"

namespace veskaro::app {

Win32WindowLayer::Win32WindowLayer() : core_(std::make_unique<win32::LayerCore>()) {}

Win32WindowLayer::~Win32WindowLayer() = default;

void Win32WindowLayer::bind(std::string_view window, std::string_view control, Event event,
                            Handler handler) {
    core_->bind(window, control, event, std::move(handler));
}

bool Win32WindowLayer::load(const WindowForm& form) { return core_->load(form); }

bool Win32WindowLayer::isOpen(std::string_view window) const {
    bool open = false;
    core_->marshal().run([&] { open = core_->find(window) != nullptr; });
    return open;
}

Value Win32WindowLayer::get(std::string_view window, std::string_view control,
                            Property property) {
    Value value;
    core_->marshal().run([&] { value = core_->get(window, control, property); });
    return value;
}

void Win32WindowLayer::set(std::string_view window, std::string_view control,
                           Property property, const Value& value) {
    core_->marshal().run([&] { core_->set(window, control, property, value); });
}

void Win32WindowLayer::messageBox(std::string_view text, std::string_view title) {
    win32::showMessageBox(text, title);
}

int Win32WindowLayer::run() { return core_->run(); }

void Win32WindowLayer::pumpMessages() { core_->pumpMessages(); }

void Win32WindowLayer::runOnUiThread(const std::function<void()>& call) { core_->marshal().run(call); }

// Looking at the queue delivers the messages other threads have sent, and only those:
// the handlers of posted input do not run inside the wait.
void Win32WindowLayer::serviceWaitingThreads() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

bool Win32WindowLayer::popupMenu(std::string_view window, std::string_view menuName, int x,
                                 int y) {
    return core_->popupMenu(window, menuName, x, y);
}

}  // namespace veskaro::app
