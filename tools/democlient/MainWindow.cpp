#include "MainWindow.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>

#include "Console.h"
#include "Text.h"
#include "UiFont.h"
#include "WeChatWin.h"

namespace {

constexpr wchar_t kClassName[] = L"WeChatMainWndForPC";
constexpr wchar_t kCaption[] = L"\u5fae\u4fe1";  // 微信
constexpr int kListId = 101, kInputId = 102, kLogId = 103, kTitleId = 104;

std::wstring textOf(HWND h) {
    std::wstring s(size_t(GetWindowTextLengthW(h)) + 1, L'\0');
    s.resize(size_t(GetWindowTextW(h, s.data(), int(s.size()))));
    return s;
}

// A list box line shows a message on one line.
std::wstring oneLine(std::wstring s) {
    for (wchar_t& c : s)
        if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
    return s;
}

std::wstring listName(const std::wstring& wxid, const std::wstring& nickname) {
    return nickname.empty() ? wxid : nickname;
}

// Whether the key is down now, as the system has it: a modifier pressed while another
// window had the keyboard counts too, which this thread's own key state would not show.
bool held(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// A pasted picture shows in the input box as text with its size, "[图片 W×H]", where the
// real client shows the picture; "" when the block holds no bitmap header.
std::wstring pictureText(HANDLE dib) {
    std::wstring text;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (header == nullptr) return text;
    if (GlobalSize(dib) >= sizeof(BITMAPINFOHEADER) && header->biSize >= sizeof(BITMAPINFOHEADER)) {
        const long long height = header->biHeight;  // negative for top-down rows
        text = L"[\u56fe\u7247 " + std::to_wstring(header->biWidth) + L"\u00d7" +
               std::to_wstring(height < 0 ? -height : height) + L"]";
    }
    GlobalUnlock(dib);
    return text;
}

// As the end-to-end driver prints a handle, so a script can compare the two.
std::string handleText(HWND h) {
    char buf[32];
    snprintf(buf, sizeof buf, "0x%llx",
             static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
    return buf;
}

}  // namespace

bool MainWindow::create(HINSTANCE instance) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return false;

    font_ = makeCjkFont(15, FW_NORMAL);
    titleFont_ = makeCjkFont(18, FW_BOLD);
    CreateWindowExW(0, kClassName, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 50, 800,
                    600, nullptr, nullptr, instance, this);
    if (!window_) return false;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return true;
}

LRESULT CALLBACK MainWindow::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(self));
        self->window_ = h;
    }
    return self ? self->onMessage(h, msg, w, l) : DefWindowProcW(h, msg, w, l);
}

LRESULT MainWindow::onMessage(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_CREATE:
            createControls();
            return 0;
        case WM_SIZE:
            layOut();
            return 0;
        case WM_SETFOCUS:
            SetFocus(input_);
            return 0;
        case WM_COMMAND:
            if (LOWORD(w) == kListId && HIWORD(w) == LBN_SELCHANGE) {
                int at = int(SendMessageW(list_, LB_GETCURSEL, 0, 0));
                if (at >= 0 && size_t(at) < conversations_.size()) {
                    Conversation c = conversations_[size_t(at)];
                    open(c.wxid, c.nickname);
                    SetFocus(input_);
                }
            }
            return 0;
        case kRunCommandMessage:
            run(parseCommand(*reinterpret_cast<const std::string*>(l)));
            return 0;
        case kBusyMessage:
            // No pumping: input and posted messages wait in the queue, as with a client
            // that is loading or slow.
            ++busyPeriods_;
            Sleep(DWORD(w));
            return 0;
        case WM_ACTIVATE:
            // Posted: the activation finishes (the input box gets the focus) and whoever
            // activated the window goes on before the busy time begins; input sent after
            // the activation then waits behind it.
            if (LOWORD(w) != WA_INACTIVE && busyWhenActiveMs_ > 0) {
                PostMessageW(window_, kBusyMessage, WPARAM(busyWhenActiveMs_), 0);
                busyWhenActiveMs_ = 0;
            }
            break;
        case WM_KEYDOWN:
            // An Enter posted to the main window sends, as the real client does.
            if (w == VK_RETURN) {
                enter();
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            DeleteObject(font_);
            DeleteObject(titleFont_);
            window_ = nullptr;
            break;
    }
    return DefWindowProcW(h, msg, w, l);
}

