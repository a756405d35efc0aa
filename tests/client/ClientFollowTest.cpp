// The tracker checks the client's version before it reads anything, and resolves the
// client again when the window found belongs to another process.
#include "ClientBridgeFixture.h"
#include "client/ClientLayout.h"
#include "client/VersionLabel.h"
#include "platform/Cp936.h"

namespace veskaro::client::testing {
namespace {

namespace names = ui::names;
using platform::FileVersion;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }
const std::string kSupportedText = cp936("适用于微信 2.9.5.41");
const int32_t kFormColor = ui::colorValue(ui::kGrey);
const int32_t kRed = 0xFF0000;

const platform::WindowRect kClientRect{100, 50, 800, 600};

class Follow : public ClientBridge {
protected:
    // The first client, resolved, showing contact A after one tick.
    void showContactA() {
        startClient();
        client->open(u"wxid_a", u"A");
        client->showWindow(kClientRect);
        tracker.resolveProbe();
        tracker.tick();
    }
    // A client started again as process 5151, showing its window and that contact.
    std::unique_ptr<SimClient> restartedShowing(
        std::u16string_view wxid, std::u16string_view nickname,
        std::optional<FileVersion> version = SimClient::kSupported) {
        auto next = std::make_unique<SimClient>(desktop, 5151, version);
        next->open(wxid, nickname);
        next->showWindow(kClientRect);
        return next;
    }
    int32_t versionColor() { return property(names::kVersionLabel, ui::Property::TextColor); }
    std::string versionText() { return caption(names::kVersionLabel); }
};

struct VersionCase {
    const char* what;
    std::optional<FileVersion> version;
    bool read;              // the layout applies: memory is read and the contact shows
    const char* labelUtf8;  // 标签2 afterwards
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.what; }

class VersionCheck : public Follow, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, OnlyTheSupportedBuildIsRead) {
    const VersionCase& c = GetParam();
    client = std::make_unique<SimClient>(desktop, SimClient::kProcessId, c.version);
    client->open(u"wxid_a", u"A");
    client->showWindow(kClientRect);
    tracker.resolveProbe();
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(tracker.probe().layoutApplies, c.read);
    EXPECT_EQ(versionText(), cp936(c.labelUtf8));
    EXPECT_EQ(versionColor(), c.read ? kFormColor : kRed);
    EXPECT_EQ(caption(names::kWxidLabel), c.read ? "wxid_a" : "");
    EXPECT_EQ(caption(names::kNicknameLabel), c.read ? "A" : "");
    EXPECT_EQ(loads.size(), c.read ? 1u : 0u);
    if (!c.read) {
        EXPECT_EQ(desktop.calls().memoryReads, 0);
    }
    // Docked beside it either way.
    EXPECT_EQ(property("", ui::Property::Left), 900);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionCheck,
    ::testing::Values(
        VersionCase{"supported", FileVersion{2, 9, 5, 41}, true, "适用于微信 2.9.5.41"},
        VersionCase{"newer build", FileVersion{3, 9, 2, 23}, false, "不支持的微信版本 3.9.2.23"},
        VersionCase{"one revision before", FileVersion{2, 9, 5, 40}, false,
                    "不支持的微信版本 2.9.5.40"},
        VersionCase{"unreadable", std::nullopt, false, "不支持的微信版本 ?"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(VersionText, FourPartsOrAQuestionMark) {
    EXPECT_EQ(versionText(FileVersion{65535, 0, 10, 7}), "65535.0.10.7");
    EXPECT_EQ(versionText(std::nullopt), "?");
}

// A client restarted: the old process ends, a new one shows its window.
TEST_F(Follow, ClientRestarted_TheNewProcessIsResolvedAndItsContactShown) {
    showContactA();
    ASSERT_EQ(caption(names::kWxidLabel), "wxid_a");
    client->quit();
    tracker.tick();
    // Gone: the labels empty as for any client that quits, and the dock has no window.
    EXPECT_EQ(caption(names::kWxidLabel), "");
    EXPECT_EQ(caption(names::kNicknameLabel), "");
    EXPECT_EQ(property("", ui::Property::Left), 0);
    SimClient again(desktop, 5151);
    again.open(u"wxid_b", u"B");
    again.showWindow({200, 60, 700, 500});
    tracker.tick();
    EXPECT_EQ(tracker.probe().processId, 5151u);
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_b");
    EXPECT_EQ(caption(names::kNicknameLabel), "B");
    EXPECT_EQ(property("", ui::Property::Left), 900);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[2].wxid, "wxid_b");
}

// The window is what the operator sees: a second client process that owns it is
// followed even while the first still runs and comes first in the process list.
TEST_F(Follow, WindowOfAnotherProcess_IsFollowedWithinOneTick) {
    startClient();
    client->open(u"wxid_a", u"A");
    const auto first = client->showWindow(kClientRect);
    tracker.resolveProbe();
    tracker.tick();
    desktop.closeWindow(first);  // the old process lingers without its window
    SimClient second(desktop, 5151);
    second.open(u"wxid_b", u"B");
    second.showWindow(kClientRect);
    tracker.tick();
    EXPECT_EQ(tracker.probe().processId, 5151u);
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_b");
    EXPECT_EQ(caption(names::kNicknameLabel), "B");
}

// Resolving costs a module snapshot and a file read: a steady tick does neither.
TEST_F(Follow, SameProcess_IsNotResolvedAgain) {
    startClient();
    client->open(u"wxid_a", u"A");
    client->showWindow(kClientRect);
    tracker.resolveProbe();
    for (int i = 0; i < 5; ++i) tracker.tick();
    EXPECT_EQ(desktop.calls().versionReads, 1);
    EXPECT_EQ(desktop.calls().moduleSnapshots, 1);
}

// A version that could not be read is asked again while the window is there: the
// module may still have been loading; a version read once is not asked again.
TEST_F(Follow, UnreadableVersion_IsAskedAgainUntilItCanBeRead) {
    client = std::make_unique<SimClient>(desktop, SimClient::kProcessId, std::nullopt);
    client->open(u"wxid_a", u"A");
    client->showWindow(kClientRect);
    tracker.resolveProbe();
    tracker.tick();
    EXPECT_EQ(versionText(), cp936("不支持的微信版本 ?"));
    EXPECT_EQ(caption(names::kWxidLabel), "");
    desktop.setModuleVersion(SimClient::kProcessId, "WeChatWin.dll", SimClient::kSupported);
    tracker.tick();
    EXPECT_EQ(versionText(), kSupportedText);
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    const int versionReads = desktop.calls().versionReads;
    tracker.tick();
    EXPECT_EQ(desktop.calls().versionReads, versionReads);
}

// After the client quits its process id may go to any other process: the tracker reads
// it no more, and shows nothing that process holds where the client kept the id.
TEST_F(Follow, ClientQuit_ItsProcessIdIsNotReadOnceAnotherProcessHasIt) {
    showContactA();
    client->quit();
    tracker.tick();
    desktop.addProcess(SimClient::kProcessId, "notepad.exe");
    desktop.mapMemory(SimClient::kProcessId, SimClient::kWxidText, 64);
    desktop.writeUtf16(SimClient::kProcessId, SimClient::kWxidText, u"wxid_z");
    const int readsBefore = desktop.calls().memoryReads;
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(tracker.probe().processId, 0u);
    EXPECT_EQ(desktop.calls().memoryReads, readsBefore);
    EXPECT_EQ(caption(names::kWxidLabel), "");
    EXPECT_EQ(loads.size(), 2u);  // wxid_a, then the empty id once
}

// A window found again is resolved anew, with the version check, before anything of its
// process is read: the same process (logged in again) is followed, and a process that
// got the old id is read only when its module is the supported build.
TEST_F(Follow, WindowGoneAndBack_TheOwnerIsResolvedAndCheckedAgain) {
    struct Case {
        const char* what;
        bool sameProcess;
        std::optional<FileVersion> version;
        const char* shownId;
    };
    const Case cases[] = {
        {"the same client, logged in again", true, SimClient::kSupported, "wxid_b"},
        {"another client build under the old id", false, FileVersion{3, 9, 2, 23}, ""},
        {"a supported client under the old id", false, SimClient::kSupported, "wxid_b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SimDesktop d;
        CountingLayer l;
        ASSERT_TRUE(l.load(ui::mainWindowForm()));
        RemoteReader r{d};
        ClientWindow w{d};
        DockController k{l, d};
        ConversationTracker t{l, r, w, k, NoteHooks{}};
        auto first = std::make_unique<SimClient>(d);
        first->open(u"wxid_a", u"A");
        const auto window = first->showWindow(kClientRect);
        t.resolveProbe();
        t.tick();
        if (c.sameProcess) {
            d.closeWindow(window);
        } else {
            first->quit();
        }
        t.tick();
        EXPECT_EQ(t.probe().processId, 0u);
        const int versionReads = d.calls().versionReads;
        std::unique_ptr<SimClient> next =
            c.sameProcess ? std::move(first)
                          : std::make_unique<SimClient>(d, SimClient::kProcessId, c.version);
        next->open(u"wxid_b", u"B");
        next->showWindow(kClientRect);
        t.tick();
        EXPECT_EQ(d.calls().versionReads, versionReads + 1);
        EXPECT_EQ(t.probe().processId, SimClient::kProcessId);
        EXPECT_EQ(l.text(names::kMainWindow, names::kWxidLabel, ui::Property::Caption), c.shownId);
    }
}

// A window with no process behind it is not a client to resolve.
TEST_F(Follow, WindowWithoutProcess_KeepsTheProbe) {
    startClient();
    client->open(u"wxid_a", u"A");
    tracker.resolveProbe();
    desktop.addWindow(layout::kWindowClass, layout::kWindowCaption, {0, 0, 10, 10});
    tracker.tick();
    EXPECT_EQ(tracker.probe().processId, SimClient::kProcessId);
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
}

TEST_F(Follow, UnsupportedThenSupported_RestoresTheLabelAndFollows) {
    SimClient old(desktop, 7, FileVersion{3, 9, 2, 23});
    old.open(u"garbage", u"G");
    old.showWindow(kClientRect);
    tracker.resolveProbe();
    tracker.tick();
    ASSERT_EQ(versionColor(), kRed);
    old.quit();
    tracker.tick();
    startClient();
    client->open(u"wxid_a", u"A");
    client->showWindow(kClientRect);
    tracker.tick();
    EXPECT_EQ(versionText(), kSupportedText);
    EXPECT_EQ(versionColor(), kFormColor);
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].wxid, "wxid_a");
}

// An update replaces a client whose contact was shown: the labels empty as when a
// client quits, and nothing of the new process is read, the nickname neither.
TEST_F(Follow, SupportedReplacedByUnsupported_EmptiesTheContactAndReadsNothing) {
    showContactA();
    client->quit();
    const auto updated = restartedShowing(u"wxid_x", u"X", FileVersion{3, 9, 2, 23});
    const int readsBefore = desktop.calls().memoryReads;
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(desktop.calls().memoryReads, readsBefore);
    EXPECT_EQ(caption(names::kWxidLabel), "");
    EXPECT_EQ(caption(names::kNicknameLabel), "");
    EXPECT_EQ(versionText(), cp936("不支持的微信版本 3.9.2.23"));
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].wxid, "");
}

