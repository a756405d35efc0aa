// What the notes do around a change of the shown contact, as the tracker calls them.
//
// Threads: UI thread (the tracker's tick calls them).
#pragma once

#include <functional>

namespace veskaro::client {

// The notes' answer before the shown contact changes.
enum class BeforeChange {
    Change,  // nothing typed is unsaved: show the new contact
    Wait,    // a save of the shown contact's note is under way: ask again at the next tick
    Hold,    // the shown contact's note could not be saved: keep the contact, and say so
};

// beforeChange: saves a note typed for the contact still shown, and answers whether the
// change may go on. startLoad: starts the load for the new contact (neither waited for
// nor kept). sameContact: on a tick that keeps the contact, tries again a load or a save
// that failed. None of them waits for the tables.
struct NoteHooks {
    std::function<BeforeChange()> beforeChange;
    std::function<void()> startLoad;
    std::function<void()> sameContact;
};

}  // namespace veskaro::client