void MainWindow::createControls() {
    auto child = [&](DWORD exStyle, const wchar_t* cls, DWORD style, int id) {
        HWND c = CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                                 window_, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
        SendMessageW(c, WM_SETFONT, WPARAM(font_), FALSE);
        return c;
    };
    list_ = child(WS_EX_CLIENTEDGE, L"LISTBOX",
                  LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, kListId);
    title_ = child(0, L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kTitleId);
    SendMessageW(title_, WM_SETFONT, WPARAM(titleFont_), FALSE);
    log_ =
        child(WS_EX_CLIENTEDGE, L"LISTBOX", LBS_NOINTEGRALHEIGHT | LBS_NOSEL | WS_VSCROLL, kLogId);
    input_ = child(WS_EX_CLIENTEDGE, L"EDIT",
                   ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, kInputId);
    SetWindowSubclass(input_, inputProc, 1, DWORD_PTR(this));
    layOut();
}

void MainWindow::layOut() {
    if (!list_) return;
    RECT r;
    GetClientRect(window_, &r);
    int width = r.right, height = r.bottom;
    const int listWidth = 220, gap = 8, titleHeight = 32, inputHeight = 120;
    int x = listWidth + gap, right = width - x - gap;
    if (right < 0) right = 0;
    int logTop = titleHeight + gap;
    int logHeight = height - logTop - inputHeight - 2 * gap;
    if (logHeight < 0) logHeight = 0;
    MoveWindow(list_, 0, 0, listWidth, height, TRUE);
    MoveWindow(title_, x, gap / 2, right, titleHeight, TRUE);
    MoveWindow(log_, x, logTop, right, logHeight, TRUE);
    MoveWindow(input_, x, logTop + logHeight + gap, right, inputHeight, TRUE);
}

// Enter sends what the input box holds; Ctrl+V (its character 0x16) and WM_PASTE paste
// here, so that how the clipboard is read does not depend on the edit control of the
// system underneath; every other key is the edit control's own. Wine makes the character
// of Ctrl+V also with Alt held, where Windows makes none: Ctrl+Alt+V pastes nothing here,
// as on Windows.
LRESULT CALLBACK MainWindow::inputProc(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR,
                                       DWORD_PTR self) {
    if (msg == WM_KEYDOWN && w == VK_RETURN) {
        reinterpret_cast<MainWindow*>(self)->enter();
        return 0;
    }
    if (msg == WM_CHAR && w == 0x16 && held(VK_MENU)) {
        writeErr("WeChat: Ctrl+Alt+V: no paste");
        return 0;
    }
    if ((msg == WM_CHAR && w == 0x16) || msg == WM_PASTE) {
        reinterpret_cast<MainWindow*>(self)->paste();
        return 0;
    }
    if (msg == WM_CHAR && (w == L'\r' || w == L'\n')) return 0;  // no new line from Enter
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(h, inputProc, 1);
    return DefSubclassProc(h, msg, w, l);
}

// Enter sends; with Ctrl held it breaks the line instead, as the real client's default.
void MainWindow::enter() {
    if (held(VK_CONTROL)) {
        writeErr("WeChat: Ctrl+Enter: a new line");
        SendMessageW(input_, EM_REPLACESEL, TRUE, LPARAM(L"\r\n"));
        return;
    }
    sendInput();
}

void MainWindow::sendInput() {
    std::wstring text = textOf(input_);
    if (text.empty()) return;
    sent_.push_back(text);
    std::wstring to = DemoOpenNickname();
    std::wstring line = to.empty() ? oneLine(text) : to + L": " + oneLine(text);
    int at = int(SendMessageW(log_, LB_ADDSTRING, 0, LPARAM(line.c_str())));
    SendMessageW(log_, LB_SETTOPINDEX, WPARAM(at), 0);
    SetWindowTextW(input_, L"");
}

