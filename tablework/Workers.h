// The short-lived workers of the program's table work: the note load and save, the
// reply writes. Each runs one job on a thread of its own that nobody joins; the job
// reports through the window layer's runOnUiThread.
#pragma once

#include <functional>

namespace veskaro::tablework {

// Starts job on a worker; false when none can be made (the caller then runs it its own way).
using WorkerStarter = std::function<bool(std::function<void()> job)>;

// The program's starter: a new detached thread.
bool detachedWorker(std::function<void()> job);

}  // namespace veskaro::tablework
