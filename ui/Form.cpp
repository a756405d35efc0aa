#include "ui/Form.h"

namespace veskaro::ui {

const ControlForm* WindowForm::control(const std::string& wanted) const {
    for (const ControlForm& c : controls) {
        if (c.name == wanted) return &c;
    }
    return nullptr;
}

ControlForm& add(WindowForm& form, std::string name, ControlKind kind, int32_t left, int32_t top,
                 int32_t width, int32_t height, std::string text) {
    ControlForm& c = form.controls.emplace_back();
    c.name = std::move(name);
    c.kind = kind;
    c.left = left, c.top = top, c.width = width, c.height = height;
    c.text = std::move(text);
    return c;
}

}  // namespace veskaro::ui
