// A Clipboard for tests: formats with their bytes, a sequence number that moves on each
// change, opens that fail on demand, an offered text that another program reads when a
// test says so, and entries in a desktop's log ("clipboard save", "clipboard offer TEXT",
// "clipboard offer picture WxH", "clipboard read", "clipboard restore"; the offer's text as
// CP936) so that tests see the order of a paste.
#pragma once

#include <mutex>

#include "platform/Clipboard.h"
#include "platform/sim/SimDesktop.h"

namespace veskaro::platform {

class SimClipboard final : public Clipboard {
public:
    // The number the registered format "PNG" has here.
    static constexpr uint32_t kPngFormat = 0xC123;

    explicit SimClipboard(SimDesktop* log = nullptr) : log_(log) {}

    std::optional<ClipboardContents> save() override;
    bool offerText(std::u16string_view text) override;
    bool offerPicture(const ClipboardPicture& picture) override;
    std::optional<ProcessId> offerReader() override;
    bool holdsOffer() override;
    uint32_t sequenceNumber() override;
    bool restore(const ClipboardContents& contents) override;

    // What another program does: puts its own contents there.
    void copy(ClipboardContents contents);
    // What another program does: reads the Unicode text (the first read of an offer makes
    // its data, and names reader, 0 for one without a window); nullopt without one.
    std::optional<std::string> readText(ProcessId reader = 0);
    // The same, as UTF-16 units.
    std::optional<std::u16string> readUnits(ProcessId reader = 0);
    // What another program does: reads the picture (as readUnits, a first read makes
    // the offer's data); nullopt without a CF_DIB.
    std::optional<ClipboardPicture> readPicture(ProcessId reader = 0);
    ClipboardContents contents() const;
    // The Unicode text on the clipboard, as CP936 ('?' for what it lacks) and as UTF-16
    // units; nullopt without one.
    std::optional<std::string> text() const;
    std::optional<std::u16string> units() const;
    // Whether the last text offered was marked to be left out of clipboard history.
    bool lastPutHidden() const;
    // The next n opens fail.
    void failOpens(int n);
    // The next n texts offered do not get there (the offer is refused).
    void failPuts(int n);
    // The next n renders of an offer fail: the reader gets no data, and it is no read.
    void failRenders(int n);

private:
    bool open();  // with the mutex held
    // The offer's first read makes its data: false when the render fails (no read).
    bool noteRead(ProcessId reader);
    void note(std::string entry);

    mutable std::mutex mutex_;
    SimDesktop* log_;
    ClipboardContents contents_;
    uint32_t sequence_ = 1;
    int failingOpens_ = 0;
    int failingPuts_ = 0;
    bool lastPutHidden_ = false;
    bool offerHeld_ = false;  // the clipboard holds the text offered last
    std::optional<ProcessId> offerReader_;
    ClipboardPicture offeredPicture_;  // its size, for reads
    int failingRenders_ = 0;
};

}  // namespace veskaro::platform
