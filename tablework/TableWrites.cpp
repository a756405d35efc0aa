#include "tablework/TableWrites.h"

#include "tables/LockProtocol.h"
#include "tablework/TableTurn.h"

namespace veskaro::tablework {

void TableWrites::run(std::function<tables::Try()> attempt, std::function<void()> report) {
    const bool started = startWorker_([this, attempt, report] {
        tryUntilDone(attempt);
        layer_.runOnUiThread(report);
    });
    if (started) return;
    // No worker: one try, as any other sequence of the UI thread, and no wait.
    {
        TableTurn turn = takeTablesOnUiThread(layer_, tables_);
        attempt();
    }
    report();
}

void TableWrites::tryUntilDone(const std::function<tables::Try()>& attempt) {
    tables::retryUntilDone(clock_, tables::locking::kSharedWriteRetryMs, [&] {
        TableTurn turn = takeTablesOnWorker(tables_);
        return attempt();
    });
}

}  // namespace veskaro::tablework
