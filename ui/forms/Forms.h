// The windows of the assistant, as forms.
#pragma once

#include "ui/Form.h"

namespace veskaro::ui {

WindowForm mainWindowForm();
WindowForm replyEditorForm();
WindowForm settingsForm();
WindowForm noteHistoryForm();

}  // namespace veskaro::ui
