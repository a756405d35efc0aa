// Pastes a reply's body into the client's input box: the body is offered on the
// clipboard, the client's window comes to the front, Ctrl+V is injected, and, for 发送,
// Enter is posted to the client. The client's read of the offered body confirms the
// paste: the operator's clipboard (every format of it) is put back right after it, and
// Enter follows it. A read before the keys is a clipboard monitor's; the paste then gets
// a fixed time to land. Without any read in time the clipboard is put back and no Enter
// is sent.
//
// Threads: UI thread. Its waits dispatch the UI thread's messages, so other handlers
// (ticks, clicks) run inside a send; a send asked for meanwhile waits its turn and runs
// after the one in progress, in the order asked.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "client/RemoteReader.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

// What a send did.
enum class SendResult {
    Pasted,            // Ctrl+V reached the client (and Enter was posted when asked)
    Queued,            // another send was in progress: this one runs after it
    ClientNotInFront,  // no client window, or it would not come to the front: no keys
    ClipboardBusy,     // the reply could not be put on the clipboard: no keys
    KeysRefused,       // the system did not take the whole Ctrl+V: no Enter
    NotConfirmed,      // the client did not read the reply in time: no Enter
};

class ReplySender {
public:
    ReplySender(ui::WindowLayer& layer, platform::Desktop& desktop, platform::Clipboard& clipboard,
                platform::Clock& clock)
        : layer_(layer),
          desktop_(desktop),
          reader_(desktop),
          clipboard_(clipboard),
          clock_(clock) {}

    // Pastes text (CP936) into the client, each {昵称} in it replaced by the nickname
    // shown when the paste runs, then presses Enter there when asked.
    SendResult send(const std::string& text, bool pressEnter);
    // The selected row's body (the empty text with no row selected), read now and sent.
    SendResult sendSelected(bool pressEnter);

    // How long after the keys the client may take to read the reply.
    static constexpr uint32_t kConfirmMs = 2000;
    // How long the paste gets after the keys when a monitor read the reply before them.
    static constexpr uint32_t kMonitorSettleMs = 700;
    // How long putting the clipboard back waits for the reader to let it go.
    static constexpr uint32_t kRestoreMs = 500;

private:
    struct Pending {
        std::string text;
        bool pressEnter = false;
    };

    SendResult sendOne(const std::string& body, bool pressEnter);
    // Brings the client's window to the front; false when it is not there afterwards.
    bool bringClientToFront();
    // Injects Ctrl+V; how many of its four key events the system inserted.
    size_t pasteKeys();
    // After the keys: Pasted once the client read the reply (or the settle time after a
    // monitor's read ran out), NotConfirmed when nothing read it in time.
    SendResult awaitPaste(bool readBeforeKeys);
    void putBack(const platform::ClipboardContents& saved);
    // Waits ms milliseconds dispatching the UI thread's messages, or until done() holds.
    void waitDispatching(uint32_t ms, const std::function<bool()>& done = {});

    ui::WindowLayer& layer_;
    platform::Desktop& desktop_;
    client::RemoteReader reader_;
    platform::Clipboard& clipboard_;
    platform::Clock& clock_;
    bool sending_ = false;
    std::deque<Pending> pending_;  // sends asked for during the one in progress
};

}  // namespace veskaro::replies
