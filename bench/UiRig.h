// The main window on the headless layer and a registry with one table open under its
// alias: what the note keeper and the reply list run against in the benchmarks.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableRegistry.h"
#include "tablework/DataError.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::bench::uirig {

struct Rig {
    Rig(platform::FileSystem& files, const std::string& table, const char* alias)
        : reg(files, platform::systemClock()),
          ok(reg.open(table, alias) == 1 && layer.load(ui::mainWindowForm())) {}
    tables::TableRegistry reg;
    ui::HeadlessWindowLayer layer;
    bool ok;
    std::vector<int> exits;
    ui::ProcessEnder endProcess = [this](int code) { exits.push_back(code); };
};

inline std::string textOf(ui::HeadlessWindowLayer& layer, const char* control,
                          ui::Property property) {
    return layer.text(ui::names::kMainWindow, control, property);
}

}  // namespace veskaro::bench::uirig
