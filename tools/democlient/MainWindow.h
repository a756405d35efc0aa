// The demo client's main window (conversation list, the open conversation's name, the
// sent-messages log, the input box) and the standard-input commands, carried out on the
// UI thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Command.h"

// Sent to the main window with lParam = const std::string* (one UTF-8 command line,
// without its line end). The command's output is written before the call returns.
constexpr UINT kRunCommandMessage = WM_APP + 1;
// Posted to the main window with wParam = milliseconds: the thread does nothing that long.
constexpr UINT kBusyMessage = WM_APP + 2;

class MainWindow {
public:
    bool create(HINSTANCE instance);
    HWND handle() const { return window_; }
    void addConversation(const std::wstring& wxid, const std::wstring& nickname);

private:
    struct Conversation {
        std::wstring wxid, nickname;
    };

    static LRESULT CALLBACK windowProc(HWND h, UINT msg, WPARAM w, LPARAM l);
    static LRESULT CALLBACK inputProc(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR id,
                                      DWORD_PTR self);
    LRESULT onMessage(HWND h, UINT msg, WPARAM w, LPARAM l);
    void createControls();
    void layOut();
    void run(const Command& c);
    void open(const std::wstring& wxid, const std::wstring& nickname);
    void closeConversation();
    void enter();
    void sendInput();
    void paste();
    std::string stateJson() const;
    int addToList(const std::wstring& wxid, const std::wstring& nickname);

    HWND window_ = nullptr;
    HWND list_ = nullptr;   // conversations
    HWND title_ = nullptr;  // the open conversation's name
    HWND log_ = nullptr;    // sent messages
    HWND input_ = nullptr;
    HFONT font_ = nullptr;
    HFONT titleFont_ = nullptr;
    std::vector<Conversation> conversations_;  // in list order
    std::vector<std::wstring> sent_;
    int busyWhenActiveMs_ = 0;  // 0: none armed
    int busyPasteLeft_ = 0;     // pastes until the one that brings a busy time; 0: none armed
    int busyPasteMs_ = 0;
    bool busyBeforeRead_ = false;  // at that paste before its read, else once it is in the box
    int busyPeriods_ = 0;          // busy times begun, for the state line
};
