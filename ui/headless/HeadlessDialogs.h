// What the program shows modally on the headless layer and a test answers: message
// boxes, yes/no questions, file dialogs (open, save, folder) and pop-up menus. Each is recorded, then
// the test's hook for its kind runs while it is open; without one, the operator closes
// it at once (No, cancel, no item chosen).
//
// Threads: any thread. One mutex guards the records and the hooks; a hook runs without
// it, so it may read the records or open another dialog.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/WindowLayer.h"

namespace veskaro::ui {

struct ShownMessageBox {
    std::string text;
    std::string title;
};

struct ShownFileDialog {
    enum class Kind { Open, Save, Folder };
    std::string window;
    OpenFileFilter filter;  // Open and Save
    Kind kind = Kind::Open;
    std::string defaultName;  // Save
};

struct ShownMenu {
    std::string window, menu;
    int32_t dx = 0, dy = 0;
};

class HeadlessDialogs {
public:
    void messageBox(std::string_view text, std::string_view title);
    // True when the hook answered Yes.
    bool askYesNo(std::string_view text, std::string_view title);
    // The hook's file, or nullopt when it cancelled.
    std::optional<std::string> chooseFileToOpen(std::string_view window,
                                                const OpenFileFilter& filter);
    std::optional<std::string> chooseFileToSave(std::string_view window,
                                                const OpenFileFilter& filter,
                                                std::string_view defaultName);
    std::optional<std::string> chooseFolder(std::string_view window);
    // Returns once the hook, which may choose an item, has run.
    void popupMenu(std::string_view window, std::string_view menu, int32_t dx, int32_t dy);

    // Those shown, oldest first, and the hook for those to come.
    std::vector<ShownMessageBox> messageBoxes() const;
    void whileMessageBoxOpen(std::function<void(const ShownMessageBox&)> hook);
    std::vector<ShownMessageBox> questions() const;
    void answerQuestions(std::function<bool(const ShownMessageBox&)> answer);
    std::vector<ShownFileDialog> fileDialogs() const;
    void answerFileDialogs(
        std::function<std::optional<std::string>(const ShownFileDialog&)> answer);
    std::vector<ShownMenu> shownMenus() const;
    void whileMenuOpen(std::function<void(const ShownMenu&)> hook);

private:
    // One kind of dialog: those shown and the hook that answers one.
    template <class Shown, class Answer>
    struct Kind {
        std::vector<Shown> shown;
        std::function<Answer(const Shown&)> hook;
    };
    std::optional<std::string> chooseFile(const ShownFileDialog& dialog);
    // Records the dialog and gives the hook to run while it is open.
    template <class Shown, class Answer>
    std::function<Answer(const Shown&)> open(Kind<Shown, Answer>& kind, const Shown& shown);
    template <class Shown, class Answer>
    std::vector<Shown> shown(const Kind<Shown, Answer>& kind) const;
    template <class Shown, class Answer>
    void answerWith(Kind<Shown, Answer>& kind, std::function<Answer(const Shown&)> hook);

    mutable std::mutex mutex_;
    Kind<ShownMessageBox, void> boxes_;
    Kind<ShownMessageBox, bool> questions_;
    Kind<ShownFileDialog, std::optional<std::string>> files_;
    Kind<ShownMenu, void> menus_;
};

}  // namespace veskaro::ui
