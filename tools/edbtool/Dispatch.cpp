#include <array>
#include <string_view>

#include "tools/edbtool/Commands.h"

namespace veskaro::edbtool {

namespace {

struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const Invocation&);
};

constexpr std::array<Command, 12> kCommands = {{
    {"create", "edbtool create FILE NAME:KIND|NAME:text:WIDTH...", runCreate},
    {"init", "edbtool init DIR", runInit},
    {"info", "edbtool info FILE", runInfo},
    {"dump", "edbtool dump FILE", runDump},
    {"add", "edbtool add FILE [VALUE...]", runAdd},
    {"set", "edbtool set FILE INDEX NAME=VALUE...", runSet},
    {"delete", "edbtool delete FILE INDEX", runDelete},
    {"purge", "edbtool purge FILE", runPurge},
    {"find", "edbtool find FILE NAME VALUE", runFind},
    {"check", "edbtool check FILE", runCheck},
    {"import-replies", "edbtool import-replies FILE CSV", runImportReplies},
    {"export-replies", "edbtool export-replies FILE [CSV]", runExportReplies},
}};

void listUsage(std::ostream& to) {
    to << "usage:\n";
    for (const auto& command : kCommands) to << "  " << command.usage << '\n';
    to << "KIND: byte short int long float double bool datetime funcptr text bytes memo\n";
}

}  // namespace

int runTool(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    if (argv.size() < 2) {
        listUsage(err);
        return kExitUsage;
    }
    std::string_view name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        listUsage(out);
        return kExitOk;
    }
    for (const auto& command : kCommands) {
        if (command.name != name) continue;
        Invocation run{{argv.begin() + 2, argv.end()}, command.usage, out, err};
        return command.run(run);
    }
    err << "edbtool: unknown command \"" << name << "\"\n";
    listUsage(err);
    return kExitUsage;
}

}  // namespace veskaro::edbtool
