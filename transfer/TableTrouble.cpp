#include "transfer/TableTrouble.h"

namespace veskaro::transfer {

bool layerFailed() { return tables::lastFailure().code != tables::Failure::None; }

TableTrouble troubleAfterWait(uint32_t waitedMs) {
    const tables::Failure code = tables::lastFailure().code;
    TableTrouble trouble;
    trouble.code = code == tables::Failure::None ? tables::Failure::Unknown : code;
    if (code == tables::Failure::LockConflict) trouble.lockedForMs = waitedMs;
    return trouble;
}

}  // namespace veskaro::transfer
