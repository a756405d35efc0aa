// A table write off the UI thread (a reply's add, edit or delete). Its table sequence runs
// on a worker, whole under the tables' turn. When another process's lock refused it, the
// worker gives the turn back, pauses and runs the whole sequence again
// (tables::retryUntilDone), for up to locking::kSharedWriteRetryMs; then the outcome is
// reported on the UI thread. So a colleague's refresh that holds a run of records for a
// moment costs a short wait, not a failure, and the window and the tick stay live
// meanwhile.
//
// Threads: run on the UI thread. A try runs on the worker with the turn held and must not
// use the window layer: the UI thread may be waiting for that turn. The worker holds the
// turn only while a try runs, never while it pauses or reports, so the UI thread never
// waits for a worker that waits for it. The report runs on the UI thread.
#pragma once

#include <functional>

#include "platform/Clock.h"
#include "tables/LockRetry.h"
#include "tables/TableRegistry.h"
#include "tablework/Workers.h"
#include "ui/WindowLayer.h"

namespace veskaro::tablework {

class TableWrites {
public:
    TableWrites(ui::WindowLayer& layer, tables::TableRegistry& tables, platform::Clock& clock,
                WorkerStarter startWorker = detachedWorker)
        : layer_(layer), tables_(tables), clock_(clock), startWorker_(std::move(startWorker)) {}

    // Tries attempt on a worker until it is done or the retry time is up, then runs
    // report on the UI thread. When no worker can be made, tries once on the UI thread
    // and reports.
    void run(std::function<tables::Try()> attempt, std::function<void()> report);

private:
    void tryUntilDone(const std::function<tables::Try()>& attempt);

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    platform::Clock& clock_;
    WorkerStarter startWorker_;
};

}  // namespace veskaro::tablework
