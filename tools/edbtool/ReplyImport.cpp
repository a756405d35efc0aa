/*
 * Passes each import step to the shared import and turns the trouble it returns into a reported
 * message and an exit code.
 */
#include "tools/edbtool/ReplyImport.h"

#include "tools/edbtool/TableAccess.h"

namespace veskaro::edbtool {

int ReplyImport::open(std::string_view utf8Path) {
    auto path = run_.pathArg(utf8Path, "file name");
    if (!path) return kExitUsage;
    const transfer::TableTrouble trouble = import_.open(*path);
    return trouble.failed() ? reportTrouble(run_, trouble) : kExitOk;
}

int ReplyImport::add(const std::vector<CsvReply>& replies) {
    const transfer::TableTrouble trouble = import_.add(replies);
    if (!trouble.failed()) return kExitOk;
    const int code = reportTrouble(run_, trouble);
    // Follows the reported failure with the progress made, for example "added 3 of 10 replies".
    run_.err << "added " << import_.added() << " of " << import_.toAdd() << " replies\n";
    return code;
}

}  // namespace veskaro::edbtool
