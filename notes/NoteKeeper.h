// The contact notes: the note table, loading a contact's note and saving it.
#pragma once

#include <string>

#include "app/WindowLayer.h"
#include "tables/TableRegistry.h"

namespace veskaro::notes {

struct NoteKeeper {
    // Opens the note table beside the program under the alias "mark"; when it cannot be
    // opened, tells the operator in a message box. True when it is open.
    static bool openTable(app::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir);
};

}  // namespace veskaro::notes
