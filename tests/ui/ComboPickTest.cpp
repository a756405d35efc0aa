#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ComboPick.h"

namespace veskaro::ui {
namespace {

using N = ComboNote;

struct Sequence {
    std::string what;
    std::vector<N> notes;
    std::vector<size_t> picksAt;  // indexes into notes
};

std::vector<size_t> picksOf(const std::vector<N>& notes) {
    ComboPick pick;
    std::vector<size_t> at;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (pick.note(notes[i])) at.push_back(i);
    }
    return at;
}

TEST(ComboPick, Note_PicksOncePerChosenEntry_NotOnArrowMoves) {
    const std::vector<Sequence> sequences = {
        {"three moves in the open list, then Enter",
         {N::DropDown, N::SelChange, N::SelChange, N::SelChange, N::SelEndOk, N::CloseUp},
         {4}},
        {"a click on an entry", {N::DropDown, N::SelEndOk, N::CloseUp, N::SelChange}, {1}},
        {"three moves in the open list, still open",
         {N::DropDown, N::SelChange, N::SelChange, N::SelChange},
         {}},
        {"arrow moves in the closed box, each confirmed",
         {N::SelEndOk, N::SelChange, N::SelEndOk, N::SelChange},
         {}},
        {"arrow moves in the closed box after a pick",
         {N::DropDown, N::SelEndOk, N::CloseUp, N::SelEndOk, N::SelChange},
         {1}},
        {"moves, then Esc", {N::DropDown, N::SelChange, N::SelEndCancel, N::CloseUp}, {}},
        {"moves, then a close neither confirmed nor cancelled",
         {N::DropDown, N::SelChange, N::CloseUp},
         {2}},
        {"opened and closed without a move", {N::DropDown, N::CloseUp}, {}},
        {"confirmed after moves, the close picks no more",
         {N::DropDown, N::SelChange, N::SelEndOk, N::SelEndOk, N::CloseUp},
         {2}},
        {"two openings, each ended with Enter",
         {N::DropDown, N::SelChange, N::SelEndOk, N::CloseUp, N::DropDown, N::SelChange,
          N::SelEndOk, N::CloseUp},
         {2, 6}},
        {"a cancelled opening, then a picked one",
         {N::DropDown, N::SelChange, N::SelEndCancel, N::CloseUp, N::DropDown, N::SelEndOk,
          N::CloseUp},
         {5}},
    };
    for (const Sequence& s : sequences) {
        EXPECT_EQ(picksOf(s.notes), s.picksAt) << s.what;
    }
}

}  // namespace
}  // namespace veskaro::ui
