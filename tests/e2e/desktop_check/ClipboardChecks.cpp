// The clipboard: saving and putting back its whole contents, and a text or a picture
// offered for delayed rendering, with the process that read it first.
#include "platform/win32/Win32Api.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/desktop_check/Checks.h"
#include "tests/e2e/desktop_check/Report.h"
#include "tests/e2e/desktop_check/SelfProcess.h"
#include "tests/e2e/desktop_check/ShownWindows.h"

namespace veskaro::desktop_check {

using platform::Clipboard;
using platform::ClipboardContents;
using platform::ClipboardItem;
using platform::ClipboardPicture;
using platform::ProcessId;

namespace {

// ---- clipboard -------------------------------------------------------------------------

std::string wideBytes(std::wstring_view text) {  // with the terminator, as the clipboard holds it
    return std::string(reinterpret_cast<const char*>(text.data()),
                       (text.size() + 1) * sizeof(wchar_t));
}

// A 2x2 32-bit bottom-up DIB: header and pixels in one block.
std::string smallDib() {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = 16;
    const unsigned char pixels[16] = {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0,
                                      0x70, 0x80, 0x90, 0, 0xA0, 0xB0, 0xC0, 0};
    std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
    dib.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    return dib;
}

bool putRaw(UINT format, const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block == nullptr) return false;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    if (SetClipboardData(format, block) != nullptr) return true;
    GlobalFree(block);
    return false;
}

// The bytes of one format as the clipboard gives them now; nullopt when it has none.
std::optional<std::string> readRaw(UINT format) {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::string> bytes;
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        if (const void* at = GlobalLock(data)) {
            bytes = std::string(static_cast<const char*>(at), GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

std::string formatList(const ClipboardContents& contents) {
    std::string text;
    for (const ClipboardItem& item : contents) {
        wchar_t name[128] = L"";
        GetClipboardFormatNameW(item.format, name, 128);
        char narrow[256] = "";
        WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
        text += (text.empty() ? "" : ", ") + std::to_string(item.format);
        if (narrow[0] != '\0') text += std::string(" \"") + narrow + "\"";
        text += " (" + std::to_string(item.bytes.size()) + " bytes)";
    }
    return text;
}

const ClipboardItem* itemOf(const ClipboardContents& contents, uint32_t format) {
    for (const ClipboardItem& item : contents) {
        if (item.format == format) return &item;
    }
    return nullptr;
}

// Holds the clipboard open from another thread until told to let it go, with a window
// of its own as the owner: Wine lets a second opener in when both pass no window.
struct ClipboardHolder {
    HANDLE held, release;
};

DWORD WINAPI holdClipboard(void* param) {
    auto* holder = static_cast<ClipboardHolder*>(param);
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    bool open = OpenClipboard(owner) != FALSE;
    SetEvent(holder->held);
    WaitForSingleObject(holder->release, 10000);
    if (open) CloseClipboard();
    if (owner != nullptr) DestroyWindow(owner);
    return 0;
}

std::string describe(std::optional<ProcessId> reader) {
    return reader ? "process " + std::to_string(*reader) : "nullopt";
}

std::optional<std::wstring> textOf(HANDLE data) {
    if (data == nullptr) return std::nullopt;
    const auto* units = static_cast<const wchar_t*>(GlobalLock(data));
    if (units == nullptr) return std::nullopt;
    std::wstring text(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
    GlobalUnlock(data);
    return text;
}

std::string utf8(const std::wstring& text) {
    std::string bytes(text.size() * 4 + 1, '\0');
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(static_cast<size_t>(n > 0 ? n : 0));
    return bytes;
}

// A reader on a second thread of this process, opening the clipboard with its own
// window. It signals once the clipboard is open, then asks for the text.
struct ThreadReader {
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::optional<std::wstring> text;

    static DWORD WINAPI main(void* param) {
        auto* me = static_cast<ThreadReader*>(param);
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        bool open = OpenClipboard(window) != FALSE;
        SetEvent(me->opened);
        if (open) {
            me->text = textOf(GetClipboardData(CF_UNICODETEXT));
            CloseClipboard();
        }
        if (window != nullptr) DestroyWindow(window);
        return 0;
    }
};

// Readers that name their process: a second thread's window, another process's window,
// and one without a window.
void checkReaders(Clipboard& clipboard) {
    const std::wstring byThread = L"\u7ebf\u7a0b\u8bfb\u53d6";  // 线程读取
    clipboard.offerText(u"\u7ebf\u7a0b\u8bfb\u53d6");
    ThreadReader reader;
    HANDLE thread = CreateThread(nullptr, 0, ThreadReader::main, &reader, 0, nullptr);
    bool ended = thread != nullptr && pumpUntil(thread, 5000);
    if (thread != nullptr) CloseHandle(thread);
    check(ended && reader.text == byThread, "a second thread's window reads the offered text",
          reader.text ? escaped(utf8(*reader.text)) : "nothing");
    check(clipboard.offerReader() == GetCurrentProcessId(),
          "offerReader names this process for its second thread's window",
          describe(clipboard.offerReader()));
    auto again = readRaw(CF_UNICODETEXT);
    check(again.has_value() && clipboard.offerReader() == GetCurrentProcessId(),
          "offerReader keeps the first reader", describe(clipboard.offerReader()));

    // UTF-16 whole: a character beyond the BMP reaches the reader as its pair.
    const std::wstring byChild = L"\u5b50\u8fdb\u7a0b\U0001F600";  // 子进程😀
    check(clipboard.offerText(u"\u5b50\u8fdb\u7a0b\U0001F600"), "clipboard offerText again",
          "false");
    auto child = startSelf(L"read-clipboard " + byChild);
    check(child.has_value(), "reading child started", "error " + std::to_string(GetLastError()));
    if (child) {
        const DWORD childId = child->id;
        auto code = awaitChild(*child, 10000);
        check(code == 0u, "another process reads the offered text whole",
              code ? "exit code " + std::to_string(*code) : "did not end");
        check(clipboard.offerReader() == childId, "offerReader names the reading process",
              describe(clipboard.offerReader()) + ", want process " + std::to_string(childId));
    }
}

// A read of the previous offer that already holds the clipboard open when the next
// offer comes is served first, with the previous text, and is no read of the new one.
void checkPendingReadOfPreviousOffer(Clipboard& clipboard) {
    const std::wstring previous = L"\u65e7\u7684";  // 旧的
    clipboard.offerText(u"\u65e7\u7684");
    ThreadReader reader;
    HANDLE thread = CreateThread(nullptr, 0, ThreadReader::main, &reader, 0, nullptr);
    WaitForSingleObject(reader.opened, 5000);
    Sleep(100);  // the reader now waits in GetClipboardData for this thread to render
    const bool offered = clipboard.offerText(u"\u65b0\u7684");  // 新的
    bool ended = thread != nullptr && pumpUntil(thread, 5000);
    if (thread != nullptr) CloseHandle(thread);
    check(offered, "an offer made while a reader of the previous one holds the clipboard", "false");
    check(ended && reader.text == previous, "the pending read gets the previous offer's text",
          reader.text ? escaped(utf8(*reader.text)) : "nothing");
    check(!clipboard.offerReader(), "the previous offer's read is no read of the new one",
          describe(clipboard.offerReader()));
    auto now = readRaw(CF_UNICODETEXT);
    check(now == wideBytes(L"\u65b0\u7684"), "the new offer reads as the new text",
          now ? escaped(*now) : "none");
}

std::optional<std::string> blockOf(HANDLE data) {
    if (data == nullptr) return std::nullopt;
    const void* at = GlobalLock(data);
    if (at == nullptr) return std::nullopt;
    std::string bytes(static_cast<const char*>(at), GlobalSize(data));
    GlobalUnlock(data);
    return bytes;
}

// A reader on a second thread of this process, opening the clipboard with its own
// window, that reads one format's bytes.
struct ThreadFormatReader {
    UINT format = 0;
    std::optional<std::string> bytes;

    static DWORD WINAPI main(void* param) {
        auto* me = static_cast<ThreadFormatReader*>(param);
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (OpenClipboard(window)) {
            me->bytes = blockOf(GetClipboardData(me->format));
            CloseClipboard();
        }
        if (window != nullptr) DestroyWindow(window);
        return 0;
    }
};

// Whether the clipboard's block starts with want (the system may round a block's size up).
bool holdsBytes(const std::optional<std::string>& got, const std::string& want) {
    return got && got->size() >= want.size() && got->substr(0, want.size()) == want;
}

// A picture offered as CF_DIB and PNG: whichever a reader takes first is the read, the
// other reads the same afterwards, and putting the clipboard back ends the offer.
void checkPictureOffer(Clipboard& clipboard) {
    const UINT png = RegisterClipboardFormatW(L"PNG");
    const auto saved = clipboard.save();
    const ClipboardPicture picture{2, 2, smallDib(), std::string("\x89PNG\r\n\x1a\n 2x2", 13)};
    struct Case {
        UINT first, second;
        const char* name;
    };
    for (const Case& c : {Case{CF_DIB, png, "CF_DIB"}, Case{png, CF_DIB, "PNG"}}) {
        const std::string name = std::string("picture read first as ") + c.name;
        const std::string& firstBytes = c.first == CF_DIB ? picture.dib : picture.png;
        const std::string& secondBytes = c.first == CF_DIB ? picture.png : picture.dib;
        const uint32_t before = clipboard.sequenceNumber();
        check(clipboard.offerPicture(picture), name + ": offerPicture", "false");
        check(clipboard.sequenceNumber() != before, name + ": the sequence number moves on",
              "still " + std::to_string(before));
        check(clipboard.holdsOffer() && !clipboard.offerReader(),
              name + ": the offer is held and not read", describe(clipboard.offerReader()));
        check(!IsClipboardFormatAvailable(CF_UNICODETEXT), name + ": no text is offered",
              "a text is there");
        for (const wchar_t* mark :
             {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory",
              L"CanUploadToCloudClipboard"}) {
            auto bytes = readRaw(RegisterClipboardFormatW(mark));
            check(holdsBytes(bytes, std::string(4, '\0')), name + ": marked private, " + utf8(mark),
                  bytes ? escaped(*bytes) : "none");
        }
        ThreadFormatReader reader{c.first, std::nullopt};
        HANDLE thread = CreateThread(nullptr, 0, ThreadFormatReader::main, &reader, 0, nullptr);
        const bool ended = thread != nullptr && pumpUntil(thread, 5000);
        if (thread != nullptr) CloseHandle(thread);
        check(ended && holdsBytes(reader.bytes, firstBytes),
              name + ": a second thread's window reads its bytes",
              reader.bytes ? escaped(*reader.bytes) : "nothing");
        check(clipboard.offerReader() == GetCurrentProcessId(), name + ": offerReader names it",
              describe(clipboard.offerReader()));
        auto other = readRaw(c.second);
        check(holdsBytes(other, secondBytes) && clipboard.offerReader() == GetCurrentProcessId(),
              name + ": the other format reads too, the first reader kept",
              (other ? escaped(*other) : "nothing") + ", " + describe(clipboard.offerReader()));
    }

    check(clipboard.offerPicture({2, 2, smallDib(), ""}), "offerPicture without PNG bytes",
          "false");
    check(IsClipboardFormatAvailable(CF_DIB) && !IsClipboardFormatAvailable(png),
          "a picture without PNG bytes is offered as CF_DIB only", "formats differ");
    check(saved && clipboard.restore(*saved) && !clipboard.holdsOffer(),
          "a picture offer is put back and no longer held", "not put back");
    check(!IsClipboardFormatAvailable(png) && saved == clipboard.save(),
          "the clipboard holds again what it held before the picture",
          saved ? formatList(*saved) : "nothing saved");
}

// What a process put back stays on the clipboard once it has ended.
void checkRestoreOutlivesProcess() {
    const std::wstring text = L"\u653e\u56de";  // 放回
    auto child = startSelf(L"restore-clipboard " + text);
    check(child.has_value(), "restoring child started", "error " + std::to_string(GetLastError()));
    if (!child) return;
    auto code = awaitChild(*child, 10000);
    check(code == 0u, "another process restores the clipboard",
          code ? "exit code " + std::to_string(*code) : "did not end");
    auto back = readRaw(CF_UNICODETEXT);
    check(back && back->substr(0, wideBytes(text).size()) == wideBytes(text),
          "contents put back by a process stay once it has ended", back ? escaped(*back) : "none");
}

}  // namespace

int readClipboardChild(const std::wstring& expected) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!OpenClipboard(window)) return 4;
    std::optional<std::wstring> text = textOf(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    if (window != nullptr) DestroyWindow(window);
    if (!text) return 5;
    return *text == expected ? 0 : 3;
}

int restoreClipboardChild(const std::wstring& text) {
    return platform::systemClipboard().restore({{CF_UNICODETEXT, wideBytes(text)}}) ? 0 : 1;
}

void checkClipboard(Clipboard& clipboard) {
    const std::wstring emojiText = L"A\U0001F600 \u5fae\u4fe1\r\nz";
    const std::string dib = smallDib();
    bool opened = OpenClipboard(nullptr) != FALSE;
    bool put = opened && EmptyClipboard() && putRaw(CF_UNICODETEXT, wideBytes(emojiText)) &&
               putRaw(CF_DIB, dib);
    if (opened) CloseClipboard();
    check(put, "clipboard set up with text and a DIB", "error " + std::to_string(GetLastError()));
    if (!put) return;

    auto saved = clipboard.save();
    check(saved.has_value(), "clipboard save", "nullopt");
    if (!saved) return;
    note("clipboard formats saved", formatList(*saved));
    const ClipboardItem* text = itemOf(*saved, CF_UNICODETEXT);
    const ClipboardItem* picture = itemOf(*saved, CF_DIB);
    check(text != nullptr &&
              text->bytes.substr(0, wideBytes(emojiText).size()) == wideBytes(emojiText),
          "clipboard save keeps the Unicode text",
          text == nullptr ? "missing" : escaped(text->bytes));
    check(picture != nullptr && picture->bytes.substr(0, dib.size()) == dib,
          "clipboard save keeps the DIB", picture == nullptr ? "missing" : escaped(picture->bytes));
    check(!itemOf(*saved, CF_TEXT) && !itemOf(*saved, CF_OEMTEXT) && !itemOf(*saved, CF_LOCALE),
          "clipboard save leaves out the text the system makes", formatList(*saved));
    check(!itemOf(*saved, CF_BITMAP), "clipboard save leaves out the bitmap handle",
          formatList(*saved));

    uint32_t before = clipboard.sequenceNumber();
    bool offered = clipboard.offerText(u"\u5fae\u4fe1");  // 微信
    check(offered, "clipboard offerText", "false");
    check(clipboard.sequenceNumber() != before, "clipboard sequenceNumber changes on offerText",
          "still " + std::to_string(before));
    check(clipboard.holdsOffer(), "clipboard holds the offer", "false");
    check(!clipboard.offerReader(), "clipboard offer not read before a read",
          describe(clipboard.offerReader()));
    auto unicode = readRaw(CF_UNICODETEXT);
    check(unicode == wideBytes(L"\u5fae\u4fe1"), "clipboard offerText gives Unicode text when read",
          unicode ? escaped(*unicode) : "none");
    check(clipboard.offerReader() == 0u, "offerReader is 0 for a read without a window",
          describe(clipboard.offerReader()));
    auto ansi = readRaw(CF_TEXT);
    note("ANSI code page", std::to_string(GetACP()));
    check(ansi && ansi->substr(0, ansi->find('\0')) == "\xce\xa2\xd0\xc5" /* 微信 */,
          "clipboard offered text reads as CP936 text", ansi ? escaped(*ansi) : "none");
    check(!IsClipboardFormatAvailable(CF_DIB), "clipboard offerText drops the other formats",
          "a DIB is still there");
    for (const wchar_t* name : {L"ExcludeClipboardContentFromMonitorProcessing",
                                L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"}) {
        UINT format = RegisterClipboardFormatW(name);
        char narrow[128] = "";
        WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
        auto mark = readRaw(format);
        check(mark && mark->size() >= 4 && mark->substr(0, 4) == std::string(4, '\0'),
              std::string("clipboard offerText marks ") + narrow, mark ? escaped(*mark) : "none");
    }

    uint32_t afterPut = clipboard.sequenceNumber();
    check(clipboard.restore(*saved), "clipboard restore", "false");
    check(!clipboard.holdsOffer(), "clipboard holds no offer once put back", "still held");
    DWORD ownerProcess = 0;
    GetWindowThreadProcessId(GetClipboardOwner(), &ownerProcess);
    check(ownerProcess == GetCurrentProcessId(),
          "clipboard restore leaves a window of ours as owner",
          "owner's process " + std::to_string(ownerProcess));
    check(clipboard.sequenceNumber() != afterPut, "clipboard sequenceNumber changes on restore",
          "still " + std::to_string(afterPut));
    auto back = readRaw(CF_UNICODETEXT);
    check(back && back->substr(0, wideBytes(emojiText).size()) == wideBytes(emojiText),
          "clipboard restore brings the emoji text back", back ? escaped(*back) : "none");
    auto dibBack = readRaw(CF_DIB);
    check(dibBack && picture && *dibBack == picture->bytes && dibBack->substr(0, dib.size()) == dib,
          "clipboard restore brings the DIB back byte for byte",
          dibBack ? escaped(*dibBack) : "none");
    auto again = clipboard.save();
    check(again == saved, "clipboard saved again after restore is the same",
          again ? formatList(*again) : "nullopt");

    check(clipboard.restore({}), "clipboard restore of nothing", "false");
    check(CountClipboardFormats() == 0, "clipboard restore of nothing empties it",
          std::to_string(CountClipboardFormats()) + " formats");
    auto empty = clipboard.save();
    check(empty && empty->empty(), "clipboard save of an empty clipboard",
          empty ? formatList(*empty) : "nullopt");

    checkReaders(clipboard);
    checkPendingReadOfPreviousOffer(clipboard);
    checkRestoreOutlivesProcess();
    checkPictureOffer(clipboard);

    // Held open by another thread: save waits a little, then gives up.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ClipboardHolder holder{held, release};
    HANDLE thread = CreateThread(nullptr, 0, holdClipboard, &holder, 0, nullptr);
    WaitForSingleObject(held, 5000);
    check(!clipboard.save(), "clipboard save while another thread holds it", "not nullopt");
    check(!clipboard.offerText(u"x"), "clipboard offerText while another thread holds it", "true");
    SetEvent(release);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(held);
    CloseHandle(release);
    check(clipboard.offerText(u""), "clipboard offerText of the empty text", "false");
    auto emptyText = readRaw(CF_UNICODETEXT);
    check(emptyText && emptyText->substr(0, 2) == std::string(2, '\0'),
          "clipboard offerText of the empty text gives an empty Unicode text",
          emptyText ? escaped(*emptyText) : "none");
    // Another program copies over the offer.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    check(!clipboard.holdsOffer(), "clipboard holds no offer once something else was copied",
          "still held");
}

}  // namespace veskaro::desktop_check
