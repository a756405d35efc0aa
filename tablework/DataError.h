// A value read from a table whose kind the schema does not allow (a text where a
// number belongs, or the reverse) ends the program: the operator is told, then the
// process ends with -1. Tables that follow the schema never cause it.
#pragma once

#include "ui/ProcessEnder.h"
#include "ui/WindowLayer.h"

namespace veskaro::tablework {

// UI thread.
void endWithWrongKind(ui::WindowLayer& layer, const ui::ProcessEnder& endProcess);

}  // namespace veskaro::tablework