// As an edit control's paste: the clipboard is read when the key is handled (after any
// busy time), opened with the box's own window; a text or picture offered for delayed
// rendering is rendered by this read. A picture is pasted only where there is no text.
void MainWindow::paste() {
    // Armed by busy-at-paste or busy-after-paste: nothing happens for a while before the
    // read or after it, as a client that stalls in the middle of a paste.
    const bool busyNow = busyPasteLeft_ > 0 && --busyPasteLeft_ == 0;
    if (busyNow) ++busyPeriods_;
    if (busyNow && busyBeforeRead_) Sleep(DWORD(busyPasteMs_));
    if (!OpenClipboard(input_)) {
        writeErr("WeChat: paste: the clipboard could not be opened");
        return;
    }
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
            GlobalUnlock(data);
        }
    } else if (HANDLE dib = GetClipboardData(CF_DIB)) {
        text = pictureText(dib);
    }
    CloseClipboard();
    if (!text.empty()) SendMessageW(input_, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
    if (busyNow && !busyBeforeRead_) Sleep(DWORD(busyPasteMs_));
}

int MainWindow::addToList(const std::wstring& wxid, const std::wstring& nickname) {
    for (size_t i = 0; i < conversations_.size(); ++i) {
        if (conversations_[i].wxid != wxid) continue;
        if (conversations_[i].nickname != nickname) {  // renamed: the entry follows
            conversations_[i].nickname = nickname;
            SendMessageW(list_, LB_DELETESTRING, i, 0);
            SendMessageW(list_, LB_INSERTSTRING, i, LPARAM(listName(wxid, nickname).c_str()));
        }
        return int(i);
    }
    conversations_.push_back({wxid, nickname});
    return int(SendMessageW(list_, LB_ADDSTRING, 0, LPARAM(listName(wxid, nickname).c_str())));
}

void MainWindow::addConversation(const std::wstring& wxid, const std::wstring& nickname) {
    addToList(wxid, nickname);
}

void MainWindow::open(const std::wstring& wxid, const std::wstring& nickname) {
    DemoSetConversation(wxid.c_str(), nickname.c_str());
    int at = addToList(wxid, nickname);
    SendMessageW(list_, LB_SETCURSEL, WPARAM(at), 0);
    SetWindowTextW(title_, listName(wxid, nickname).c_str());
}

void MainWindow::closeConversation() {
    DemoClearConversation();
    SendMessageW(list_, LB_SETCURSEL, WPARAM(-1), 0);
    SetWindowTextW(title_, L"");
}

std::string MainWindow::stateJson() const {
    std::string s = "{\"wxid\":" + jsonString(DemoOpenWxid()) +
                    ",\"nickname\":" + jsonString(DemoOpenNickname()) +
                    ",\"input\":" + jsonString(textOf(input_)) + ",\"sent\":[";
    for (size_t i = 0; i < sent_.size(); ++i) s += (i ? "," : "") + jsonString(sent_[i]);
    RECT r{};
    GetWindowRect(window_, &r);
    s += "],\"rect\":[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) +
         "],\"busy\":" + std::to_string(busyPeriods_) + ",\"window\":\"" + handleText(window_) +
         "\"}";
    return s;
}

void MainWindow::run(const Command& c) {
    switch (c.kind) {
        case CommandKind::Empty:
            break;
        case CommandKind::Open:
            open(c.wxid, c.nickname);
            break;
        case CommandKind::None:
            closeConversation();
            break;
        case CommandKind::Move:
            SetWindowPos(window_, nullptr, c.x, c.y, c.width, c.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        case CommandKind::Hide:
            ShowWindow(window_, SW_HIDE);
            break;
        case CommandKind::Show:
            ShowWindow(window_, SW_SHOWNOACTIVATE);
            break;
        case CommandKind::Quit:
            DestroyWindow(window_);
            break;
        case CommandKind::State:
            writeOut(stateJson());
            break;
        case CommandKind::Busy:
            // Posted, so the command reader goes on at once and the busy time starts when
            // the thread next reads its queue.
            PostMessageW(window_, kBusyMessage, WPARAM(c.ms), 0);
            break;
        case CommandKind::BusyWhenActive:
            busyWhenActiveMs_ = c.ms;
            break;
        case CommandKind::BusyAtPaste:
        case CommandKind::BusyAfterPaste:
            busyPasteLeft_ = c.paste;
            busyPasteMs_ = c.ms;
            busyBeforeRead_ = c.kind == CommandKind::BusyAtPaste;
            break;
        case CommandKind::Clear:
            SetWindowTextW(input_, L"");
            break;
        case CommandKind::Bad:
            writeErr("WeChat: " + c.error);
            break;
    }
}
