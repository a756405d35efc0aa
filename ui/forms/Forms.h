// The two windows of the assistant, as forms.
#pragma once

#include "ui/Form.h"

namespace veskaro::ui {

WindowForm mainWindowForm();
WindowForm replyEditorForm();

}  // namespace veskaro::ui
