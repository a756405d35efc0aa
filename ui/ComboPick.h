// When a drop-down combo box's notifications make a pick: the operator chose an entry in
// the open list, by Enter or a click. Moving the selection with the arrow keys, in the
// open list or in the closed box, changes the edit field but picks nothing; the list
// would otherwise be refilled at every key. Apart from Win32 so the rule runs natively.
#pragma once

namespace veskaro::ui {

enum class ComboNote { DropDown, SelChange, SelEndOk, SelEndCancel, CloseUp };

class ComboPick {
public:
    // Takes the combo box's notifications in the order they come; true for the one that
    // completes a pick, at most once for each opening of the list. A confirmed selection
    // picks; a close that is neither confirmed nor cancelled picks when the selection
    // moved while the list was open (the platform leaves the order of the close and the
    // selection's notifications open).
    bool note(ComboNote note);

private:
    bool open_ = false;
    bool moved_ = false;
    bool cancelled_ = false;
    bool picked_ = false;
};

}  // namespace veskaro::ui
