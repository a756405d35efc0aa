// Whole table sequences, one thread at a time. The UI thread waits for its turn while
// carrying out the property operations of other threads, so that a worker that needs
// the window while it holds the tables never waits for it. The note load needs nothing
// of the window until it has let the tables go.
#pragma once

#include <mutex>

#include "tables/TableRegistry.h"
#include "ui/WindowLayer.h"

namespace veskaro::tablework {

using TableTurn = std::unique_lock<std::mutex>;

TableTurn takeTablesOnUiThread(ui::WindowLayer& layer, tables::TableRegistry& tables);
TableTurn takeTablesOnWorker(tables::TableRegistry& tables);
// The turn when no other thread holds it; an unlocked turn otherwise. For the tick,
// which must never wait for a table sequence.
TableTurn tryTakeTables(tables::TableRegistry& tables);

}  // namespace veskaro::tablework
