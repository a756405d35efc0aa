// The main window on the headless layer beside a simulated desktop, with the tracker
// and the dock wired as the program wires them. Every property access of the handlers
// is counted (the test's own go past the count), and each note load started is recorded with what the window showed then.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SimClient.h"
#include "client/ConversationTracker.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::client::testing {

// The headless layer, counting what the code under test reads and writes.
class CountingLayer final : public ui::HeadlessWindowLayer {
public:
    ui::Value get(std::string_view w, std::string_view c, ui::Property p) override {
        ++gets;
        return HeadlessWindowLayer::get(w, c, p);
    }
    void set(std::string_view w, std::string_view c, ui::Property p, const ui::Value& v) override {
        ++sets;
        HeadlessWindowLayer::set(w, c, p, v);
    }

    int gets = 0, sets = 0;
};

struct NoteLoadStart {
    std::string wxid, noteText, status;
    bool noteBoxDisabled = false;
};

class ClientBridge : public ::testing::Test {
protected:
    ClientBridge() { EXPECT_TRUE(layer.load(ui::mainWindowForm())); }

    std::string caption(const char* control) {
        return std::get<std::string>(
            layer.HeadlessWindowLayer::get(ui::names::kMainWindow, control, ui::Property::Caption));
    }
    std::string noteText() {
        return std::get<std::string>(layer.HeadlessWindowLayer::get(
            ui::names::kMainWindow, ui::names::kNoteBox, ui::Property::Text));
    }
    bool noteBoxDisabled() {
        return std::get<bool>(layer.HeadlessWindowLayer::get(
            ui::names::kMainWindow, ui::names::kNoteBox, ui::Property::Disabled));
    }
    int32_t property(const char* control, ui::Property p) {
        return std::get<int32_t>(
            layer.HeadlessWindowLayer::get(ui::names::kMainWindow, control, p));
    }
    void startClient() { client = std::make_unique<SimClient>(desktop); }

    platform::SimDesktop desktop;
    CountingLayer layer;
    RemoteReader reader{desktop};
    ClientWindow clientWindow{desktop};
    DockController dock{layer, desktop};
    std::vector<NoteLoadStart> loads;
    std::vector<std::string> savesBeforeChange;      // the contact shown when each ran
    BeforeChange noteAnswer = BeforeChange::Change;  // what the save before a change answers
    int sameContactTicks = 0;
    ConversationTracker tracker{
        layer, reader, clientWindow, dock,
        NoteHooks{[this] {
                      savesBeforeChange.push_back(caption(ui::names::kWxidLabel));
                      return noteAnswer;
                  },
                  [this] {
                      loads.push_back({caption(ui::names::kWxidLabel), noteText(),
                                       caption(ui::names::kNoteStatus), noteBoxDisabled()});
                  },
                  [this] { ++sameContactTicks; }}};
    std::unique_ptr<SimClient> client;
};

}  // namespace veskaro::client::testing
