#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/ClientLayout.h"
#include "client/ClientWindow.h"
#include "platform/sim/SimDesktop.h"

namespace veskaro::client {
namespace {

// Only the whole class and caption name the client's window, hidden or not.
TEST(ClientWindow, Find_ByExactClassAndCaption_HiddenOrNot) {
    platform::SimDesktop desktop;
    ClientWindow client{desktop};
    EXPECT_EQ(client.find(), 0u);
    desktop.addWindow(layout::kWindowClass, "WeChat", {0, 0, 9, 9});
    desktop.addWindow("WeChatMainWnd", layout::kWindowCaption, {0, 0, 9, 9});
    EXPECT_EQ(client.find(), 0u);
    const auto only = desktop.addWindow(layout::kWindowClass, layout::kWindowCaption, {1, 2, 3, 4});
    desktop.setWindowShow(only, platform::WindowShow::Hidden);
    EXPECT_EQ(client.find(), only);
    desktop.closeWindow(only);
    EXPECT_EQ(client.find(), 0u);
}

// With several clients the one followed is the one the operator worked in last: the
// client window in front, kept while another program (Veskaro) is in front, handed over
// to a shown one when it is hidden or gone.
TEST(ClientWindow, Find_FollowsTheClientLastInFront) {
    platform::SimDesktop desktop;
    ClientWindow client{desktop};
    const auto a = desktop.addWindow(layout::kWindowClass, layout::kWindowCaption, {0, 0, 9, 9});
    const auto b = desktop.addWindow(layout::kWindowClass, layout::kWindowCaption, {9, 0, 9, 9});
    const auto c = desktop.addWindow(layout::kWindowClass, layout::kWindowCaption, {18, 0, 9, 9});
    const auto veskaro = desktop.addWindow("Veskaro", "Veskaro", {30, 0, 9, 9});
    desktop.setForegroundWindow(veskaro);
    EXPECT_EQ(client.find(), a);  // none was in front: the first shown
    EXPECT_EQ(client.windows(), (std::vector<platform::WindowHandle>{a, b, c}));
    desktop.setForegroundWindow(b);
    EXPECT_EQ(client.find(), b);
    desktop.setForegroundWindow(veskaro);  // the operator clicks a reply
    EXPECT_EQ(client.find(), b);
    desktop.setWindowShow(b, platform::WindowShow::Minimised);
    EXPECT_EQ(client.find(), b);  // minimised is still there: a paste shows it again
    desktop.setWindowShow(b, platform::WindowShow::Hidden);
    EXPECT_EQ(client.find(), a);  // closed to the tray: another one
    desktop.setForegroundWindow(c);
    EXPECT_EQ(client.find(), c);
    desktop.setForegroundWindow(veskaro);
    desktop.closeWindow(c);
    EXPECT_EQ(client.find(), a);
    desktop.setWindowShow(a, platform::WindowShow::Hidden);
    EXPECT_EQ(client.find(), a);  // every one hidden: the first
}

// The plain ask first; the forced one only when the system refused it; nothing when the
// client is in front already.
TEST(ClientWindow, BringForward_AsksPlainlyThenForced) {
    const struct {
        const char* what;
        bool inFront;
        int plainRefused, forcedRefused;
        bool brought;
        std::vector<std::string> log;
    } cases[] = {
        {"in front already", true, 0, 0, true, {}},
        {"the plain ask granted", false, 0, 0, true, {"foreground W"}},
        {"the plain ask refused", false, 1, 0, true, {"foreground W", "force W"}},
        {"both refused", false, 1, 1, false, {"foreground W", "force W"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SimDesktop desktop;
        const auto window =
            desktop.addWindow(layout::kWindowClass, layout::kWindowCaption, {1, 2, 3, 4});
        const auto other = desktop.addWindow("Other", "other", {9, 9, 9, 9});
        desktop.setForegroundWindow(c.inFront ? window : other);
        const size_t logged = desktop.log().size();
        desktop.refuseForeground(c.plainRefused, c.forcedRefused);
        ClientWindow client{desktop};
        EXPECT_EQ(client.bringForward(window), c.brought);
        std::vector<std::string> log = desktop.log();
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(logged));
        const std::string handle = [&] {
            char text[32];
            std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(window));
            return std::string(text);
        }();
        std::vector<std::string> expected;
        for (std::string entry : c.log)
            expected.push_back(entry.replace(entry.find('W'), 1, handle));
        EXPECT_EQ(log, expected);
    }
}

}  // namespace
}  // namespace veskaro::client
