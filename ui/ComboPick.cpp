#include "ui/ComboPick.h"

namespace veskaro::ui {

bool ComboPick::note(ComboNote note) {
    switch (note) {
        case ComboNote::DropDown:
            open_ = true;
            moved_ = cancelled_ = picked_ = false;
            return false;
        case ComboNote::SelChange:
            // In the closed box an arrow key moves the selection: no pick.
            if (open_) moved_ = true;
            return false;
        case ComboNote::SelEndOk:
            // The closed box confirms every arrow move too.
            if (!open_ || picked_) return false;
            picked_ = true;
            return true;
        case ComboNote::SelEndCancel:
            if (open_) cancelled_ = true;
            return false;
        case ComboNote::CloseUp:
            if (!open_) return false;
            open_ = false;
            if (picked_ || cancelled_ || !moved_) return false;
            picked_ = true;
            return true;
    }
    return false;
}

}  // namespace veskaro::ui
