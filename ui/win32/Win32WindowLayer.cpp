#include "ui/win32/Win32WindowLayer.h"

#include "ui/win32/Win32LayerCore.h"
#include "ui/win32/Win32MessageBox.h"

namespace veskaro::ui {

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

// The row, entry and focus calls belong to the UI thread; from another one they are
// carried over like get and set.
void Win32WindowLayer::clearRows(std::string_view window, std::string_view control) {
    core_->marshal().run([&] { core_->clearRows(window, control); });
}

int32_t Win32WindowLayer::appendRow(std::string_view window, std::string_view control,
                                    int32_t itemValue) {
    int32_t row = -1;
    core_->marshal().run([&] { row = core_->appendRow(window, control, itemValue); });
    return row;
}

void Win32WindowLayer::setCell(std::string_view window, std::string_view control, int32_t row,
                               int32_t column, std::string_view text) {
    core_->marshal().run([&] { core_->setCell(window, control, row, column, text); });
}

std::string Win32WindowLayer::cell(std::string_view window, std::string_view control,
                                   int32_t row, int32_t column) {
    std::string text;
    core_->marshal().run([&] { text = core_->cell(window, control, row, column); });
    return text;
}

int32_t Win32WindowLayer::rowValue(std::string_view window, std::string_view control,
                                   int32_t row) {
    int32_t value = 0;
    core_->marshal().run([&] { value = core_->rowValue(window, control, row); });
    return value;
}

int32_t Win32WindowLayer::rowCount(std::string_view window, std::string_view control) {
    int32_t count = 0;
    core_->marshal().run([&] { count = core_->rowCount(window, control); });
    return count;
}

void Win32WindowLayer::holdRedraw(std::string_view window, std::string_view control,
                                  bool hold) {
    core_->marshal().run([&] { core_->holdRedraw(window, control, hold); });
}

void Win32WindowLayer::clearEntries(std::string_view window, std::string_view control) {
    core_->marshal().run([&] { core_->clearEntries(window, control); });
}

void Win32WindowLayer::addEntry(std::string_view window, std::string_view control,
                                std::string_view text) {
    core_->marshal().run([&] { core_->addEntry(window, control, text); });
}

void Win32WindowLayer::popupMenuAtCursor(std::string_view window, std::string_view menu,
                                         int32_t dx, int32_t dy) {
    core_->marshal().run([&] { core_->popupMenuAtCursor(window, menu, dx, dy); });
}

void Win32WindowLayer::focus(std::string_view window, std::string_view control) {
    core_->marshal().run([&] { core_->focus(window, control); });
}

// Only the UI thread's own queue is there to dispatch.
void Win32WindowLayer::dispatchPending() { core_->pumpMessages(); }

void Win32WindowLayer::runOnUiThread(const std::function<void()>& call) { core_->marshal().run(call); }

// Looking at the queue delivers the messages other threads have sent, and only those:
// the handlers of posted input do not run inside the wait.
void Win32WindowLayer::serviceWaitingThreads() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace veskaro::ui
