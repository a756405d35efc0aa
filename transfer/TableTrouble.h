// Why a step of the import, the export or the backup on a table failed, kept as a value
// so the table tool and the program each tell it in their own words; and how such a step
// is run.
#pragma once

#include <cstdint>
#include <functional>

#include "tables/Failure.h"

namespace veskaro::transfer {

struct TableTrouble {
    // The layer's reason; None when the step went well.
    tables::Failure code = tables::Failure::None;
    // The wait another process's lock outlasted; 0 when the failure was no lock conflict.
    uint32_t lockedForMs = 0;
    // The table has no reply fields (ReplyFields.h); code is None then.
    bool notAReplyTable = false;

    bool failed() const { return code != tables::Failure::None || notAReplyTable; }
};

// Whether this thread's latest table operation failed; the layer sets or clears the
// reason at every call, so this also covers calls whose result cannot show a failure.
bool layerFailed();

// This thread's latest table failure, met after waiting up to waitedMs: its reason (Unknown
// when it gave none, so a failure never reads as success), with waitedMs when another
// process's lock refused it.
TableTrouble troubleAfterWait(uint32_t waitedMs);

// Runs one try of a table step and gives its result. The table tool runs it as it is;
// the program takes the tables' turn and selects the reply table first, so that the
// waits between tries hold nothing.
using TableStep = std::function<bool(const std::function<bool()>& attempt)>;

}  // namespace veskaro::transfer
