#include "app/TableTurn.h"

#include <chrono>

namespace veskaro::app {

TableTurn takeTablesOnUiThread(WindowLayer& layer, tables::TableRegistry& tables) {
    TableTurn turn(tables.sequences(), std::defer_lock);
    while (!turn.try_lock_for(std::chrono::milliseconds(1))) layer.serviceWaitingThreads();
    return turn;
}

TableTurn takeTablesOnWorker(tables::TableRegistry& tables) { return TableTurn(tables.sequences()); }

}  // namespace veskaro::app
