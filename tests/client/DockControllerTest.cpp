#include "ClientBridgeFixture.h"

namespace veskaro::client::testing {
namespace {

namespace names = ui::names;
using ui::Property;

using Dock = ClientBridge;

struct Placement {
    int32_t left, top, height, listHeight, labelTop;
};

class DockPlacement : public ClientBridge {
protected:
    Placement placement() {
        return {property("", Property::Left), property("", Property::Top),
                property("", Property::Height), property(names::kReplyList, Property::Height),
                property(names::kVersionLabel, Property::Top)};
    }
    void expectPlacement(const Placement& want) {
        Placement got = placement();
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.listHeight, want.listHeight);
        EXPECT_EQ(got.labelTop, want.labelTop);
    }
};

TEST_F(DockPlacement, Dock_StandsAgainstTheRightEdge_ListAndLabelFollowTheHeight) {
    // The list's top is 408: its height becomes H - 458 and the label sits 3 below it.
    const struct {
        platform::WindowRect client;
        Placement want;
    } cases[] = {
        {{100, 50, 800, 600}, {900, 50, 600, 142, 553}},
        {{-300, -20, 200, 1000}, {-100, -20, 1000, 542, 953}},
        {{0, 0, 0, 400}, {0, 0, 400, 0, 411}},  // the list cannot get a negative height
        {{32000, 32600, 800, 40000}, {32627, 32600, 32627, 32169, 32580}},  // the layer's limits
    };
    for (const auto& c : cases) {
        dock.dock(c.client);
        expectPlacement(c.want);
        EXPECT_EQ(dock.lastClientRect(), c.client);
    }
}

// With the client's monitor's work area: beside the client while the room to the work
// area's right edge holds the main window's width, else its right edge on the client's
// right edge. Top, height, list and label as beside.
TEST_F(DockPlacement, Dock_TooLittleRoomInTheWorkArea_StandsInsideTheClientsRightEdge) {
    const platform::WindowRect screen{0, 0, 1280, 984};  // a taskbar of 40 below
    const platform::WindowRect right{1280, -200, 1920, 1040}, left{-1920, 0, 1920, 1040};
    const struct {
        const char* what;
        platform::WindowRect client;
        std::optional<platform::WindowRect> workArea;
        int32_t width;  // the main window's
        Placement want;
    } cases[] = {
        {"room enough", {100, 50, 800, 600}, screen, 342, {900, 50, 600, 142, 553}},
        {"exactly enough", {138, 50, 800, 600}, screen, 342, {938, 50, 600, 142, 553}},
        {"one pixel too little", {139, 50, 800, 600}, screen, 342, {597, 50, 600, 142, 553}},
        {"right edge on the screen's", {480, 50, 800, 600}, screen, 342, {938, 50, 600, 142, 553}},
        {"partly off the screen", {700, 50, 800, 600}, screen, 342, {1158, 50, 600, 142, 553}},
        {"maximised", screen, screen, 342, {938, 0, 984, 526, 937}},
        {"a narrower window", {480, 50, 800, 600}, screen, 200, {1080, 50, 600, 142, 553}},
        {"right monitor, room", {1500, -100, 800, 600}, right, 342, {2300, -100, 600, 142, 553}},
        {"right monitor, maximised", right, right, 342, {2858, -200, 1040, 582, 993}},
        {"left monitor, maximised", left, left, 342, {-342, 0, 1040, 582, 993}},
        {"no work area readable", {480, 50, 800, 600}, {}, 342, {1280, 50, 600, 142, 553}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.HeadlessWindowLayer::set(names::kMainWindow, {}, Property::Width, c.width);
        dock.dock(c.client, c.workArea);
        expectPlacement(c.want);
        EXPECT_EQ(property("", Property::Width), c.width);  // docking never sizes it
        EXPECT_EQ(dock.lastClientRect(), c.client);
    }
}

TEST_F(DockPlacement, Dock_UsesTheHeightTheWindowTook) {
    layer.limitWindowHeights(27, 500);
    dock.dock({100, 50, 800, 600});
    expectPlacement({900, 50, 500, 42, 453});
    dock.dock({0, 0, 0, 0});
    expectPlacement({0, 0, 27, 0, 411});
}

TEST_F(DockPlacement, Follow_DocksOnlyWhenTheRectangleChanged) {
    desktop.addMonitor({0, 0, 1920, 1080}, {0, 0, 1920, 1080});
    const auto window = desktop.addWindow("C", "T", {100, 50, 800, 600});
    dock.follow(window);
    const int gets = layer.gets, sets = layer.sets;
    const int workAreaQueries = desktop.calls().workAreaQueries;
    dock.follow(window);
    EXPECT_EQ(layer.gets, gets);  // not even a read
    EXPECT_EQ(layer.sets, sets);
    EXPECT_EQ(desktop.calls().workAreaQueries, workAreaQueries);
    // Any one value that differs is a change; a width change moves the window's left.
    for (platform::WindowRect moved :
         {platform::WindowRect{101, 50, 800, 600}, platform::WindowRect{101, 51, 800, 600},
          platform::WindowRect{101, 51, 900, 600}, platform::WindowRect{101, 51, 900, 599}}) {
        desktop.moveWindow(window, moved);
        dock.follow(window);
        EXPECT_EQ(property("", Property::Left), moved.left + moved.width);
        EXPECT_EQ(property("", Property::Height), moved.height);
    }
}

// Minimised, the client's rectangle is its taskbar button's (or -32000 on Windows):
// Veskaro keeps its place, and docks again once the client is restored.
TEST_F(DockPlacement, Follow_MinimisedClient_KeepsThePlaceUntilRestored) {
    const auto window = desktop.addWindow("C", "T", {100, 50, 800, 600});
    dock.follow(window);
    EXPECT_EQ(property("", Property::Left), 900);
    desktop.setWindowShow(window, platform::WindowShow::Minimised);
    desktop.moveWindow(window, {-32000, -32000, 160, 24});
    dock.follow(window);
    EXPECT_EQ(property("", Property::Left), 900);
    EXPECT_EQ(property("", Property::Top), 50);
    desktop.setWindowShow(window, platform::WindowShow::Shown);
    desktop.moveWindow(window, {200, 60, 700, 500});
    dock.follow(window);
    EXPECT_EQ(property("", Property::Left), 900);
    EXPECT_EQ(property("", Property::Top), 60);
    EXPECT_EQ(property("", Property::Height), 500);
}

// Standing over a maximised client, Veskaro is raised above it, without being
// activated, whenever the client is the window in front (the operator clicked into the
// chat); not while another program is in front, and not while it stands beside.
TEST_F(DockPlacement, Follow_OverTheClientInFront_RaisedAboveItWithoutActivation) {
    desktop.addMonitor({0, 0, 1280, 1024}, {0, 0, 1280, 984});
    const auto window = desktop.addWindow("C", "T", {0, 0, 1280, 984});  // maximised
    const auto other = desktop.addWindow("Other", "Other", {100, 100, 300, 300});
    const struct {
        const char* what;
        platform::WindowRect client;
        platform::WindowHandle front;
        int raises;  // by this follow
    } steps[] = {
        {"maximised, clicked into", {0, 0, 1280, 984}, window, 1},
        {"still in front: raised again", {0, 0, 1280, 984}, window, 1},
        {"another program in front", {0, 0, 1280, 984}, other, 0},
        {"restored, beside, in front", {100, 50, 800, 600}, window, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        desktop.moveWindow(window, step.client);
        desktop.setForegroundWindow(step.front);
        const int before = layer.raisedWithoutActivating(names::kMainWindow);
        dock.follow(window);
        EXPECT_EQ(layer.raisedWithoutActivating(names::kMainWindow) - before, step.raises);
        EXPECT_EQ(layer.broughtToFront(names::kMainWindow), 0);
    }
}

// The work area is asked for with each change of the client's rectangle, and only then:
// one that changes under a client standing still counts from the client's next move.
TEST_F(DockPlacement, Follow_TakesTheWorkAreaWithTheClientsMove) {
    const size_t monitor = desktop.addMonitor({0, 0, 1280, 1024}, {0, 0, 1280, 984});
    const auto window = desktop.addWindow("C", "T", {480, 50, 800, 600});
    dock.follow(window);
    EXPECT_EQ(property("", Property::Left), 938);
    desktop.setWorkArea(monitor, {0, 0, 1920, 1040});  // a larger resolution
    dock.follow(window);
    EXPECT_EQ(property("", Property::Left), 938);
    desktop.moveWindow(window, {479, 50, 800, 600});
    dock.follow(window);
    EXPECT_EQ(property("", Property::Left), 1279);
}

// The tick docks to the client's window with the work area of its own monitor, so the
// main window follows the client to the edge, back, and across monitors.
TEST_F(DockPlacement, Tick_ClientAtTheScreensRightEdge_StandsInsideUntilMovedBack) {
    desktop.addMonitor({0, 0, 1280, 1024}, {0, 0, 1280, 984});
    desktop.addMonitor({1280, -200, 1920, 1080}, {1280, -200, 1920, 1040});
    startClient();
    tracker.resolveProbe();
    auto window = client->showWindow({480, 50, 800, 600});
    tracker.tick();
    expectPlacement({938, 50, 600, 142, 553});
    desktop.moveWindow(window, {100, 50, 800, 600});
    tracker.tick();
    expectPlacement({900, 50, 600, 142, 553});
    desktop.moveWindow(window, {0, 0, 1280, 984});  // maximised
    tracker.tick();
    expectPlacement({938, 0, 984, 526, 937});
    desktop.moveWindow(window, {2400, -200, 800, 1040});  // against the second's right edge
    tracker.tick();
    expectPlacement({2858, -200, 1040, 582, 993});
    desktop.moveWindow(window, {1400, -100, 800, 600});  // room on the second
    tracker.tick();
    expectPlacement({2200, -100, 600, 142, 553});
    desktop.moveWindow(window, {100, 50, 800, 600});
    tracker.tick();
    expectPlacement({900, 50, 600, 142, 553});
}

TEST_F(DockPlacement, Tick_MainWindowMovedByHand_StaysUntilTheClientMoves) {
    startClient();
    tracker.resolveProbe();
    auto window = client->showWindow({100, 50, 800, 600});
    tracker.tick();
    layer.HeadlessWindowLayer::set(names::kMainWindow, {}, Property::Left, 5);
    tracker.tick();
    EXPECT_EQ(property("", Property::Left), 5);
    desktop.moveWindow(window, {110, 50, 800, 600});
    tracker.tick();
    EXPECT_EQ(property("", Property::Left), 910);
}

TEST_F(DockPlacement, Tick_ClientWindowCloses_OneDockingWithZerosThenNothingUntilItIsBack) {
    startClient();
    tracker.resolveProbe();
    auto window = client->showWindow({100, 50, 800, 600});
    tracker.tick();
    desktop.closeWindow(window);
    tracker.tick();
    expectPlacement({0, 0, 0, 0, 411});
    EXPECT_EQ(dock.lastClientRect(), platform::WindowRect{});
    layer.HeadlessWindowLayer::set(names::kMainWindow, {}, Property::Left, 300);
    tracker.tick();
    EXPECT_EQ(property("", Property::Left), 300);
    client->showWindow({100, 50, 800, 600});
    tracker.tick();
    expectPlacement({900, 50, 600, 142, 553});
}

TEST_F(DockPlacement, Tick_NoClientWindowSinceStart_LeavesTheFormsPlacement) {
    const Placement before = placement();
    tracker.resolveProbe();
    tracker.tick();
    expectPlacement(before);
}

TEST_F(DockPlacement, QueryWindowRect_ZerosForNoWindowOrAClosedOne) {
    auto window = desktop.addWindow("C", "T", {1, 2, 3, 4});
    EXPECT_EQ(dock.queryWindowRect(window), (platform::WindowRect{1, 2, 3, 4}));
    desktop.closeWindow(window);
    EXPECT_EQ(dock.queryWindowRect(window), platform::WindowRect{});
    EXPECT_EQ(dock.queryWindowRect(0), platform::WindowRect{});
}

}  // namespace
}  // namespace veskaro::client::testing
