// `edbtool import-replies` on a reply table other processes may be using: the shared
// import (transfer/ReplyImport.h), its failures reported on the run's error stream.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "tables/TableRegistry.h"
#include "tools/edbtool/Invocation.h"
#include "transfer/ReplyImport.h"

namespace veskaro::edbtool {

using transfer::CsvReply;

// Both calls return the exit code, after reporting a failure.
class ReplyImport {
public:
    ReplyImport(const Invocation& run, tables::TableRegistry& tables, platform::Clock& clock)
        : run_(run), import_(tables, clock) {}

    // Opens the reply table at a UTF-8 path and notes what is stored (ReplyImport::open).
    int open(std::string_view utf8Path);
    // Adds the replies (ReplyImport::add); one that fails ends the import with
    // "added i of n replies", n not counting skips.
    int add(const std::vector<CsvReply>& replies);
    // How many replies the adds so far skipped.
    size_t skipped() const { return import_.skipped(); }

private:
    const Invocation& run_;
    transfer::ReplyImport import_;
};

}  // namespace veskaro::edbtool
