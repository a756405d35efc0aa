#include "app/ProcessEnd.h"

#include <cstdlib>

#include "app/TableTurn.h"

namespace veskaro::app {

void endBetweenSequences(WindowLayer& layer, tables::TableRegistry& tables, int code) {
    TableTurn turn = takeTablesOnUiThread(layer, tables);
    turn.release();  // held to the end
    std::exit(code);
}

}  // namespace veskaro::app
