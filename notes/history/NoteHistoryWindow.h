// The window 备注历史, opened from the note box's context menu 便签: the kept versions of
// the shown contact's note, newest first, with who saved each and when, and the chosen
// one's whole text. 恢复 asks first, then hands that text to the note keeper, which saves
// it as a new version; 关闭 and Esc close the window. It reads and restores through the
// callbacks it is given, so it holds no table of its own.
//
// Threads: UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notes/history/NoteVersion.h"
#include "ui/WindowLayer.h"

namespace veskaro::notes {

// What became of a restore.
enum class RestoreOutcome {
    Started,         // the note keeper took the text as a new save
    ContactChanged,  // the contact shown is no longer the window's: nothing restored
    Unsaved,         // the note box holds typed text not yet saved: nothing restored
};

class NoteHistoryWindow {
public:
    // The contact's versions, newest first (versionsOf); nullopt when they could not be read.
    using ReadVersions =
        std::function<std::optional<std::vector<NoteVersion>>(const std::string& contact)>;
    using Restore =
        std::function<RestoreOutcome(const std::string& contact, const std::string& text)>;

    // openForShownContact: 备注历史… chosen, for the contact the main window shows (open).
    NoteHistoryWindow(ui::WindowLayer& layer, ReadVersions readVersions, Restore restore,
                      std::function<void()> openForShownContact)
        : layer_(layer),
          readVersions_(std::move(readVersions)),
          restore_(std::move(restore)),
          openForShownContact_(std::move(openForShownContact)) {}

    // The note box's right click pops up 便签 at the cursor; 备注历史…, the list's clicks and
    // the window's buttons.
    void bindEvents();
    // Opens the window for the contact, or brings the open one to the front filled anew:
    // the newest version selected and its text shown. Versions that cannot be read are
    // told in a message box, and the window is left closed.
    void open(const std::string& contact, const std::string& nickname);

private:
    // The selected row's version in the text box; 恢复 only while one is shown.
    void showSelected();
    void restoreShown();

    ui::WindowLayer& layer_;
    ReadVersions readVersions_;
    Restore restore_;
    std::function<void()> openForShownContact_;
    std::string contact_;
    std::vector<NoteVersion> versions_;
    int32_t shown_ = -1;  // the version in the text box, by its index in versions_
};

}  // namespace veskaro::notes
