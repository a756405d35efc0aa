// The headless layer's selection in edit boxes: where the operator put it, and text put
// in its place, as EM_REPLACESEL does.
#include <algorithm>

#include "ui/headless/HeadlessText.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {

namespace {

bool isEditBox(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::RichEditBox;
}

}  // namespace

void HeadlessWindowLayer::select(std::string_view window, std::string_view control, size_t start,
                                 size_t end) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
    if (!c || !isEditBox(c->form.kind)) return;
    const size_t count = characterCount(c->text);
    c->selStart = std::min(std::min(start, end), count);
    c->selEnd = std::min(std::max(start, end), count);
    c->wholeTextSelected = false;
}

std::pair<size_t, size_t> HeadlessWindowLayer::selection(std::string_view window,
                                                         std::string_view control) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessControl* c = store_.findControl(window, control);
    if (!c) return {0, 0};
    return {c->selStart, c->selEnd};
}

std::pair<int32_t, int32_t> HeadlessWindowLayer::textSelection(std::string_view window,
                                                               std::string_view control) {
    const auto [start, end] = selection(window, control);
    return {int32_t(start), int32_t(end)};
}

void HeadlessWindowLayer::selectText(std::string_view window, std::string_view control,
                                     int32_t start, int32_t end) {
    select(window, control, size_t(std::max(start, 0)), size_t(std::max(end, 0)));
}

void HeadlessWindowLayer::replaceSelection(std::string_view window, std::string_view control,
                                           std::string_view text) {
    ui_.run([&] {
        bool changed = false;
        {
            std::lock_guard lock(store_.mutex());
            HeadlessControl* c = store_.findControl(window, control);
            if (!c || !isEditBox(c->form.kind)) return;
            const size_t count = characterCount(c->text);
            const size_t start = std::min(c->selStart, count);
            const size_t end = std::clamp(c->selEnd, start, count);
            std::string_view put = text;
            if (c->form.maxChars > 0) {
                const size_t kept = count - (end - start);
                const size_t limit = size_t(c->form.maxChars);
                put = firstCharacters(text, kept >= limit ? 0 : limit - kept);
            }
            const size_t from = firstCharacters(c->text, start).size();
            const size_t to = firstCharacters(c->text, end).size();
            changed = to > from || !put.empty();
            c->text.replace(from, to - from, put);
            c->selStart = c->selEnd = start + characterCount(put);
            c->wholeTextSelected = false;
        }
        if (changed) input_.raiseTextChanged(window, control);
    });
}

}  // namespace veskaro::ui
