#include "tablework/Workers.h"

#include <system_error>
#include <thread>

namespace veskaro::tablework {

bool detachedWorker(std::function<void()> job) {
    try {
        std::thread(std::move(job)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace veskaro::tablework
