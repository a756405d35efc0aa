// Follows which conversation is open in the client by reading its memory, and shows
// that contact in the main window. The caption of the hidden label 微信用户WXID is the
// only record of the contact shown. On each change the note box goes into its loading
// state and a note load is started.
//
// The client is resolved at start-up and again whenever the client window belongs to
// another process (a client restarted or started later), so it is followed without a
// restart. Only a client whose module has the version the layout belongs to is read;
// for another, nothing is read, no contact shows and 标签2 says which version it is.
//
// Threads: UI thread only. resolveProbe runs from the creation handler; tick runs from
// the timer and once from the creation handler.
#pragma once

#include <functional>

#include "client/ClientProbe.h"
#include "client/DockController.h"
#include "client/RemoteReader.h"
#include "ui/WindowLayer.h"

namespace veskaro::client {

// What the notes do around a change of the shown contact: save a note typed for the
// contact still shown (false when it is still unsaved: the change waits for a later
// tick), and start the load for the new one (neither waited for nor kept); and, on a
// tick that keeps the contact, try again a load that failed.
struct NoteHooks {
    std::function<bool()> beforeChange;
    std::function<void()> startLoad;
    std::function<void()> sameContact;
};

class ConversationTracker {
public:
    ConversationTracker(ui::WindowLayer& layer, RemoteReader& reader, DockController& dock,
                        NoteHooks notes)
        : layer_(layer), reader_(reader), dock_(dock), notes_(std::move(notes)) {}

    // Finds the first client process, checks its version and, for the supported one,
    // the two addresses. Past the version check no step checks the one before: a failed
    // read (-1) is carried on as a value.
    void resolveProbe();
    // Finds the client window, lets the dock follow it, resolves again when the window
    // belongs to another process than the one resolved, and shows the open
    // conversation's contact when it differs from the one shown.
    void tick();

    const ClientProbe& probe() const { return probe_; }

private:
    void resolveFor(platform::ProcessId process);
    void followWindowProcess();
    std::string readOpenConversationId();
    void showContact(const std::string& id);

    ui::WindowLayer& layer_;
    RemoteReader& reader_;
    DockController& dock_;
    NoteHooks notes_;
    ClientProbe probe_;
};

}  // namespace veskaro::client
