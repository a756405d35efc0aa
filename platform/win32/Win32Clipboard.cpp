// The system clipboard. Another process may hold it open for a moment, so opening is
// tried a few times. Blocks the clipboard refuses stay ours and are freed here.
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "platform/Clipboard.h"
#include "platform/Cp936.h"
#include "platform/win32/Win32Text.h"

namespace veskaro::platform {

namespace {

constexpr int kOpenTries = 10;
constexpr DWORD kOpenPauseMs = 10;

// Saving and putting back open the clipboard without an owner window; an offer opens it
// with the window that will make the data.
bool openClipboard(HWND owner = nullptr) {
    for (int i = 0; i < kOpenTries; ++i) {
        if (i > 0) Sleep(kOpenPauseMs);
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

// Marks the clipboard's text as private: clipboard history, cloud sync and clipboard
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
        if (!openClipboard()) return std::nullopt;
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

    bool offerText(std::string_view cp936) override {
        if (!makeOwnerWindow()) return false;
        // Bytes that are not CP936 become U+FFFD: a paste still carries the rest.
        std::u16string units = utf16FromCp936(cp936);
        offered_.assign(units.begin(), units.end());
        read_ = false;
        if (!openClipboard(owner_)) return false;
        bool put = false;
        if (EmptyClipboard()) {
            // No data: the system asks this window for it (WM_RENDERFORMAT) when a
            // program reads the text.
            SetClipboardData(CF_UNICODETEXT, nullptr);
            put = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
        }
        if (put) markPrivate();
        CloseClipboard();
        return put;
    }

    bool offerWasRead() override { return read_; }

    bool holdsOffer() override { return owner_ != nullptr && GetClipboardOwner() == owner_; }

    uint32_t sequenceNumber() override { return GetClipboardSequenceNumber(); }

    bool restore(const ClipboardContents& contents) override {
        if (!openClipboard()) return false;
        bool all = false;
        if (EmptyClipboard()) {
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
    // A message-only window of the thread that offers, which makes the offered data.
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

    // Inside WM_RENDERFORMAT the reader holds the clipboard open: the data is only set.
    void render() {
        setBlock(CF_UNICODETEXT,
                 blockOf(offered_.c_str(), (offered_.size() + 1) * sizeof(wchar_t)));
        read_ = true;
    }

    static LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Win32Clipboard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
            case WM_RENDERFORMAT:
                if (self != nullptr && wParam == CF_UNICODETEXT) self->render();
                return 0;
            case WM_RENDERALLFORMATS:
                // The window goes away while its offer stands: the text stays readable.
                if (self != nullptr && OpenClipboard(window)) {
                    if (GetClipboardOwner() == window) self->render();
                    CloseClipboard();
                }
                return 0;
            default:
                return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    HWND owner_ = nullptr;
    std::wstring offered_;
    bool read_ = false;
};

}  // namespace

Clipboard& systemClipboard() {
    static Win32Clipboard clipboard;
    return clipboard;
}

}  // namespace veskaro::platform
