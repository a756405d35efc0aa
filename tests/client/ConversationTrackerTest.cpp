#include "ClientBridgeFixture.h"
#include "platform/Cp936.h"

namespace veskaro::client::testing {
namespace {

namespace names = ui::names;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }
const std::string kLoading = cp936("加载中...");

using Tracker = ClientBridge;

TEST_F(Tracker, ResolveProbe_FollowsTheWxidPointerAndTheNicknameChain) {
    startClient();
    tracker.resolveProbe();
    EXPECT_EQ(tracker.probe().processId, SimClient::kProcessId);
    EXPECT_EQ(tracker.probe().wxidAddress, SimClient::kWxidText);
    EXPECT_EQ(tracker.probe().nicknameAddress, SimClient::kNicknameText);
}

// Past the version check a failed read goes on as an address; a client whose module
// cannot be found has no version that can be read and is not read at all.
TEST_F(Tracker, ResolveProbe_CarriesFailuresOnAsValues) {
    struct Case {
        const char* what;
        std::function<void(platform::SimDesktop&)> setUp;
        uint32_t processId, wxidAddress, nicknameAddress;
        bool layoutApplies;
        int memoryReads;
    };
    const Case cases[] = {
        {"no client: nothing to read", [](platform::SimDesktop&) {}, 0, 0, 0, false, 0},
        {"client without its module: no version, nothing read",
         [](platform::SimDesktop& d) { d.addProcess(7, "wechat.EXE"); }, 7, 0, 0, false, 0},
        {"a broken link: -1 goes on as an address",
         [](platform::SimDesktop& d) {
             SimClient c(d, 7);
             d.writeInt32(7, 0x20001000 + 0x110, 0x7FFF0000);  // points nowhere
         },
         7, SimClient::kWxidText, 0x3DB, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SimDesktop d;
        c.setUp(d);
        RemoteReader r{d};
        ClientWindow w{d};
        ConversationTracker t{layer, r, w, dock, NoteHooks{}};
        t.resolveProbe();
        EXPECT_EQ(t.probe().processId, c.processId);
        EXPECT_EQ(t.probe().wxidAddress, c.wxidAddress);
        EXPECT_EQ(t.probe().nicknameAddress, c.nicknameAddress);
        EXPECT_EQ(t.probe().layoutApplies, c.layoutApplies);
        EXPECT_EQ(d.calls().memoryReads, c.memoryReads);
    }
}

TEST_F(Tracker, Tick_ShowsTheIdAsItWasStored_UpTo20Characters) {
    startClient();
    tracker.resolveProbe();
    const struct {
        std::u16string stored;
        std::string shown;
    } cases[] = {
        {u"wxid_abc", "wxid_abc"},
        {u"abcdefghij0123456789", "abcdefghij0123456789"},  // 40 bytes and the end unit
        {u"x", "x"},
        {u"abcdefghij0123456789K", ""},  // no end unit within 42 bytes
        {u"wxid_abc", "wxid_abc"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        client->open(c.stored, u"N");
        tracker.tick();
        EXPECT_EQ(caption(names::kWxidLabel), c.shown);
    }
}

TEST_F(Tracker, Tick_OnChange_ShowsNicknameAndStartsOneLoadInTheLoadingState) {
    startClient();
    tracker.resolveProbe();
    layer.HeadlessWindowLayer::set(names::kMainWindow, names::kNoteStatus, ui::Property::Caption,
                                   cp936("保存成功"));
    client->open(u"wxid_a", u"\x738B\x5C0F\x660E");  // 王小明
    tracker.tick();
    EXPECT_EQ(caption(names::kNicknameLabel), cp936("王小明"));
    EXPECT_EQ(caption(names::kNoteStatus), "");
    EXPECT_TRUE(noteBoxDisabled());
    EXPECT_EQ(noteText(), kLoading);
    ASSERT_EQ(loads.size(), 1u);
    // The load starts with the new id shown and the box already in its loading state.
    EXPECT_EQ(loads[0].wxid, "wxid_a");
    EXPECT_EQ(loads[0].noteText, kLoading);
    EXPECT_EQ(loads[0].status, "");
    EXPECT_TRUE(loads[0].noteBoxDisabled);
}

TEST_F(Tracker, Tick_SameIdAgain_WritesNothingAndStartsNoLoad) {
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"A");
    tracker.tick();
    // The note load has finished meanwhile.
    layer.HeadlessWindowLayer::set(names::kMainWindow, names::kNoteBox, ui::Property::Disabled,
                                   false);
    layer.HeadlessWindowLayer::set(names::kMainWindow, names::kNoteBox, ui::Property::Text,
                                   std::string("note"));
    const int setsBefore = layer.sets;
    tracker.tick();
    // A to B and back to A between two ticks is no change either.
    client->open(u"wxid_b", u"B");
    client->open(u"wxid_a", u"A");
    tracker.tick();
    EXPECT_EQ(layer.sets, setsBefore);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(noteText(), "note");
}

TEST_F(Tracker, Tick_TwoChanges_StartTwoLoads_EachAfterTheNotesSavedForTheOldContact) {
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"A");
    tracker.tick();
    client->open(u"wxid_b", u"B");
    tracker.tick();
    tracker.tick();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].wxid, "wxid_b");
    EXPECT_EQ(savesBeforeChange, (std::vector<std::string>{"", "wxid_a"}));
}

