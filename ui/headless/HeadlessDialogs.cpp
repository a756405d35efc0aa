#include "ui/headless/HeadlessDialogs.h"

namespace veskaro::ui {

template <class Shown, class Answer>
std::function<Answer(const Shown&)> HeadlessDialogs::open(Kind<Shown, Answer>& kind,
                                                          const Shown& shown) {
    std::lock_guard lock(mutex_);
    kind.shown.push_back(shown);
    return kind.hook;
}

template <class Shown, class Answer>
std::vector<Shown> HeadlessDialogs::shown(const Kind<Shown, Answer>& kind) const {
    std::lock_guard lock(mutex_);
    return kind.shown;
}

template <class Shown, class Answer>
void HeadlessDialogs::answerWith(Kind<Shown, Answer>& kind,
                                 std::function<Answer(const Shown&)> hook) {
    std::lock_guard lock(mutex_);
    kind.hook = std::move(hook);
}

void HeadlessDialogs::messageBox(std::string_view text, std::string_view title) {
    const ShownMessageBox box{std::string(text), std::string(title)};
    if (auto hook = open(boxes_, box)) hook(box);
}

bool HeadlessDialogs::askYesNo(std::string_view text, std::string_view title) {
    const ShownMessageBox question{std::string(text), std::string(title)};
    auto answer = open(questions_, question);
    return answer && answer(question);
}

std::optional<std::string> HeadlessDialogs::chooseFile(const ShownFileDialog& dialog) {
    auto answer = open(files_, dialog);
    if (!answer) return std::nullopt;
    return answer(dialog);
}

std::optional<std::string> HeadlessDialogs::chooseFileToOpen(std::string_view window,
                                                             const OpenFileFilter& filter) {
    return chooseFile({std::string(window), filter, ShownFileDialog::Kind::Open, {}});
}

std::optional<std::string> HeadlessDialogs::chooseFileToSave(std::string_view window,
                                                             const OpenFileFilter& filter,
                                                             std::string_view defaultName) {
    return chooseFile(
        {std::string(window), filter, ShownFileDialog::Kind::Save, std::string(defaultName)});
}

std::optional<std::string> HeadlessDialogs::chooseFolder(std::string_view window) {
    return chooseFile({std::string(window), {}, ShownFileDialog::Kind::Folder, {}});
}

void HeadlessDialogs::popupMenu(std::string_view window, std::string_view menu, int32_t dx,
                                int32_t dy) {
    const ShownMenu shownMenu{std::string(window), std::string(menu), dx, dy};
    if (auto hook = open(menus_, shownMenu)) hook(shownMenu);
}

std::vector<ShownMessageBox> HeadlessDialogs::messageBoxes() const { return shown(boxes_); }

void HeadlessDialogs::whileMessageBoxOpen(std::function<void(const ShownMessageBox&)> hook) {
    answerWith(boxes_, std::move(hook));
}

std::vector<ShownMessageBox> HeadlessDialogs::questions() const { return shown(questions_); }

void HeadlessDialogs::answerQuestions(std::function<bool(const ShownMessageBox&)> answer) {
    answerWith(questions_, std::move(answer));
}

std::vector<ShownFileDialog> HeadlessDialogs::fileDialogs() const { return shown(files_); }

void HeadlessDialogs::answerFileDialogs(
    std::function<std::optional<std::string>(const ShownFileDialog&)> answer) {
    answerWith(files_, std::move(answer));
}

std::vector<ShownMenu> HeadlessDialogs::shownMenus() const { return shown(menus_); }

void HeadlessDialogs::whileMenuOpen(std::function<void(const ShownMenu&)> hook) {
    answerWith(menus_, std::move(hook));
}

}  // namespace veskaro::ui
