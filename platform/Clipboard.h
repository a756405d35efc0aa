// The system clipboard, for pasting a reply: its whole contents saved and put back, and
// a text offered on it for one paste, made only when a program reads it, so that the
// read tells that the paste reached the clipboard.
//
// Threads: UI thread. Every call opens the clipboard and closes it before it returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskaro::platform {

// One format's data as a memory block.
struct ClipboardItem {
    uint32_t format = 0;
    std::string bytes;
    friend bool operator==(const ClipboardItem&, const ClipboardItem&) = default;
};
using ClipboardContents = std::vector<ClipboardItem>;

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Every format the clipboard holds as a memory block, in its order, leaving out
    // those the system makes from the Unicode text (ANSI and OEM text, the locale);
    // nullopt when the clipboard cannot be opened.
    virtual std::optional<ClipboardContents> save() = 0;
    // Empties the clipboard and offers a CP936 text on it as Unicode text, owned by this
    // process, its data made when a program first reads it (delayed rendering); marked
    // so that clipboard history and monitors leave it out. False when it did not get there.
    virtual bool offerText(std::string_view cp936) = 0;
    // Whether a program has read the text offered last (its data was made then; later
    // reads take that data and are not seen). Only the UI thread's waits that dispatch
    // messages let a read in.
    virtual bool offerWasRead() = 0;
    // Whether the clipboard still holds the text offered last: nothing was copied over
    // it, and it was not put back, since.
    virtual bool holdsOffer() = 0;
    // Changes whenever the clipboard's contents change.
    virtual uint32_t sequenceNumber() = 0;
    // Empties the clipboard and puts saved contents back. False when it could not.
    virtual bool restore(const ClipboardContents& contents) = 0;
};

// The platform's own clipboard (Windows builds).
Clipboard& systemClipboard();

// Clipboard format numbers the system defines.
inline constexpr uint32_t kClipboardText = 1;          // CF_TEXT
inline constexpr uint32_t kClipboardDib = 8;           // CF_DIB
inline constexpr uint32_t kClipboardOemText = 7;       // CF_OEMTEXT
inline constexpr uint32_t kClipboardUnicodeText = 13;  // CF_UNICODETEXT
inline constexpr uint32_t kClipboardLocale = 16;       // CF_LOCALE
inline constexpr uint32_t kClipboardFileList = 15;     // CF_HDROP

}  // namespace veskaro::platform
