/*
 * Joins the parts into one layer, mostly by handing calls on. Property operations and the
 * operator's actions go through ui_.run, so they happen one at a time and block the caller until
 * done. Within such a turn the store changes first and releases its mutex, and then the input part
 * raises the resulting event, so handlers are free to call the layer again. Bindings, dialogs,
 * delayed calls and the plain state queries do not take the turn here.
 */
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {

// Every operation of the operator and every property operation takes the UI turn.
bool HeadlessWindowLayer::load(const WindowForm& form) {
    // Captured by reference, which works because run returns only after the call has finished,
    // even when another thread ran it.
    bool loaded = false;
    ui_.run([&] {
        const HeadlessStore::Added added = store_.add(form);
        loaded = added != HeadlessStore::Added::Refused;
        // An open window that was merely activated still reports success, but its Created handler
        // does not run a second time.
        if (added != HeadlessStore::Added::New) return;
        // The handler runs between add and show: it can already read and write the window's
        // properties, while isShown still gives false. Its own calls to the layer run at once,
        // since this thread holds the turn.
        if (Handler created = input_.handlerFor(form.name, {}, Event::Created)) created();
        store_.show(form.name);
    });
    return loaded;
}

Value HeadlessWindowLayer::get(std::string_view window, std::string_view control,
                               Property property) {
    Value value;
    ui_.run([&] { value = store_.get(window, control, property); });
    return value;
}

void HeadlessWindowLayer::set(std::string_view window, std::string_view control, Property property,
                              const Value& value) {
    ui_.run([&] {
        // The write and its event share one turn, so no other thread's property operation slips in
        // between them. By the time the event is raised, store_.set has released its mutex;
        // holding it would deadlock a handler that reads a property.
        const std::optional<Event> event = store_.set(window, control, property, value);
        // An empty optional equals no event, so a write without one passes both tests. A text
        // change has its own path in the input part; the only other event the store returns is
        // LostFocus.
        if (event == Event::TextChanged) {
            input_.raiseTextChanged(window, control);
        } else if (event) {
            input_.raise(window, control, *event);
        }
    });
}

void HeadlessWindowLayer::raise(std::string_view window, std::string_view control, Event event) {
    ui_.run([&] { input_.raise(window, control, event); });
}

void HeadlessWindowLayer::pressKey(std::string_view window, std::string_view control, Key key) {
    // Any value but Escape is taken as Enter, so a key added to the enum needs its own case here.
    pressKey(window, control, Keystroke{key == Key::Escape ? keys::kEscape : keys::kEnter, 0});
}

void HeadlessWindowLayer::pressKey(std::string_view window, std::string_view control,
                                   const Keystroke& key) {
    ui_.run([&] { input_.pressKey(window, control, key); });
}

void HeadlessWindowLayer::pressHotKey(const Keystroke& key) {
    ui_.run([&] { input_.pressHotKey(key); });
}

void HeadlessWindowLayer::type(std::string_view window, std::string_view control,
                               std::string_view text) {
    ui_.run([&] { input_.type(window, control, text); });
}

void HeadlessWindowLayer::close(std::string_view window) {
    ui_.run([&] { input_.close(window); });
}

void HeadlessWindowLayer::pick(std::string_view window, std::string_view control,
                               std::string_view entry) {
    ui_.run([&] { input_.pick(window, control, entry); });
}

// The item is looked up before the turn is taken; its event takes it.
void HeadlessWindowLayer::choose(std::string_view window, std::string_view item) {
    // The item's name takes the control's place in the event, so a Chosen handler is bound under
    // the window and the item. raise takes the turn itself.
    if (store_.hasMenuItem(window, item)) raise(window, item, Event::Chosen);
}

// Passing a reference on is enough even from a worker: run keeps the caller waiting until the call
// has finished, so the function outlives its use.
void HeadlessWindowLayer::runOnUiThread(const std::function<void()>& call) { ui_.run(call); }

// Does nothing unless the calling thread is the UI thread and holds the turn, as it does inside a
// handler.
void HeadlessWindowLayer::serviceWaitingThreads() { ui_.serviceWaiting(); }

void HeadlessWindowLayer::after(uint32_t ms, std::function<void()> call) {
    delayed_.after(ms, std::move(call));
}

// The order is fixed: calls queued by other threads, then delayed calls that are due, then the
// hook. The hook is fetched first, so one set during this dispatch waits for the next. The
// dispatch takes no turn of its own, so outside a handler the first step finds nothing to do.
void HeadlessWindowLayer::dispatchPending() {
    const std::function<void()> hook = delayed_.dispatched();
    serviceWaitingThreads();
    delayed_.runDue();
    if (hook) hook();
}

void HeadlessWindowLayer::useClock(platform::Clock& clock) { delayed_.useClock(clock); }

size_t HeadlessWindowLayer::delayedCalls() const { return delayed_.waiting(); }

void HeadlessWindowLayer::onDispatch(std::function<void()> hook) {
    delayed_.onDispatch(std::move(hook));
}

int HeadlessWindowLayer::dispatches() const { return delayed_.dispatches(); }

// The windows and controls.
bool HeadlessWindowLayer::isOpen(std::string_view window) const { return store_.isOpen(window); }

// Asks the store without waiting for the turn, so a test can look from another thread while a
// handler is still running. What it sees may then be halfway through that handler's changes.
bool HeadlessWindowLayer::isShown(std::string_view window, std::string_view control) const {
    return store_.isShown(window, control);
}

int HeadlessWindowLayer::activations(std::string_view window) const {
    return store_.activations(window);
}

int HeadlessWindowLayer::refusedLoads() const { return store_.refusedLoads(); }

// Bindings: the operator's input raises them.
void HeadlessWindowLayer::bind(std::string_view window, std::string_view control, Event event,
                               Handler handler) {
    // Handlers are looked up by name when the event occurs. A Created handler must therefore be
    // bound before load, which looks for it just after adding the window.
    input_.bind(window, control, event, std::move(handler));
}

void HeadlessWindowLayer::guardClose(std::string_view window, std::function<bool()> mayClose) {
    input_.guardClose(window, std::move(mayClose));
}

// The dialogs a test answers.
void HeadlessWindowLayer::messageBox(std::string_view text, std::string_view title) {
    // Taking no turn here matters little to a handler, which holds it already. While the dialog is
    // open that handler has not returned, so other threads' property operations stay queued unless
    // they are serviced.
    dialogs_.messageBox(text, title);
}

bool HeadlessWindowLayer::askYesNo(std::string_view text, std::string_view title) {
    return dialogs_.askYesNo(text, title);
}

std::optional<std::string> HeadlessWindowLayer::chooseFileToOpen(std::string_view window,
                                                                 const OpenFileFilter& filter) {
    return dialogs_.chooseFileToOpen(window, filter);
}

std::optional<std::string> HeadlessWindowLayer::chooseFileToSave(std::string_view window,
                                                                 const OpenFileFilter& filter,
                                                                 std::string_view defaultName) {
    return dialogs_.chooseFileToSave(window, filter, defaultName);
}

std::optional<std::string> HeadlessWindowLayer::chooseFolder(std::string_view window) {
    return dialogs_.chooseFolder(window);
}

void HeadlessWindowLayer::popupMenuAtCursor(std::string_view window, std::string_view menu,
                                            int32_t dx, int32_t dy) {
    dialogs_.popupMenu(window, menu, dx, dy);
}

// Returns the list by value, so a test can go through it while further boxes are shown.
std::vector<ShownMessageBox> HeadlessWindowLayer::messageBoxes() const {
    return dialogs_.messageBoxes();
}

void HeadlessWindowLayer::whileMessageBoxOpen(std::function<void(const ShownMessageBox&)> hook) {
    dialogs_.whileMessageBoxOpen(std::move(hook));
}

std::vector<ShownMessageBox> HeadlessWindowLayer::questions() const { return dialogs_.questions(); }

void HeadlessWindowLayer::answerQuestions(std::function<bool(const ShownMessageBox&)> answer) {
    dialogs_.answerQuestions(std::move(answer));
}

std::vector<ShownFileDialog> HeadlessWindowLayer::fileDialogs() const {
    return dialogs_.fileDialogs();
}

void HeadlessWindowLayer::answerFileDialogs(
    std::function<std::optional<std::string>(const ShownFileDialog&)> answer) {
    dialogs_.answerFileDialogs(std::move(answer));
}

std::vector<ShownMenu> HeadlessWindowLayer::shownMenus() const { return dialogs_.shownMenus(); }

void HeadlessWindowLayer::whileMenuOpen(std::function<void(const ShownMenu&)> hook) {
    dialogs_.whileMenuOpen(std::move(hook));
}

}  // namespace veskaro::ui
