// Pastes a reply's body into the client's input box: the body goes on the clipboard,
// the client's window comes to the front, Ctrl+V is injected, and, for 发送, Enter is
// posted to the client. The operator's clipboard is put back, every format of it, once
// the paste has had time to land.
//
// Threads: UI thread. Its waits dispatch the UI thread's messages, so other handlers
// (ticks, clicks, another send) can run inside a send.
#pragma once

#include <string>

#include "app/WindowLayer.h"
#include "client/RemoteReader.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"

namespace veskaro::replies {

class ReplySender {
public:
    ReplySender(app::WindowLayer& layer, platform::Desktop& desktop, platform::Clipboard& clipboard,
                platform::Clock& clock)
        : layer_(layer), desktop_(desktop), reader_(desktop), clipboard_(clipboard), clock_(clock) {}

    // Pastes text (CP936) into the client, then presses Enter there when asked.
    void send(const std::string& text, bool pressEnter);
    // The selected row's body (the empty text with no row selected), sent.
    void sendSelected(bool pressEnter);

    // How long the client gets to take the paste before the clipboard is put back.
    static constexpr uint32_t kSettleMs = 300;

private:
    // Brings the client's window to the front; false when it is not there afterwards.
    bool bringClientToFront();
    void pasteKeys();
    // Waits ms milliseconds dispatching the UI thread's messages.
    void waitDispatching(uint32_t ms);
    void putBackIfStillOurs();

    app::WindowLayer& layer_;
    platform::Desktop& desktop_;
    client::RemoteReader reader_;
    platform::Clipboard& clipboard_;
    platform::Clock& clock_;
    // The operator's clipboard, kept by the outermost of nested sends.
    int depth_ = 0;
    std::optional<platform::ClipboardContents> saved_;
    uint32_t ourSequence_ = 0;  // the clipboard's number after the latest reply was put
};

}  // namespace veskaro::replies
