#include "app/ProcessEnd.h"

#include <cstdlib>

#include "ui/TableTurn.h"

namespace veskaro::app {

void endBetweenSequences(ui::WindowLayer& layer, tables::TableRegistry& tables, int code) {
    ui::TableTurn turn = ui::takeTablesOnUiThread(layer, tables);
    turn.release();  // held to the end
    std::exit(code);
}

}  // namespace veskaro::app
