// A Clipboard for tests: formats with their bytes, a sequence number that moves on each
// change, opens that fail on demand, and entries in a desktop's log ("clipboard save",
// "clipboard put TEXT", "clipboard restore") so that tests see the order of a paste.
#pragma once

#include <mutex>

#include "platform/Clipboard.h"
#include "platform/sim/SimDesktop.h"

namespace veskaro::platform {

class SimClipboard final : public Clipboard {
public:
    explicit SimClipboard(SimDesktop* log = nullptr) : log_(log) {}

    std::optional<ClipboardContents> save() override;
    bool putText(std::string_view cp936) override;
    uint32_t sequenceNumber() override;
    bool restore(const ClipboardContents& contents) override;

    // What another program does: puts its own contents there.
    void copy(ClipboardContents contents);
    ClipboardContents contents() const;
    // The Unicode text on the clipboard, as CP936; nullopt without one.
    std::optional<std::string> text() const;
    // Whether the last text put was marked to be left out of clipboard history.
    bool lastPutHidden() const;
    // The next n opens fail.
    void failOpens(int n);
    // The next n texts put do not get there (the data is refused).
    void failPuts(int n);

private:
    bool open();  // with the mutex held
    void note(std::string entry);

    mutable std::mutex mutex_;
    SimDesktop* log_;
    ClipboardContents contents_;
    uint32_t sequence_ = 1;
    int failingOpens_ = 0;
    int failingPuts_ = 0;
    bool lastPutHidden_ = false;
};

}  // namespace veskaro::platform