// A note typed for the contact shown and not yet saved keeps that contact through a
// client restart; once saved, the new client's contact shows.
TEST_F(Follow, NoteStillUnsaved_KeepsTheContactAcrossARestart) {
    showContactA();
    client->quit();
    const auto again = restartedShowing(u"wxid_b", u"B");
    noteAnswer = BeforeChange::Wait;
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    EXPECT_EQ(caption(names::kNicknameLabel), "A");
    EXPECT_EQ(loads.size(), 1u);
    noteAnswer = BeforeChange::Change;
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_b");
    EXPECT_EQ(caption(names::kNicknameLabel), "B");
    EXPECT_EQ(savesBeforeChange, (std::vector<std::string>{"", "wxid_a", "wxid_a", "wxid_a"}));
}

// A paste asks where a reply would land now, not what the labels show: the window and
// process found now and the conversation open in it, read from its memory. A process
// not yet resolved (a client started again, before the tick) is not read.
TEST_F(Follow, ConversationNow_IsReadFromTheClientNow) {
    showContactA();
    const platform::WindowHandle window = clientWindow.find();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(tracker.conversationNow(),
              (ClientConversation{window, SimClient::kProcessId, "wxid_a"}));
    client->open(u"wxid_b", u"B");  // no tick yet: the labels still show A
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    EXPECT_EQ(tracker.conversationNow().wxid, "wxid_b");
    client->none();
    EXPECT_EQ(tracker.conversationNow().wxid, "");
    client->quit();
    EXPECT_EQ(tracker.conversationNow(), ClientConversation{});
    auto next = restartedShowing(u"wxid_c", u"C");
    const ClientConversation unresolved = tracker.conversationNow();
    EXPECT_EQ(unresolved.process, 5151u);
    EXPECT_EQ(unresolved.wxid, "");
    tracker.tick();
    EXPECT_EQ(tracker.conversationNow().wxid, "wxid_c");
}

