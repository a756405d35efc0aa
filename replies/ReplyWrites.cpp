#include "replies/ReplyWrites.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "ui/TableTurn.h"

namespace veskaro::replies {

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

void ReplyWrites::run(std::function<Try()> attempt, std::function<void()> report) {
    const bool started = startWorker_([this, attempt, report] {
        tryUntilDone(attempt);
        layer_.runOnUiThread(report);
    });
    if (started) return;
    // No worker: one try, as any other sequence of the UI thread, and no wait.
    {
        ui::TableTurn turn = ui::takeTablesOnUiThread(layer_, tables_);
        attempt();
    }
    report();
}

void ReplyWrites::tryUntilDone(const std::function<Try()>& attempt) {
    using tables::locking::kSharedWriteRetryMs;
    const uint32_t started = clock_.tickMs();
    for (;;) {
        Try outcome;
        {
            ui::TableTurn turn = ui::takeTablesOnWorker(tables_);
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

}  // namespace veskaro::replies
