// The reply editor window: adding a canned reply or changing one.
#pragma once

#include "app/WindowLayer.h"

namespace veskaro::replies {

struct ReplyEditor {
    // 新增: clears the reply list's selection, then opens the editor window (or, when it is
    // open, brings it to the front with its boxes as they are).
    static void openForAdd(app::WindowLayer& layer);
};

}  // namespace veskaro::replies