// The tick never waits for the tables: a note it could not save yet keeps its contact
// shown, and a later tick changes once the save went through.
TEST_F(Tracker, Tick_NoteStillUnsaved_KeepsTheContactUntilALaterTick) {
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"A");
    tracker.tick();
    client->open(u"wxid_b", u"B");
    noteAnswer = BeforeChange::Wait;
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    EXPECT_EQ(caption(names::kNicknameLabel), "A");
    EXPECT_EQ(loads.size(), 1u);
    noteAnswer = BeforeChange::Change;
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_b");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(savesBeforeChange, (std::vector<std::string>{"", "wxid_a", "wxid_a", "wxid_a"}));
}

// A note that could not be saved holds its contact: while the client shows another
// conversation, the nickname says so in red, so the note is not taken for that one.
TEST_F(Tracker, Tick_NoteHeld_TheNicknameSaysSoInRedWhileTheClientShowsAnother) {
    const int32_t red = ui::colorValue(ui::kRed);
    const int32_t formColor =
        ui::colorValue(ui::mainWindowForm().control(names::kNicknameLabel)->textColor);
    const std::string heldA = "A" + cp936("（备注未保存）");
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"A");
    tracker.tick();
    client->open(u"wxid_b", u"B");
    noteAnswer = BeforeChange::Hold;
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    EXPECT_EQ(caption(names::kNicknameLabel), heldA);
    EXPECT_EQ(property(names::kNicknameLabel, ui::Property::TextColor), red);
    EXPECT_EQ(loads.size(), 1u);
    const int sets = layer.sets;
    tracker.tick();
    noteAnswer = BeforeChange::Wait;  // a retry under way
    tracker.tick();
    EXPECT_EQ(layer.sets, sets);  // said once
    EXPECT_EQ(caption(names::kNicknameLabel), heldA);
    // The client shows the held contact again: its plain nickname.
    client->open(u"wxid_a", u"A");
    tracker.tick();
    EXPECT_EQ(caption(names::kNicknameLabel), "A");
    EXPECT_EQ(property(names::kNicknameLabel, ui::Property::TextColor), formColor);
    client->open(u"wxid_b", u"B");
    noteAnswer = BeforeChange::Hold;
    tracker.tick();
    EXPECT_EQ(caption(names::kNicknameLabel), heldA);
    // Saved at last: the change goes on, in the form's colour.
    noteAnswer = BeforeChange::Change;
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_b");
    EXPECT_EQ(caption(names::kNicknameLabel), "B");
    EXPECT_EQ(property(names::kNicknameLabel, ui::Property::TextColor), formColor);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].wxid, "wxid_b");
}

TEST_F(Tracker, Tick_SameContact_OffersTheNotesARetry_AChangeDoesNot) {
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"A");
    tracker.tick();
    EXPECT_EQ(sameContactTicks, 0);
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(sameContactTicks, 2);
}

