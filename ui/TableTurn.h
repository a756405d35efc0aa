// Whole table sequences, one thread at a time. The UI thread waits for its turn while
// carrying out the property operations of the thread that holds the tables (a note load
// reads a label for every record it looks at), so neither waits for the other.
#pragma once

#include <mutex>

#include "tables/TableRegistry.h"
#include "ui/WindowLayer.h"

namespace veskaro::ui {

using TableTurn = std::unique_lock<std::mutex>;

TableTurn takeTablesOnUiThread(WindowLayer& layer, tables::TableRegistry& tables);
TableTurn takeTablesOnWorker(tables::TableRegistry& tables);
// The turn when no other thread holds it; an unlocked turn otherwise. For the tick,
// which must never wait for a table sequence.
TableTurn tryTakeTables(tables::TableRegistry& tables);

}  // namespace veskaro::ui
