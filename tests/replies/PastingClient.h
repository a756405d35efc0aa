// The client on a simulated desktop that pastes whatever Ctrl+V offers, for the reply
// tests that paste: its process and main window, what the sends offered it, and a run of
// the sends on the simulated clock until none is left. It reads each paste as the
// layer dispatches, as the client's window thread would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/ClientLayout.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"
#include "replies/paste/ReplySender.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::replies::testing {

class PastingClient {
public:
    static constexpr platform::ProcessId kProcess = 4242;

    PastingClient(ui::HeadlessWindowLayer& layer, platform::SimDesktop& desktop,
                  platform::SimClipboard& clipboard, platform::SimClock& clock,
                  const ReplySender& sender)
        : layer_(layer), desktop_(desktop), clipboard_(clipboard), clock_(clock), sender_(sender) {
        layer.useClock(clock);
        layer.onDispatch([this] { readPaste(); });
        desktop.addProcess(kProcess, client::layout::kExecutable);
        window_ = desktop.addWindow(client::layout::kWindowClass, client::layout::kWindowCaption,
                                    {0, 0, 800, 600}, kProcess);
    }

    platform::WindowHandle window() const { return window_; }
    // What the sends offered the client, in order.
    std::vector<std::string> offered() const {
        std::vector<std::string> out;
        const std::string prefix = "clipboard offer ";
        for (const std::string& line : desktop_.log()) {
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        }
        return out;
    }
    void runSends() {
        for (int i = 0; i < 60000 && sender_.busy(); ++i) {
            clock_.sleepMs(1);
            layer_.dispatchPending();
        }
        ASSERT_FALSE(sender_.busy());
    }

private:
    // The client reads each Ctrl+V's text as it comes.
    void readPaste() {
        const std::vector<std::string> log = desktop_.log();
        const auto pastes = size_t(std::count(log.begin(), log.end(), "key 56 down"));
        if (pastes == readPastes_) return;
        clipboard_.readUnits(kProcess);
        readPastes_ = pastes;
    }

    ui::HeadlessWindowLayer& layer_;
    platform::SimDesktop& desktop_;
    platform::SimClipboard& clipboard_;
    platform::SimClock& clock_;
    const ReplySender& sender_;
    platform::WindowHandle window_ = 0;
    size_t readPastes_ = 0;
};

}  // namespace veskaro::replies::testing
