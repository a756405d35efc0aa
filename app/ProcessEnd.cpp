#include "app/ProcessEnd.h"

#include <cstdlib>

#include "tablework/TableTurn.h"

namespace veskaro::app {

void endBetweenSequences(ui::WindowLayer& layer, tables::TableRegistry& tables, int code) {
    tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer, tables);
    turn.release();  // held to the end
    std::exit(code);
}

}  // namespace veskaro::app
