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
    // The list's top is 384: its height becomes H - 434 and the label sits 3 below it.
    const struct {
        platform::WindowRect client;
        Placement want;
    } cases[] = {
        {{100, 50, 800, 600}, {900, 50, 600, 166, 553}},
        {{-300, -20, 200, 1000}, {-100, -20, 1000, 566, 953}},
        {{0, 0, 0, 400}, {0, 0, 400, 0, 387}},  // the list cannot get a negative height
        {{32000, 32600, 800, 40000}, {32627, 32600, 32627, 32193, 32580}},  // the layer's limits
    };
    for (const auto& c : cases) {
        dock.dock(c.client);
        expectPlacement(c.want);
        EXPECT_EQ(dock.lastClientRect(), c.client);
    }
}

TEST_F(DockPlacement, Dock_UsesTheHeightTheWindowTook) {
    layer.limitWindowHeights(27, 500);
    dock.dock({100, 50, 800, 600});
    expectPlacement({900, 50, 500, 66, 453});
    dock.dock({0, 0, 0, 0});
    expectPlacement({0, 0, 27, 0, 387});
}

TEST_F(DockPlacement, Follow_DocksOnlyWhenTheRectangleChanged) {
    const platform::WindowRect rect{100, 50, 800, 600};
    dock.follow(rect);
    const int gets = layer.gets, sets = layer.sets;
    dock.follow(rect);
    EXPECT_EQ(layer.gets, gets);  // not even a read
    EXPECT_EQ(layer.sets, sets);
    // Any one value that differs is a change; a width change moves the window's left.
    for (platform::WindowRect moved :
         {platform::WindowRect{101, 50, 800, 600}, platform::WindowRect{101, 51, 800, 600},
          platform::WindowRect{101, 51, 900, 600}, platform::WindowRect{101, 51, 900, 599}}) {
        dock.follow(moved);
        EXPECT_EQ(property("", Property::Left), moved.left + moved.width);
        EXPECT_EQ(property("", Property::Height), moved.height);
    }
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
    expectPlacement({0, 0, 0, 0, 387});
    EXPECT_EQ(dock.lastClientRect(), platform::WindowRect{});
    layer.HeadlessWindowLayer::set(names::kMainWindow, {}, Property::Left, 300);
    tracker.tick();
    EXPECT_EQ(property("", Property::Left), 300);
    client->showWindow({100, 50, 800, 600});
    tracker.tick();
    expectPlacement({900, 50, 600, 166, 553});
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
