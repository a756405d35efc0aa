// The system clipboard. Another process may hold it open for a moment, so opening is
// tried a few times. Blocks the clipboard refuses stay ours and are freed here.
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "platform/Clipboard.h"
#include "platform/win32/Win32Text.h"

namespace veskaro::platform {

namespace {

constexpr int kOpenTries = 10;
constexpr DWORD kOpenPauseMs = 10;

// Between tries the messages other threads send are delivered: a reader that holds the
// clipboard open while it waits for our window to render lets it go only once served.
void pauseServingSenders() {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kOpenPauseMs, QS_SENDMESSAGE);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

// Every open names the window that owns what is put on the clipboard: after an open
// without a window, EmptyClipboard leaves no owner and SetClipboardData may fail.
bool openClipboard(HWND owner) {
    for (int i = 0; i < kOpenTries; ++i) {
        if (i > 0) pauseServingSenders();
        if (OpenClipboard(owner)) return true;
    }
    return false;
}

// The system makes these from the Unicode text whenever it is asked for them.
bool madeFromUnicodeText(UINT format) {
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_LOCALE;
}

// Formats whose data are GDI objects or handles of other kinds, not memory blocks.
bool isHandleFormat(UINT format) {
    switch (format) {
        case CF_BITMAP:
        case CF_METAFILEPICT:
        case CF_PALETTE:
        case CF_ENHMETAFILE:
        case CF_OWNERDISPLAY:
        case CF_DSPBITMAP:
        case CF_DSPMETAFILEPICT:
        case CF_DSPENHMETAFILE:
            return true;
        default:
            return (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) ||
                   (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST);
    }
}

std::optional<std::string> blockBytes(HANDLE data) {
    if (data == nullptr) return std::nullopt;
    SIZE_T size = GlobalSize(data);
    if (size == 0) return std::nullopt;
    const void* bytes = GlobalLock(data);
    if (bytes == nullptr) return std::nullopt;
    std::string copy(static_cast<const char*>(bytes), size);
    GlobalUnlock(data);
    return copy;
}

HGLOBAL blockOf(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr) return nullptr;
    void* target = GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    if (size > 0) std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Hands a block to the open clipboard; false, with the block freed, when it is refused.
bool setBlock(UINT format, HGLOBAL block) {
    if (block == nullptr) return false;
    if (SetClipboardData(format, block) != nullptr) return true;
    GlobalFree(block);
    return false;
}

// Marks the clipboard's offer as private: clipboard history, cloud sync and clipboard
// monitors leave it out. A system that knows none of these ignores them.
void markPrivate() {
    const DWORD no = 0;
    for (const wchar_t* name : {L"ExcludeClipboardContentFromMonitorProcessing",
                                L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"}) {
        UINT format = RegisterClipboardFormatW(name);
        if (format != 0) setBlock(format, blockOf(&no, sizeof no));
    }
}

constexpr wchar_t kOwnerClass[] = L"VeskaroClipboardOwner";

class Win32Clipboard final : public Clipboard {
public:
    std::optional<ClipboardContents> save() override {
        if (!makeOwnerWindow() || !openClipboard(owner_)) return std::nullopt;
        ClipboardContents contents;
        for (UINT format = EnumClipboardFormats(0); format != 0;
             format = EnumClipboardFormats(format)) {
            if (madeFromUnicodeText(format) || isHandleFormat(format)) continue;
            if (auto bytes = blockBytes(GetClipboardData(format))) {
                contents.push_back({format, std::move(*bytes)});
            }
        }
        CloseClipboard();
        return contents;
    }

    bool offerText(std::u16string_view text) override {
        std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        bytes.append(2, '\0');  // the terminator readers count on
        return offer({{CF_UNICODETEXT, std::move(bytes)}});
    }

    bool offerPicture(const ClipboardPicture& picture) override {
        ClipboardContents formats{{CF_DIB, picture.dib}};
        const UINT png = RegisterClipboardFormatW(L"PNG");
        if (png != 0 && !picture.png.empty()) formats.push_back({png, picture.png});
        return offer(std::move(formats));
    }

    std::optional<ProcessId> offerReader() override { return reader_; }

    // Our window also owns what restore put back, so ownership alone does not tell.
    bool holdsOffer() override {
        return holding_ && owner_ != nullptr && GetClipboardOwner() == owner_;
    }

    uint32_t sequenceNumber() override { return GetClipboardSequenceNumber(); }

    bool restore(const ClipboardContents& contents) override {
        if (!makeOwnerWindow() || !openClipboard(owner_)) return false;
        bool all = false;
        if (EmptyClipboard()) {
            holding_ = false;
            all = true;
            // The other formats still go back when one is refused.
            for (const ClipboardItem& item : contents) {
                if (!setBlock(item.format, blockOf(item.bytes.data(), item.bytes.size()))) {
                    all = false;
                }
            }
        }
        CloseClipboard();
        return all;
    }

private:
    // A message-only window of the UI thread: it owns what this process puts on the
    // clipboard and makes the offered data.
    bool makeOwnerWindow() {
        if (owner_ != nullptr) return true;
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ownerProc;
        wc.hInstance = instance;
        wc.lpszClassName = kOwnerClass;
        if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
        owner_ = CreateWindowExW(0, kOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 instance, nullptr);
        if (owner_ == nullptr) return false;
        SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return true;
    }

    // Empties the clipboard and offers each format without its data: the system asks
    // this window for it (WM_RENDERFORMAT) when a program reads one. The data are swapped
    // in only once the clipboard is ours: a read of the previous offer still waiting for
    // its data is served before the open succeeds, with that offer's data.
    bool offer(ClipboardContents formats) {
        if (!makeOwnerWindow() || !openClipboard(owner_)) return false;
        offered_ = std::move(formats);
        reader_.reset();
        holding_ = false;
        bool put = EmptyClipboard() != FALSE;
        for (const ClipboardItem& item : offered_) {
            if (!put) break;
            SetClipboardData(item.format, nullptr);
            put = IsClipboardFormatAvailable(item.format) != FALSE;
        }
        if (put) markPrivate();
        holding_ = put;
        CloseClipboard();
        return put;
    }

    // Sets one offered format's data; the clipboard is open (by the reader, or by us).
    bool setOffered(UINT format) {
        for (const ClipboardItem& item : offered_) {
            if (item.format == format)
                return setBlock(format, blockOf(item.bytes.data(), item.bytes.size()));
        }
        return false;
    }

    // Inside WM_RENDERFORMAT the reader holds the clipboard open with its window, or
    // with none. Only data handed over makes a read: a refused block is asked for again.
    // Whichever offered format is read first is the read. Our own save of a standing
    // offer makes its data too, but is no reader.
    void renderForReader(UINT format) {
        HWND opener = GetOpenClipboardWindow();
        DWORD process = 0;
        if (opener != nullptr) GetWindowThreadProcessId(opener, &process);
        if (setOffered(format) && !reader_ && opener != owner_) {
            reader_ = process;
        }
    }

    static LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Win32Clipboard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
            case WM_RENDERFORMAT:
                if (self != nullptr) self->renderForReader(static_cast<UINT>(wParam));
                return 0;
            case WM_RENDERALLFORMATS:
                // The window goes away while its offer stands: the offer stays readable,
                // but nobody has read it.
                if (self != nullptr && OpenClipboard(window)) {
                    if (GetClipboardOwner() == window) {
                        for (const ClipboardItem& item : self->offered_)
                            self->setOffered(item.format);
                    }
                    CloseClipboard();
                }
                return 0;
            case WM_DESTROYCLIPBOARD:
                // Emptied, by us or by another program: the offer is gone.
                if (self != nullptr) self->holding_ = false;
                return 0;
            default:
                return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    HWND owner_ = nullptr;
    ClipboardContents offered_;  // each format with the data a read makes
    std::optional<ProcessId> reader_;
    bool holding_ = false;  // set by an offer, cleared when the clipboard is emptied
};

}  // namespace

Clipboard& systemClipboard() {
    static Win32Clipboard clipboard;
    return clipboard;
}

}  // namespace veskaro::platform
