// The main window on the headless layer beside a simulated desktop, with the tracker
// and the dock wired as the program wires them. Every property access of the handlers
// is counted, and each note load started is recorded with what the window showed then.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SimClient.h"
#include "app/forms/Forms.h"
#include "app/forms/Names.h"
#include "app/headless/HeadlessWindowLayer.h"
#include "client/ConversationTracker.h"

namespace veskaro::client::testing {

// Forwards to the headless layer and counts what the code under test reads and writes.
class CountingLayer final : public app::WindowLayer {
public:
    explicit CountingLayer(app::HeadlessWindowLayer& inner) : inner_(inner) {}
    void bind(std::string_view w, std::string_view c, app::Event e, app::Handler h) override {
        inner_.bind(w, c, e, std::move(h));
    }
    bool load(const app::WindowForm& form) override { return inner_.load(form); }
    bool isOpen(std::string_view w) const override { return inner_.isOpen(w); }
    app::Value get(std::string_view w, std::string_view c, app::Property p) override {
        ++gets;
        return inner_.get(w, c, p);
    }
    void set(std::string_view w, std::string_view c, app::Property p, const app::Value& v) override {
        ++sets;
        inner_.set(w, c, p, v);
    }
    void messageBox(std::string_view text, std::string_view title) override { inner_.messageBox(text, title); }
    int run() override { return inner_.run(); }
    void runOnUiThread(const std::function<void()>& call) override { inner_.runOnUiThread(call); }
    void serviceWaitingThreads() override { inner_.serviceWaitingThreads(); }

    int gets = 0, sets = 0;

private:
    app::HeadlessWindowLayer& inner_;
};

struct NoteLoadStart {
    std::string wxid, noteText, status;
    bool noteBoxDisabled = false;
};

class ClientBridge : public ::testing::Test {
protected:
    ClientBridge() { EXPECT_TRUE(headless.load(app::mainWindowForm())); }

    std::string caption(const char* control) {
        return std::get<std::string>(headless.get(app::names::kMainWindow, control, app::Property::Caption));
    }
    std::string noteText() {
        return std::get<std::string>(headless.get(app::names::kMainWindow, app::names::kNoteBox, app::Property::Text));
    }
    bool noteBoxDisabled() {
        return std::get<bool>(headless.get(app::names::kMainWindow, app::names::kNoteBox, app::Property::Disabled));
    }
    int32_t property(const char* control, app::Property p) {
        return std::get<int32_t>(headless.get(app::names::kMainWindow, control, p));
    }
    void startClient() { client = std::make_unique<SimClient>(desktop); }

    platform::SimDesktop desktop;
    app::HeadlessWindowLayer headless;
    CountingLayer layer{headless};
    RemoteReader reader{desktop};
    DockController dock{layer, desktop};
    std::vector<NoteLoadStart> loads;
    std::vector<std::string> savesBeforeChange;  // the contact shown when each ran
    ConversationTracker tracker{
        layer, reader, dock,
        NoteHooks{[this] { savesBeforeChange.push_back(caption(app::names::kWxidLabel)); },
                  [this] {
                      loads.push_back({caption(app::names::kWxidLabel), noteText(),
                                       caption(app::names::kNoteStatus), noteBoxDisabled()});
                  }}};
    std::unique_ptr<SimClient> client;
};

}  // namespace veskaro::client::testing
