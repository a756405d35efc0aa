// The control model: windows and controls addressed by name, the properties handlers
// read and write, event bindings, loading and closing windows, and message boxes. The
// Win32 back end makes real windows; the headless one keeps the same state in memory
// for native tests.
//
// Threads: windows, controls and events live on the UI thread and every handler runs
// there. get, set and runOnUiThread may also be called from another thread: the layer
// carries the operation out on the UI thread and returns once it has taken effect. So
// the UI thread must never simply block on something such a thread holds; it waits
// with serviceWaitingThreads.
//
// Events: besides the operator's actions, some operations raise events, in both back
// ends alike (as Windows' controls do) but where an operation says otherwise, before the
// operation returns. Each operation says which; one that says nothing raises none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ui/Form.h"
#include "ui/Keystroke.h"
#include "ui/RowSource.h"

namespace veskaro::ui {

// TextColor: a label's text colour as 0xRRGGBB (colorValue); other controls have none.
// BackColor: read only, the background of a label or a rich edit box as 0xRRGGBB, the
// platform's 3-D face colour, as the windows' own; other controls have none.
// CueText: a one-line edit box's grey hint, shown while the box is empty.
enum class Property {
    Left,
    Top,
    Width,
    Height,
    Disabled,
    Caption,
    Text,
    SelectedRow,
    TextColor,
    BackColor,
    CueText
};

using Value = std::variant<int32_t, bool, std::string>;

enum class Event {
    Created,           // a window, after its controls exist, before it is shown
    WillBeDestroyed,   // a window, before it and its controls are destroyed (which raise nothing)
    TextChanged,       // edit and rich edit boxes
    LostFocus,         // edit and rich edit boxes
    Clicked,           // buttons
    ListWillPopUp,     // combo box, each time its list is about to open
    ListItemSelected,  // combo box, once the edit field shows the picked entry
    LeftClick,         // list control, anywhere in it
    RightClick,        // list control, anywhere in it; rich edit box: a right click in it,
                       // or the context-menu key or Shift+F10 while it has the focus
    Periodic,          // timer
    Chosen,            // menu item
};

using Handler = std::function<void()>;
// Gets a key before the control it was pressed in; true when it took the key, which
// then goes no further.
using KeyHandler = std::function<bool(const Keystroke&)>;

// What a file-open or file-save dialog offers: one filter, its label and its patterns
// (CP936), such as "图片 (*.png;*.jpg)" and "*.png;*.jpg".
struct OpenFileFilter {
    std::string label;
    std::string patterns;
};

// Positions are limited to this range; sizes to 0 and this.
constexpr int32_t kCoordinateLimit = 32627;

class WindowLayer {
public:
    virtual ~WindowLayer() = default;

    // Binds a handler to an event of a window (control "") or of one of its controls or
    // menu items. One handler per event; binding again replaces it.
    virtual void bind(std::string_view window, std::string_view control, Event event,
                      Handler handler) = 0;

    // Creates the window from its form and shows it, raising Created before it is shown
    // (and nothing for the form's texts); when it is already open, only activates it
    // (restoring it when minimised). False when the window cannot be built.
    virtual bool load(const WindowForm& form) = 0;
    virtual bool isOpen(std::string_view window) const = 0;

    // Reads and writes a property of a window (control "") or a control. Writes of
    // positions and sizes are limited as the model says. A property the control does not
    // have reads as the empty value of its type and writes nothing.
    // Events of a write:
    // - Text of a one-line edit box raises its TextChanged, even when the text is the
    //   same or the box is disabled, and again when its own handler writes it; of a
    //   multi-line edit box or a combo box, nothing. Of a rich edit box, TextChanged,
    //   none more while its own handler runs.
    // - Disabled true on the control with the keyboard focus: the focus goes to no
    //   control, and an edit or rich edit box raises LostFocus, reading as disabled.
    // - Caption, positions, sizes, SelectedRow, TextColor, CueText: nothing. BackColor
    //   writes nothing. SelectedRow scrolls the list to show the row.
    virtual Value get(std::string_view window, std::string_view control, Property property) = 0;
    virtual void set(std::string_view window, std::string_view control, Property property,
                     const Value& value) = 0;