TEST_F(Tracker, Tick_NicknameOfMoreThan32Units_ShowsTheFirst32) {
    startClient();
    tracker.resolveProbe();
    std::u16string longName;
    std::string first32;
    for (int i = 0; i < 40; ++i) longName += static_cast<char16_t>(u'\x4E00' + i);
    for (int i = 0; i < 32; ++i)
        first32 += platform::cp936FromUtf16(std::u16string(1, longName[i]));
    client->open(u"wxid_a", longName);
    tracker.tick();
    EXPECT_EQ(caption(names::kNicknameLabel), first32);
}

TEST_F(Tracker, Tick_NicknameChangedInTheSameConversation_IsNotRefreshed) {
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"Old");
    tracker.tick();
    client->open(u"wxid_a", u"New");
    tracker.tick();
    EXPECT_EQ(caption(names::kNicknameLabel), "Old");
}

TEST_F(Tracker, Tick_NicknameUnreadable_EmptyLabelAndTheChangeGoesOn) {
    startClient();
    desktop.writeInt32(SimClient::kProcessId, 0x20003000 + 0x58, 0x30000000);  // nothing there
    tracker.resolveProbe();
    layer.HeadlessWindowLayer::set(names::kMainWindow, names::kNicknameLabel, ui::Property::Caption,
                                   std::string("stale"));
    client->open(u"wxid_a", u"A");
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    EXPECT_EQ(caption(names::kNicknameLabel), "");
    EXPECT_EQ(loads.size(), 1u);
}

// A paste greets the conversation open in the client when it runs: read then, not taken
// from the label, which lags a tick behind or holds a contact whose note is unsaved; and
// whole, where CP936 lacks a character.
TEST_F(Tracker, NicknameNow_IsTheOpenConversationsName_ReadAtThatMoment) {
    EXPECT_EQ(tracker.nicknameNow(), u"");  // no client
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"A");
    tracker.tick();
    client->open(u"wxid_b", u"\u5c0f\u96e8\U0001F600");  // no tick since
    EXPECT_EQ(tracker.nicknameNow(), u"\u5c0f\u96e8\U0001F600");
    EXPECT_EQ(caption(names::kNicknameLabel), "A");
    client->none();
    EXPECT_EQ(tracker.nicknameNow(), u"");  // no contact open
}

TEST_F(Tracker, Tick_NoClientAtStart_ChangesNoControlAndStartsNoLoad) {
    tracker.resolveProbe();
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(layer.sets, 0);
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(noteBoxDisabled());
}

TEST_F(Tracker, Tick_ClientExits_EmptiesTheContactOnceAndLoadsForTheEmptyId) {
    startClient();
    tracker.resolveProbe();
    client->open(u"wxid_a", u"A");
    tracker.tick();
    desktop.removeProcess(SimClient::kProcessId);
    tracker.tick();
    EXPECT_EQ(caption(names::kWxidLabel), "");
    EXPECT_EQ(caption(names::kNicknameLabel), "");
    EXPECT_EQ(noteText(), kLoading);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].wxid, "");
    tracker.tick();
    EXPECT_EQ(loads.size(), 2u);
}

TEST_F(Tracker, Tick_ClientStartedAfterTheProbe_IsDockedToAndFollowed) {
    tracker.resolveProbe();
    tracker.tick();
    startClient();
    client->open(u"wxid_a", u"A");
    client->showWindow({100, 50, 800, 600});
    tracker.tick();
    EXPECT_EQ(property("", ui::Property::Left), 900);
    EXPECT_EQ(tracker.probe().processId, SimClient::kProcessId);
    EXPECT_EQ(caption(names::kWxidLabel), "wxid_a");
    EXPECT_EQ(caption(names::kNicknameLabel), "A");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].wxid, "wxid_a");
}

TEST_F(Tracker, Tick_KeepsTheWindowItFound) {
    startClient();
    tracker.resolveProbe();
    tracker.tick();
    EXPECT_EQ(tracker.probe().clientWindow, 0u);
    auto window = client->showWindow({0, 0, 10, 10});
    tracker.tick();
    EXPECT_EQ(tracker.probe().clientWindow, window);
}

}  // namespace
}  // namespace veskaro::client::testing
