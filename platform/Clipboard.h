// The system clipboard, for pasting a reply: its whole contents saved and put back, and
// a text or a picture offered on it for one paste, made only when a program reads it, so that the
// read tells that the paste reached the clipboard, and which process read it.
//
// Threads: UI thread. Every call opens the clipboard and closes it before it returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Desktop.h"

namespace veskaro::platform {

// One format's data as a memory block.
struct ClipboardItem {
    uint32_t format = 0;
    std::string bytes;
    friend bool operator==(const ClipboardItem&, const ClipboardItem&) = default;
};
using ClipboardContents = std::vector<ClipboardItem>;

// A picture as the clipboard offers it: the device-independent bitmap (a
// BITMAPINFOHEADER and then the pixels, as CF_DIB holds them) and, for a PNG file, the
// file's own bytes for the registered format "PNG" (empty for other files).
struct ClipboardPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::string dib;
    std::string png;
    friend bool operator==(const ClipboardPicture&, const ClipboardPicture&) = default;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Every format the clipboard holds as a memory block, in its order, leaving out
    // those the system makes from the Unicode text (ANSI and OEM text, the locale);
    // nullopt when the clipboard cannot be opened.
    virtual std::optional<ClipboardContents> save() = 0;
    // Empties the clipboard and offers a text (UTF-16 units) on it as Unicode text, owned
    // by this process, its data made when a program first reads it (delayed rendering);
    // marked so that clipboard history and monitors leave it out. The text is kept for
    // the read only once the clipboard is open, so an older offer never renders it.
    // False when it did not get there.
    virtual bool offerText(std::u16string_view text) = 0;
    // The same for a picture: CF_DIB, and "PNG" when it has PNG bytes, each made when a
    // program first reads one of them. offerReader and holdsOffer tell of it as of a text.
    virtual bool offerPicture(const ClipboardPicture& picture) = 0;
    // Who read the text offered last: the process whose window had the clipboard open
    // when its data was made, 0 for a reader that opened the clipboard without a window;
    // nullopt while nothing read it. Only the first read makes the data, so later reads
    // are not seen; a read whose data could not be handed over is no read. Only the UI
    // thread's message dispatch lets a read in.
    virtual std::optional<ProcessId> offerReader() = 0;
    // Whether the clipboard still holds the text offered last: nothing was copied over
    // it, and it was not put back, since.
    virtual bool holdsOffer() = 0;
    // Changes whenever the clipboard's contents change.
    virtual uint32_t sequenceNumber() = 0;
    // Empties the clipboard and puts saved contents back, with this process's window as
    // the clipboard's owner. False when it could not.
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
