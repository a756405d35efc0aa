#include "tablework/TableTurn.h"

#include <chrono>
#include <thread>

namespace veskaro::tablework {

TableTurn takeTablesOnUiThread(ui::WindowLayer& layer, tables::TableRegistry& tables) {
    TableTurn turn(tables.sequences(), std::defer_lock);
    while (!turn.try_lock()) {
        layer.serviceWaitingThreads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return turn;
}

TableTurn takeTablesOnWorker(tables::TableRegistry& tables) {
    return TableTurn(tables.sequences());
}

TableTurn tryTakeTables(tables::TableRegistry& tables) {
    return TableTurn(tables.sequences(), std::try_to_lock);
}

}  // namespace veskaro::tablework
