// The reply list and its category filter.
#pragma once

#include <functional>
#include <string>

#include "app/WindowLayer.h"
#include "tables/TableRegistry.h"

namespace veskaro::replies {

struct ReplyList {
    // Opens the reply table beside the program under the alias "reply" and then fills the
    // list; when it cannot be opened, tells the operator in a message box and the list
    // stays empty. True when it is open.
    static bool openTable(app::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir, const std::function<void()>& fill);
};

}  // namespace veskaro::replies
