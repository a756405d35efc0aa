#include "app/Form.h"

namespace veskaro::app {

const ControlForm* WindowForm::control(const std::string& wanted) const {
    for (const ControlForm& c : controls) {
        if (c.name == wanted) return &c;
    }
    return nullptr;
}

}  // namespace veskaro::app