    // get, as the kind the caller reads. A value of another kind (which neither back end
    // gives for a property's own kind) reads as nothing: "", false, and for an integer 0,
    // or -1 for SelectedRow, which is "no row".
    std::string text(std::string_view window, std::string_view control, Property property);
    int32_t integer(std::string_view window, std::string_view control, Property property);
    bool flag(std::string_view window, std::string_view control, Property property);

    // A message box with one OK button, no owner, modal for the whole task; returns when
    // the operator has closed it. Timers keep ticking meanwhile.
    virtual void messageBox(std::string_view text, std::string_view title) = 0;
    // The same with the buttons Yes and No, No the default; true when the operator
    // answered Yes.
    virtual bool askYesNo(std::string_view text, std::string_view title) = 0;

    // Closes the window as the operator's close button does: its close guard is asked
    // first, then WillBeDestroyed is raised, before this returns. A window that is not
    // open, nothing.
    virtual void close(std::string_view window) = 0;
    // Asked when the operator closes a window (close button, system menu, Esc), before
    // anything is raised: false keeps it open. One guard per window; binding again
    // replaces it. Requests to close that window while its guard runs are ignored.
    virtual void guardClose(std::string_view window, std::function<bool()> mayClose) = 0;

    // Runs the message loop until no window is left.
    virtual int run() = 0;

    // Rows of a list control (UI thread); no event. Each row has texts in its columns and an
    // integer item value. appendRow gives the new row's 0-based index, -1 when the
    // control is no list. A row or column that is not there reads as "" and 0.
    virtual void clearRows(std::string_view window, std::string_view control) = 0;
    virtual int32_t appendRow(std::string_view window, std::string_view control,
                              int32_t itemValue) = 0;
    virtual void setCell(std::string_view window, std::string_view control, int32_t row,
                         int32_t column, std::string_view text) = 0;
    virtual std::string cell(std::string_view window, std::string_view control, int32_t row,
                             int32_t column) = 0;
    virtual int32_t rowValue(std::string_view window, std::string_view control, int32_t row) = 0;
    virtual int32_t rowCount(std::string_view window, std::string_view control) = 0;
    // A row's key: a second hidden integer beside the item value, never shown, which
    // tells rows apart where item values repeat. A new row's key is 0; a row that is not
    // there reads 0 and takes none.
    virtual void setRowKey(std::string_view window, std::string_view control, int32_t row,
                           int32_t key) = 0;
    virtual int32_t rowKey(std::string_view window, std::string_view control, int32_t row) = 0;
    // Shows rows the program keeps in a list control (UI thread); no event. The list holds
    // none of them: it asks rows for a row's texts as it draws it, and rowCount, cell,
    // rowValue and rowKey read them, until the next showRows, clearRows or appendRow
    // (nullptr shows no rows). Also the way to show that rows changed what they hold.
    // The selection goes.
    virtual void showRows(std::string_view window, std::string_view control,
                          std::shared_ptr<const RowSource> rows) = 0;
    // Holds a control's drawing off while many of its rows change, then lets it draw.
    virtual void holdRedraw(std::string_view window, std::string_view control, bool hold) = 0;

    // Entries of a combo box's list (UI thread); no event. clearEntries also empties its
    // edit field.
    virtual void clearEntries(std::string_view window, std::string_view control) = 0;
    virtual void addEntry(std::string_view window, std::string_view control,
                          std::string_view text) = 0;

