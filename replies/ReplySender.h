// Pastes a reply's body into the client's input box: the body goes on the clipboard,
// the client's window comes to the front, Ctrl+V is injected, and, for 发送, Enter is
// posted to the client. The operator's clipboard is put back, every format of it, once
// the paste has had time to land.
//
// Threads: UI thread. Its waits dispatch the UI thread's messages, so other handlers
// (ticks, clicks) run inside a send; a send asked for meanwhile waits its turn and runs
// after the one in progress, in the order asked.
#pragma once

#include <deque>
#include <string>

#include "app/WindowLayer.h"
#include "client/RemoteReader.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"

namespace veskaro::replies {

// What a send did.
enum class SendResult {
    Pasted,            // Ctrl+V reached the client (and Enter was posted when asked)
    Queued,            // another send was in progress: this one runs after it
    ClientNotInFront,  // no client window, or it would not come to the front: no keys
    ClipboardBusy,     // the reply could not be put on the clipboard: no keys
    KeysRefused,       // the system did not take the whole Ctrl+V: no Enter
};

class ReplySender {
public:
    ReplySender(app::WindowLayer& layer, platform::Desktop& desktop, platform::Clipboard& clipboard,
                platform::Clock& clock)
        : layer_(layer), desktop_(desktop), reader_(desktop), clipboard_(clipboard), clock_(clock) {}

    // Pastes text (CP936) into the client, then presses Enter there when asked.
    SendResult send(const std::string& text, bool pressEnter);
    // The selected row's body (the empty text with no row selected), read now and sent.
    SendResult sendSelected(bool pressEnter);

    // How long the client gets to take the paste before the clipboard is put back.
    static constexpr uint32_t kSettleMs = 300;

private:
    struct Pending {
        std::string text;
        bool pressEnter = false;
    };

    SendResult sendOne(const std::string& text, bool pressEnter);
    // Brings the client's window to the front; false when it is not there afterwards.
    bool bringClientToFront();
    // Injects Ctrl+V; false when the system did not insert all of it.
    bool pasteKeys();
    // Waits ms milliseconds dispatching the UI thread's messages.
    void waitDispatching(uint32_t ms);

    app::WindowLayer& layer_;
    platform::Desktop& desktop_;
    client::RemoteReader reader_;
    platform::Clipboard& clipboard_;
    platform::Clock& clock_;
    bool sending_ = false;
    std::deque<Pending> pending_;  // sends asked for during the one in progress
};

}  // namespace veskaro::replies
