// Follows which conversation is open in the client by reading its memory, and shows
// that contact in the main window. The caption of the hidden label 微信用户WXID is the
// only record of the contact shown. On each change the note box goes into its loading
// state and a note load is started.
//
// The client is resolved at start-up and again whenever the client window belongs to
// another process (a client restarted or started later), so it is followed without a
// restart. Only a client whose module has the version the layout belongs to is read;
// for another, nothing is read, no contact shows and 标签2 says which version it is.
// A client whose window was found and is gone is forgotten: its process is no longer
// read, as another process may get its id.
//
// A note that could not be saved keeps its contact shown. While the client shows
// another conversation meanwhile, 微信用户昵称 says so in red, so that nobody takes the
// note for the conversation open in the client.
//
// Threads: UI thread only. resolveProbe runs from the creation handler; tick runs from
// the timer and once from the creation handler.
#pragma once

#include <optional>
#include <string>

#include "client/ClientConversation.h"
#include "client/ClientProbe.h"
#include "client/ClientWindow.h"
#include "client/DockController.h"
#include "client/NoteHooks.h"
#include "client/RemoteReader.h"
#include "ui/WindowLayer.h"

namespace veskaro::client {

class ConversationTracker {
public:
    ConversationTracker(ui::WindowLayer& layer, RemoteReader& reader, ClientWindow& client,
                        DockController& dock, NoteHooks notes)
        : layer_(layer), reader_(reader), client_(client), dock_(dock), notes_(std::move(notes)) {}

    // Finds the first client process, checks its version and, for the supported one,
    // the two addresses. Past the version check no step checks the one before: a failed
    // read (-1) is carried on as a value.
    void resolveProbe();
    // Finds the client window, lets the dock follow it, resolves again when the window
    // belongs to another process than the one resolved, and shows the open
    // conversation's contact when it differs from the one shown.
    void tick();

    // The nickname of the conversation open in the client now, read from its memory as
    // UTF-16 (what CP936 lacks kept whole); empty when no contact is open or the client
    // is not read. For a paste, which must greet the contact it lands with, whatever
    // the labels show.
    std::u16string nicknameNow();
    // The client window found now, its process, and the WXID of the conversation open in
    // it read from its memory now (empty when the process is not the one resolved and
    // read). For a paste, which must land in the conversation it was clicked for.
    ClientConversation conversationNow();

    const ClientProbe& probe() const { return probe_; }

    // The followed client's place among several costs a rectangle of each: it is looked
    // at when the clients or the one followed change, and else every this many ticks (a
    // window moved past another).
    static constexpr int kPlaceEveryTicks = 4;

private:
    void resolveFor(platform::ProcessId process);
    // 标签2: the build read, and with several clients which one is followed.
    void showVersion();
    void showFollowedClient();
    void followWindowProcess();
    std::string readOpenConversationId();
    void showContact(const std::string& id);
    // The held contact's nickname with （备注未保存）, in red; and back to the nickname.
    void showHeld();
    void endHeld();

    ui::WindowLayer& layer_;
    RemoteReader& reader_;
    ClientWindow& client_;
    DockController& dock_;
    NoteHooks notes_;
    ClientProbe probe_;
    std::optional<std::string> heldNickname_;   // while the held form shows
    std::string followed_;                      // what 标签2 says of the clients followed
    size_t placeCount_ = 0;                     // the clients and the one followed when
    platform::WindowHandle placeFollowed_ = 0;  // the place was last looked at
    int ticksSincePlace_ = 0;
};

}  // namespace veskaro::client
