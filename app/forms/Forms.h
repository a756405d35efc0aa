// The two windows of the assistant, as forms.
#pragma once

#include "app/Form.h"

namespace veskaro::app {

WindowForm mainWindowForm();
WindowForm replyEditorForm();

}  // namespace veskaro::app
