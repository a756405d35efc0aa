#include "replies/ReplySender.h"

#include "app/forms/Names.h"
#include "client/ClientLayout.h"

namespace veskaro::replies {

namespace {

namespace names = app::names;
constexpr uint8_t kControlKey = 0x11;
constexpr uint8_t kVKey = 0x56;
constexpr uint32_t kReturnKey = 13;

}  // namespace

void ReplySender::sendSelected(bool pressEnter) {
    app::Value v = layer_.get(names::kMainWindow, names::kReplyList, app::Property::SelectedRow);
    const int32_t row = std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : -1;
    send(layer_.cell(names::kMainWindow, names::kReplyList, row, 2), pressEnter);
}

// Faults of the plain clipboard-and-keys way are mended here: a reply that did not reach
// the clipboard, or a client window that did not come to the front, sends no keys (the
// paste would put the operator's own clipboard, or the reply, somewhere else); and the
// operator's clipboard comes back only after the paste had time to land, and only when
// nothing else was copied meanwhile.
void ReplySender::send(const std::string& text, bool pressEnter) {
    if (depth_ == 0) saved_ = clipboard_.save();
    ++depth_;
    const bool onClipboard = clipboard_.putText(text);
    // A put that failed may have emptied the clipboard already: it is ours to put back.
    ourSequence_ = clipboard_.sequenceNumber();
    const bool inFront = onClipboard && bringClientToFront();
    if (inFront) {
        waitDispatching(50);
        pasteKeys();
        waitDispatching(kSettleMs);
    }
    --depth_;
    if (depth_ == 0) putBackIfStillOurs();
    if (!inFront || !pressEnter) return;
    waitDispatching(50);
    desktop_.postKeyDown(reader_.findTopWindow(client::layout::kWindowClass, client::layout::kWindowCaption),
                         kReturnKey);
    waitDispatching(20);
    layer_.focus(names::kMainWindow, names::kReplyList);
}

bool ReplySender::bringClientToFront() {
    const platform::WindowHandle client =
        reader_.findTopWindow(client::layout::kWindowClass, client::layout::kWindowCaption);
    if (client == 0) return false;
    desktop_.setForegroundWindow(client);
    if (desktop_.foregroundWindow() == client) return true;
    desktop_.forceForegroundWindow(client);
    return desktop_.foregroundWindow() == client;
}

// Ctrl down, V down, Ctrl up, V up.
void ReplySender::pasteKeys() {
    desktop_.injectKey(kControlKey, true);
    desktop_.injectKey(kVKey, true);
    desktop_.injectKey(kControlKey, false);
    desktop_.injectKey(kVKey, false);
}

void ReplySender::putBackIfStillOurs() {
    // Nothing was saved when the clipboard could not be opened: leave it as it is.
    if (saved_ && clipboard_.sequenceNumber() == ourSequence_) clipboard_.restore(*saved_);
    saved_.reset();
}

void ReplySender::waitDispatching(uint32_t ms) {
    const uint32_t start = clock_.tickMs();
    while (clock_.tickMs() - start <= ms) {
        layer_.dispatchPending();
        clock_.sleepMs(1);
    }
}

}  // namespace veskaro::replies
