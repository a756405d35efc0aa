#include "LatencyFiles.h"

#include <thread>
#include <utility>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "tests/support/ForwardingFile.h"

namespace veskaro::bench {

namespace {

using platform::File;
using platform::FileError;
using platform::LockOutcome;

// Every call but error() makes a round trip: the reason of the last call is kept on the
// client.
class LatencyFile final : public test_support::ForwardingFile {
public:
    LatencyFile(LatencyFileSystem& share, std::unique_ptr<File> inner)
        : ForwardingFile(std::move(inner)), share_(share) {}

    int64_t readAt(uint64_t offset, void* data, size_t size) override {
        share_.roundTrip(FileCall::Read);
        return ForwardingFile::readAt(offset, data, size);
    }
    bool writeAt(uint64_t offset, const void* data, size_t size) override {
        share_.roundTrip(FileCall::Write);
        return ForwardingFile::writeAt(offset, data, size);
    }
    int64_t length() override {
        share_.roundTrip(FileCall::Length);
        return ForwardingFile::length();
    }
    bool truncate(uint64_t length) override {
        share_.roundTrip(FileCall::Truncate);
        return ForwardingFile::truncate(length);
    }
    LockOutcome lock(uint64_t offset, uint64_t length) override {
        share_.roundTrip(FileCall::Lock);
        return ForwardingFile::lock(offset, length);
    }
    bool unlock(uint64_t offset, uint64_t length) override {
        share_.roundTrip(FileCall::Unlock);
        return ForwardingFile::unlock(offset, length);
    }

private:
    LatencyFileSystem& share_;
};

}  // namespace

const char* fileCallName(FileCall kind) {
    static const char* const names[kFileCallKinds] = {"open",     "read", "write", "length",
                                                      "truncate", "lock", "unlock"};
    return names[size_t(kind)];
}

uint64_t FileCalls::total() const {
    uint64_t sum = 0;
    for (uint64_t n : byKind) sum += n;
    return sum;
}

FileCalls FileCalls::operator-(const FileCalls& earlier) const {
    FileCalls d;
    for (size_t i = 0; i < kFileCallKinds; ++i) d.byKind[i] = byKind[i] - earlier.byKind[i];
    return d;
}

void waitFor(std::chrono::nanoseconds delay) {
    if (delay.count() <= 0) return;
    const auto until = std::chrono::steady_clock::now() + delay;
    // Sleeps most of it, then spins the rest. A pure spin on a busy machine is the first
    // thread the scheduler preempts, for milliseconds; a sleeper wakes promptly, and the
    // timer slack of 1 ns keeps the kernel from adding its default 50 us to the sleep.
    constexpr std::chrono::microseconds kSpun{60};
    if (delay > kSpun) {
#ifdef __linux__
        thread_local const bool tightTimers = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
        (void)tightTimers;
#endif
        std::this_thread::sleep_for(delay - kSpun);
    }
    while (std::chrono::steady_clock::now() < until) {
    }
}

LatencyFileSystem::LatencyFileSystem(platform::FileSystem& inner, std::chrono::nanoseconds delay)
    : ForwardingFileSystem(inner), delayNs_(delay.count()) {}

FileCalls LatencyFileSystem::calls() const {
    FileCalls c;
    for (size_t i = 0; i < kFileCallKinds; ++i)
        c.byKind[i] = counts_[i].load(std::memory_order_relaxed);
    return c;
}

void LatencyFileSystem::roundTrip(FileCall kind) {
    counts_[size_t(kind)].fetch_add(1, std::memory_order_relaxed);
    waitFor(std::chrono::nanoseconds(delayNs_.load(std::memory_order_relaxed)));
}

std::unique_ptr<File> LatencyFileSystem::openExisting(std::string_view path, FileError& error) {
    roundTrip(FileCall::Open);
    return ForwardingFileSystem::openExisting(path, error);
}

std::unique_ptr<File> LatencyFileSystem::openForReading(std::string_view path, FileError& error) {
    roundTrip(FileCall::Open);
    return ForwardingFileSystem::openForReading(path, error);
}

std::unique_ptr<File> LatencyFileSystem::createNew(std::string_view path, FileError& error) {
    roundTrip(FileCall::Open);
    return ForwardingFileSystem::createNew(path, error);
}

std::unique_ptr<File> LatencyFileSystem::wrap(std::unique_ptr<File> file) {
    return std::make_unique<LatencyFile>(*this, std::move(file));
}

}  // namespace veskaro::bench
