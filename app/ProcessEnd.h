// Ending the process from the UI thread: between table sequences, never in the middle
// of a note load's.
#pragma once

#include "tables/TableRegistry.h"
#include "ui/WindowLayer.h"

namespace veskaro::app {

// Takes the tables' turn and keeps it (a worker waiting for it never starts its
// sequence), then exits with code; the exit cleanup runs. The process registry is never
// destroyed, so no destructor runs over the turn held here.
[[noreturn]] void endBetweenSequences(ui::WindowLayer& layer, tables::TableRegistry& tables,
                                      int code);

}  // namespace veskaro::app
