// The main window on the headless layer and a registry with one table open under its
// alias: what the note keeper and the reply list run against in the benchmarks.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "app/DataError.h"
#include "app/forms/Forms.h"
#include "app/forms/Names.h"
#include "app/headless/HeadlessWindowLayer.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableRegistry.h"

namespace veskaro::bench::ui {

struct Rig {
    Rig(platform::FileSystem& files, const std::string& table, const char* alias)
        : reg(files, platform::systemClock()), ok(reg.open(table, alias) == 1 && layer.load(app::mainWindowForm())) {}
    tables::TableRegistry reg;
    app::HeadlessWindowLayer layer;
    bool ok;
    std::vector<int> exits;
    app::ProcessEnder endProcess = [this](int code) { exits.push_back(code); };
};

inline std::string textOf(app::HeadlessWindowLayer& layer, const char* control, app::Property property) {
    app::Value v = layer.get(app::names::kMainWindow, control, property);
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

}  // namespace veskaro::bench::ui
