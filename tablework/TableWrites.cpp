#include "tablework/TableWrites.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "tablework/TableTurn.h"

namespace veskaro::tablework {

bool detachedWorker(std::function<void()> job) {
    try {
        std::thread(std::move(job)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

Try againWhenLocked() {
    return tables::isLockRefusal(tables::lastFailure().code) ? Try::Again : Try::Done;
}

void TableWrites::run(std::function<Try()> attempt, std::function<void()> report) {
    const bool started = startWorker_([this, attempt, report] {
        tryUntilDone(attempt);
        layer_.runOnUiThread(report);
    });
    if (started) return;
    // No worker: one try, as any other sequence of the UI thread, and no wait.
    {
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
        attempt();
    }
    report();
}

void TableWrites::tryUntilDone(const std::function<Try()>& attempt) {
    using tables::locking::kSharedWriteRetryMs;
    const uint32_t started = clock_.tickMs();
    for (;;) {
        Try outcome;
        {
            tablework::TableTurn turn = tablework::takeTablesOnWorker(tables_);
            outcome = attempt();
        }
        if (outcome == Try::Done) return;
        const uint32_t spent = clock_.tickMs() - started;
        if (spent >= kSharedWriteRetryMs) return;
        // The last pause ends with the retry time, so the wait never runs over it.
        clock_.sleepMs(
            std::min(tables::locking::retryPauseMs(clock_.tickMs()), kSharedWriteRetryMs - spent));
    }
}

}  // namespace veskaro::tablework