    // Pops up a hidden top-level menu of a window at the mouse cursor moved by dx, dy;
    // its items raise Chosen. Returns once the menu is closed.
    virtual void popupMenuAtCursor(std::string_view window, std::string_view menu, int32_t dx,
                                   int32_t dy) = 0;
    // Gives a control the keyboard focus; the edit or rich edit box that had it raises
    // LostFocus. A disabled control takes no focus; the control that has it, no event.
    virtual void focus(std::string_view window, std::string_view control) = 0;
    // Selects the whole text of an edit box; no event.
    virtual void selectAllText(std::string_view window, std::string_view control) = 0;
    // Puts text (CP936) in place of an edit box's selection, or at its caret when nothing
    // is selected, as far as the box's limit lets it; the caret then follows the text.
    // Raises TextChanged, as typing does.
    virtual void replaceSelection(std::string_view window, std::string_view control,
                                  std::string_view text) = 0;
    // An edit or rich edit box's selection, [start, end) in the box's own character
    // units, the caret where both are equal; {0, 0} for another control. No event.
    virtual std::pair<int32_t, int32_t> textSelection(std::string_view window,
                                                      std::string_view control) = 0;
    // Selects [start, end) of an edit or rich edit box, limited to its text; no event.
    virtual void selectText(std::string_view window, std::string_view control, int32_t start,
                            int32_t end) = 0;
    // A file-open dialog owned by the window, modal to it, for one existing file; timers
    // keep ticking meanwhile. The chosen file's full path (path text, PathText.h), or
    // nullopt when the operator cancelled.
    virtual std::optional<std::string> chooseFileToOpen(std::string_view window,
                                                        const OpenFileFilter& filter) = 0;
    // A file-save dialog owned by the window, modal to it, for a file to write, offering
    // defaultName (CP936) in the window's folder; a file that exists is written over only
    // when the operator says so in the dialog. Timers keep ticking meanwhile. The chosen
    // path (path text), with the filter's extension when the operator typed none, or
    // nullopt when the operator cancelled.
    virtual std::optional<std::string> chooseFileToSave(std::string_view window,
                                                        const OpenFileFilter& filter,
                                                        std::string_view defaultName) = 0;
    // A folder dialog owned by the window, modal to it, for an existing folder; timers
    // keep ticking meanwhile. The chosen folder's full path (path text), or nullopt when
    // the operator cancelled or chose no folder of the file system.
    virtual std::optional<std::string> chooseFolder(std::string_view window) = 0;
    // Brings a window to the front, restored when it was minimised, as a click on its
    // taskbar button would; no event.
    virtual void bringToFront(std::string_view window) = 0;
    // Puts a window above every other window that is not always on top, without
    // activating it or taking the focus, so that it stays seen over another program's
    // window that just came in front; no event.
    virtual void raiseWithoutActivating(std::string_view window) = 0;

    // Keys pressed while a control of the window has the focus (control "": any of its
    // controls) go first to the control's handler, then to the window's, and only then
    // to the control and the layer (Esc closes the window). One handler each; binding
    // again replaces it.
    virtual void bindKeys(std::string_view window, std::string_view control,
                          KeyHandler handler) = 0;
    // A system-wide key that raises pressed on the UI thread whichever program is in
    // front, for as long as the window is open. False when the system refused it (another
    // program holds that key, or it is no key the system takes).
    virtual bool registerHotKey(std::string_view window, const Keystroke& key, Handler pressed) = 0;
    // Gives a key the window registered back to the system; no event. A key it does not
    // hold is left alone.
    virtual void unregisterHotKey(std::string_view window, const Keystroke& key) = 0;

    // Dispatches the messages waiting for the UI thread now, handlers and ticks included;
    // for waits on the UI thread that must keep the program going.
    virtual void dispatchPending() = 0;

    // Runs call once on the UI thread, from the message loop (modal loops and
    // dispatchPending included), no sooner than ms milliseconds from now: the step of
    // a job that must not hold the UI thread while it waits.
    virtual void after(uint32_t ms, std::function<void()> call) = 0;
    // Runs call on the UI thread, between handlers, and returns once it ran: a group of
    // property operations that no handler may see half done.
    virtual void runOnUiThread(const std::function<void()>& call) = 0;
    // On the UI thread, while it waits for something another thread holds: carries out
    // the operations other threads are waiting on, so that they can go on.
    virtual void serviceWaitingThreads() = 0;
};

// The limits of written values, shared by both back ends.
int32_t limitPosition(int32_t value);
int32_t limitSize(int32_t value);
int32_t limitSelectedRow(int32_t value);

}  // namespace veskaro::ui