// With two clients (two accounts side by side) Veskaro follows the one the operator
// works in: the one in front, kept while Veskaro itself is in front, handed over when it
// quits. It docks beside it, reads its process and shows its contact, and 标签2 says
// which of the clients, from the left, it follows.
TEST_F(Follow, SeveralClients_TheOneLastInFrontIsFollowed) {
    SimClient left{desktop, 4242};
    SimClient right{desktop, 5151};
    left.open(u"wxid_a", u"A");
    right.open(u"wxid_b", u"B");
    const auto a = left.showWindow({0, 50, 500, 600});
    const auto b = right.showWindow({1000, 50, 500, 600});
    const auto veskaro = desktop.addWindow("Veskaro", "Veskaro", {0, 0, 342, 750});
    tracker.resolveProbe();
    const struct {
        const char* what;
        std::function<void()> act;
        const char* wxid;
        int32_t left;          // where Veskaro docks
        const char* followed;  // UTF-8, after the build in 标签2
        int ticks = 1;         // a window moved past another is seen within a few ticks
    } steps[] = {
        {"the operator clicks into the right one", [&] { desktop.setForegroundWindow(b); },
         "wxid_b", 1500, " · 微信 2/2"},
        {"then into Veskaro", [&] { desktop.setForegroundWindow(veskaro); }, "wxid_b", 1500,
         " · 微信 2/2"},
        {"then into the left one", [&] { desktop.setForegroundWindow(a); }, "wxid_a", 500,
         " · 微信 1/2"},
        {"the left one moves right of the other",
         [&] {
             desktop.moveWindow(a, {2000, 50, 500, 600});
         },
         "wxid_a", 2500, " · 微信 2/2", ConversationTracker::kPlaceEveryTicks},
        {"the left one quits", [&] { left.quit(); }, "wxid_b", 1500, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (int i = 0; i < step.ticks; ++i) tracker.tick();
        EXPECT_EQ(caption(names::kWxidLabel), step.wxid);
        EXPECT_EQ(property("", ui::Property::Left), step.left);
        EXPECT_EQ(versionText(), kSupportedText + cp936(step.followed));
        EXPECT_EQ(tracker.conversationNow().wxid, step.wxid);
    }
}

}  // namespace
}  // namespace veskaro::client::testing
