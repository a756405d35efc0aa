// The control model on real Win32 windows.
//
// Threads: construct the layer, load windows, bind, run the loop and show message boxes
// on one thread, the UI thread; every event handler runs there. get and set may come
// from any thread: from another one they are sent to a hidden message-only window of the
// UI thread and return once carried out there, so they wait for the UI thread to reach
// its message loop (or a modal loop of a message box or menu). A thread that the UI
// thread waits for must therefore never call them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/WindowLayer.h"
#include "ui/win32/Win32ComboEntries.h"
#include "ui/win32/Win32DelayedCalls.h"
#include "ui/win32/Win32EventBindings.h"
#include "ui/win32/Win32KeyFilter.h"
#include "ui/win32/Win32ListRows.h"
#include "ui/win32/Win32Marshal.h"
#include "ui/win32/Win32MessageLoop.h"
#include "ui/win32/Win32Properties.h"
#include "ui/win32/Win32WindowBuilder.h"
#include "ui/win32/Win32WindowClosing.h"
#include "ui/win32/Win32WindowProcedure.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui {

class Win32WindowLayer : public WindowLayer {
public:
    Win32WindowLayer();
    ~Win32WindowLayer() override;
    Win32WindowLayer(const Win32WindowLayer&) = delete;
    Win32WindowLayer& operator=(const Win32WindowLayer&) = delete;

    void bind(std::string_view window, std::string_view control, Event event,
              Handler handler) override;
    bool load(const WindowForm& form) override;
    bool isOpen(std::string_view window) const override;
    Value get(std::string_view window, std::string_view control, Property property) override;
    void set(std::string_view window, std::string_view control, Property property,
             const Value& value) override;
    void messageBox(std::string_view text, std::string_view title) override;
    bool askYesNo(std::string_view text, std::string_view title) override;
    void close(std::string_view window) override;
    void guardClose(std::string_view window, std::function<bool()> mayClose) override;
    int run() override;
    void clearRows(std::string_view window, std::string_view control) override;
    int32_t appendRow(std::string_view window, std::string_view control,
                      int32_t itemValue) override;
    void setCell(std::string_view window, std::string_view control, int32_t row, int32_t column,
                 std::string_view text) override;
    std::string cell(std::string_view window, std::string_view control, int32_t row,
                     int32_t column) override;
    int32_t rowValue(std::string_view window, std::string_view control, int32_t row) override;
    int32_t rowCount(std::string_view window, std::string_view control) override;
    void setRowKey(std::string_view window, std::string_view control, int32_t row,
                   int32_t key) override;
    int32_t rowKey(std::string_view window, std::string_view control, int32_t row) override;
    void showRows(std::string_view window, std::string_view control,
                  std::shared_ptr<const RowSource> rows) override;
    void holdRedraw(std::string_view window, std::string_view control, bool hold) override;
    void clearEntries(std::string_view window, std::string_view control) override;
    void addEntry(std::string_view window, std::string_view control,
                  std::string_view text) override;
    void popupMenuAtCursor(std::string_view window, std::string_view menu, int32_t dx,
                           int32_t dy) override;
    void focus(std::string_view window, std::string_view control) override;
    void selectAllText(std::string_view window, std::string_view control) override;
    std::pair<int32_t, int32_t> textSelection(std::string_view window,
                                              std::string_view control) override;
    void selectText(std::string_view window, std::string_view control, int32_t start,
                    int32_t end) override;
    void replaceSelection(std::string_view window, std::string_view control,
                          std::string_view text) override;
    std::optional<std::string> chooseFileToOpen(std::string_view window,
                                                const OpenFileFilter& filter) override;
    std::optional<std::string> chooseFileToSave(std::string_view window,
                                                const OpenFileFilter& filter,
                                                std::string_view defaultName) override;
    std::optional<std::string> chooseFolder(std::string_view window) override;
    void bringToFront(std::string_view window) override;
    void raiseWithoutActivating(std::string_view window) override;
    void bindKeys(std::string_view window, std::string_view control, KeyHandler handler) override;
    bool registerHotKey(std::string_view window, const Keystroke& key, Handler pressed) override;
    void unregisterHotKey(std::string_view window, const Keystroke& key) override;
    void dispatchPending() override;
    void after(uint32_t ms, std::function<void()> call) override;
    void runOnUiThread(const std::function<void()>& call) override;
    void serviceWaitingThreads() override;

private:
    // An edit or rich edit box; UI thread.
    HWND textBox(std::string_view window, std::string_view control);
    // In the order they are made: the marshal's window comes first and goes last, and
    // each part knows only the parts above it.
    win32::Marshal marshal_;
    win32::DelayedCalls delayed_;
    win32::EventBindings bindings_;
    win32::WindowRegistry windows_;
    win32::WindowClosing closing_{windows_, bindings_};
    win32::WindowProcedure procedure_{bindings_, closing_};
    win32::WindowBuilder builder_{windows_, bindings_, procedure_};
    win32::KeyFilter keys_{windows_, bindings_, closing_};
    win32::MessageLoop loop_{windows_, keys_};
    win32::Properties properties_{windows_};
    win32::ListRows rows_{windows_};
    win32::ComboEntries entries_{windows_};
    int hotKeyIds_ = 0;
};

}  // namespace veskaro::ui
