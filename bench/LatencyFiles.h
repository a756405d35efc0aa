// A file system for the benchmarks that stands for a table folder on a network share:
// every call on a file, and every open, waits a fixed round trip before it goes to the
// real file, and each is counted by kind. With no delay it only counts, which gives the
// file calls an operation makes.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/File.h"
#include "tests/support/ForwardingFileSystem.h"

namespace veskaro::bench {

enum class FileCall { Open, Read, Write, Length, Truncate, Lock, Unlock };
inline constexpr size_t kFileCallKinds = 7;
const char* fileCallName(FileCall kind);

// Calls made, by kind.
struct FileCalls {
    std::array<uint64_t, kFileCallKinds> byKind{};
    uint64_t of(FileCall kind) const { return byKind[size_t(kind)]; }
    uint64_t total() const;
    FileCalls operator-(const FileCalls& earlier) const;
};

// A LAN share's round trip.
inline constexpr std::chrono::microseconds kShareRoundTrip{200};

// Waits that long to a few microseconds: a plain sleep of a fraction of a millisecond
// oversleeps, so the end is spun on the steady clock.
void waitFor(std::chrono::nanoseconds delay);

// Waits and counts only the opens and the calls on files: no benchmarked operation
// replaces, renames or removes a file or makes a directory, and path arithmetic stays on
// this machine.
class LatencyFileSystem final : public test_support::ForwardingFileSystem {
public:
    explicit LatencyFileSystem(platform::FileSystem& inner,
                               std::chrono::nanoseconds delay = std::chrono::nanoseconds(0));

    // Changes the delay of every file, open or opened later; setup runs without one.
    void setDelay(std::chrono::nanoseconds delay) {
        delayNs_.store(delay.count(), std::memory_order_relaxed);
    }
    std::chrono::nanoseconds delay() const {
        return std::chrono::nanoseconds(delayNs_.load(std::memory_order_relaxed));
    }
    FileCalls calls() const;

    std::unique_ptr<platform::File> openExisting(std::string_view path,
                                                 platform::FileError& error) override;
    std::unique_ptr<platform::File> openForReading(std::string_view path,
                                                   platform::FileError& error) override;
    std::unique_ptr<platform::File> createNew(std::string_view path,
                                              platform::FileError& error) override;

    // One call of that kind: counted, then the round trip.
    void roundTrip(FileCall kind);

private:
    std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file) override;

    std::atomic<int64_t> delayNs_;
    // Atomic because the note load may run on a worker thread.
    std::array<std::atomic<uint64_t>, kFileCallKinds> counts_{};
};

}  // namespace veskaro::bench
