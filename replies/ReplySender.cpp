#include "replies/ReplySender.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "client/ClientLayout.h"
#include "replies/NicknameToken.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
constexpr uint8_t kControlKey = 0x11;
constexpr uint8_t kVKey = 0x56;
constexpr uint32_t kReturnKey = 13;
// Ctrl is released before V.
constexpr std::array<platform::KeyEvent, 4> kCtrlV{{
    {kControlKey, true},
    {kVKey, true},
    {kControlKey, false},
    {kVKey, false},
}};

}  // namespace

SendResult ReplySender::sendSelected(bool pressEnter) {
    const int32_t row =
        layer_.integer(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow);
    return send(layer_.cell(names::kMainWindow, names::kReplyList, row, 2), pressEnter);
}

// A send's waits let the next click in: were it to run there, its paste and the one
// waiting would share the clipboard, and one reply would go out twice and the other never.
// So a send asked for meanwhile is kept, with its text, and runs once this one is over.
SendResult ReplySender::send(const std::string& text, bool pressEnter) {
    if (sending_) {
        pending_.push_back({text, pressEnter});
        return SendResult::Queued;
    }
    sending_ = true;
    const SendResult result = sendOne(text, pressEnter);
    while (!pending_.empty()) {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        sendOne(next.text, next.pressEnter);
    }
    sending_ = false;
    return result;
}

// Faults of the plain clipboard-and-keys way are mended here: a reply that did not reach
// the clipboard, or a client window that is not in front, gets no keys (the paste would
// put the operator's own clipboard, or the reply, somewhere else); the operator's
// clipboard comes back only once the client took the reply, or gave up on it, and only
// when nothing else was copied meanwhile; and Enter goes only after a paste that landed.
SendResult ReplySender::sendOne(const std::string& body, bool pressEnter) {
    // The nickname of the contact shown now, the one the paste goes to.
    const std::string nickname =
        layer_.text(names::kMainWindow, names::kNicknameLabel, ui::Property::Caption);
    const std::string text = withNickname(body, nickname);
    const std::optional<platform::ClipboardContents> saved = clipboard_.save();
    SendResult result = SendResult::ClipboardBusy;
    if (clipboard_.offerText(text)) {
        result = SendResult::ClientNotInFront;
        if (bringClientToFront()) {
            waitDispatching(50);
            // A click in our own window during the wait takes the front back.
            if (bringClientToFront()) {
                const bool readBeforeKeys = clipboard_.offerWasRead();
                const size_t inserted = pasteKeys();
                if (inserted == kCtrlV.size()) {
                    result = awaitPaste(readBeforeKeys);
                } else {
                    // With Ctrl and V both down the paste may still come: it gets its
                    // chance before the clipboard goes back, but no Enter follows.
                    if (inserted >= 2) awaitPaste(readBeforeKeys);
                    result = SendResult::KeysRefused;
                }
            }
        }
    }
    // An offer that failed may have emptied the clipboard already: it is ours to put
    // back. Nothing was saved when the clipboard could not be opened: leave it then.
    if (saved && clipboard_.holdsOffer()) putBack(*saved);
    if (result != SendResult::Pasted || !pressEnter) return result;
    waitDispatching(50);
    const platform::WindowHandle client =
        reader_.findTopWindow(client::layout::kWindowClass, client::layout::kWindowCaption);
    if (client != 0) desktop_.postKeyDown(client, kReturnKey);
    waitDispatching(20);
    layer_.focus(names::kMainWindow, names::kReplyList);
    return result;
}

SendResult ReplySender::awaitPaste(bool readBeforeKeys) {
    if (readBeforeKeys) {
        // The data is there already: the client's read will not be seen.
        waitDispatching(kMonitorSettleMs);
        return SendResult::Pasted;
    }
    waitDispatching(kConfirmMs, [&] { return clipboard_.offerWasRead(); });
    return clipboard_.offerWasRead() ? SendResult::Pasted : SendResult::NotConfirmed;
}

// The reader may still hold the clipboard open when its read returns.
void ReplySender::putBack(const platform::ClipboardContents& saved) {
    if (clipboard_.restore(saved)) return;
    waitDispatching(kRestoreMs,
                    [&] { return !clipboard_.holdsOffer() || clipboard_.restore(saved); });
}

bool ReplySender::bringClientToFront() {
    const platform::WindowHandle client =
        reader_.findTopWindow(client::layout::kWindowClass, client::layout::kWindowCaption);
    if (client == 0) return false;
    if (desktop_.foregroundWindow() == client) return true;
    desktop_.setForegroundWindow(client);
    if (desktop_.foregroundWindow() == client) return true;
    desktop_.forceForegroundWindow(client);
    return desktop_.foregroundWindow() == client;
}

// When the system took only part of Ctrl+V, the keys it pressed are let go again, so
// that no Ctrl stays down under the operator's fingers. The number of keys inserted.
size_t ReplySender::pasteKeys() {
    const size_t inserted = desktop_.injectKeys(kCtrlV);
    // Each up that did not go in, of a key whose down did.
    std::vector<platform::KeyEvent> release;
    for (size_t i = inserted; i < kCtrlV.size(); ++i) {
        const bool pressed = std::any_of(kCtrlV.begin(), kCtrlV.begin() + inserted,
                                         [&](const platform::KeyEvent& e) {
                                             return e.down && e.virtualKey == kCtrlV[i].virtualKey;
                                         });
        if (!kCtrlV[i].down && pressed) release.push_back(kCtrlV[i]);
    }
    if (!release.empty()) desktop_.injectKeys(release);
    return inserted;
}

void ReplySender::waitDispatching(uint32_t ms, const std::function<bool()>& done) {
    const uint32_t start = clock_.tickMs();
    while (clock_.tickMs() - start <= ms) {
        layer_.dispatchPending();
        if (done && done()) return;
        clock_.sleepMs(1);
    }
}

}  // namespace veskaro::replies
