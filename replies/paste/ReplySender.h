// Pastes a reply's body into the client's input box: its placeholders filled in and cut
// at its pictures (PasteParts.h), each part in turn is offered on the clipboard, the
// client's window comes to the front and Ctrl+V is injected; once the last part landed,
// and for 发送 only then, Enter is posted to the client. A placeholder with no value
// stops the paste before anything is pasted; a picture that cannot be read stops it
// before that part, and nothing after it is pasted. The operator's clipboard (every
// format of it) comes back once the client pasted the reply or showed that it will not.
//
// A paste has landed when the client's own process read the offered text. A read by
// another process (a clipboard monitor), or by a reader that opened the clipboard
// without a window, makes the data before the client gets to it: the client's read is
// then not seen, and the paste counts as landed once the client's thread has answered
// pings after the keys for a while, so that it has handled them. Until then the offer
// stays, whatever the time: a client that does not answer keeps it, and 粘贴状态 says so.
// Once the client answers again it has kConfirmMs to read; then the clipboard comes
// back, no Enter is sent, and 粘贴状态 says the reply was not pasted.
//
// A paste asked for from the keyboard (Alt+2, Ctrl+Enter) starts with the operator's
// fingers still on Ctrl or Alt: the send waits until Ctrl, Alt, Shift and Win are up,
// before the client comes forward, so that its Ctrl+V is not Ctrl+Alt+V and the
// client's window does not take the let-go of Alt for its menu. It waits so again before
// every later part's keys and before the Enter: the operator may reach for the next
// reply's keys while a reply in parts is still going in.
//
// A client window that goes away during the paste (the client quit, crashed or was
// ended) ends it at the next step: the clipboard comes back, no Enter, and the sends
// waiting run against whatever client is there then. So does a change of where the
// reply would land, looked at before each part's keys and before the Enter: another
// client window or process, or another conversation open in it than at the click (the
// operator clicked the next chat while a picture went in). Between two parts the client
// is brought forward again only from Veskaro's own window (a click on the next reply):
// another program the operator went to is left in front, and the rest is not pasted.
//
// A send is a job of steps run by the UI thread's timer: no step waits on the client's
// thread longer than one short ping, so Veskaro answers throughout. Sends asked for
// during one wait their turn, in the order asked.
//
// Threads: UI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ClientConversation.h"
#include "client/ClientWindow.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "replies/paste/PasteKeys.h"
#include "replies/paste/PasteParts.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

// How a send ended.
enum class SendResult {
    Pasted,               // the client pasted the reply (and Enter was posted when asked)
    KeysHeld,             // the operator held Ctrl, Alt, Shift or Win down too long before
                          // a part's keys or the Enter: nothing more went in
    ValueMissing,         // a placeholder had no value and no fallback: nothing pasted
    PictureUnreadable,    // a picture file was missing or not a picture: the parts before it pasted
    ClipboardChanged,     // something was copied between two parts: the rest was not pasted
    ClientNotInFront,     // no client window, or it would not come to the front: no keys
    ClientGone,           // the client's window went away during the paste: nothing more, no Enter
    ClientLostFront,      // another program came in front between two parts: the rest not pasted
    ConversationChanged,  // another window, process or conversation than the one clicked
                          // for, before a part's keys or the Enter: nothing more, no Enter
    ClientHidden,         // the client's window is hidden (in the tray): no keys
    ClientElevated,       // the client runs with more rights: its keys would be dropped
    ClipboardBusy,        // the reply could not be put on the clipboard: no keys
    KeysRefused,          // the system did not take the whole Ctrl+V: no Enter
    NotConfirmed,         // the client did not read the reply in time: no Enter
    Dropped,              // the window closed before this send's turn came, or between two parts
};

// The nickname of the conversation open in the client now, as UTF-16; empty when no
// contact is open or the client cannot be read.
using NicknameSource = std::function<std::u16string()>;
// The operator's name for {客服}, as UTF-16; empty when not set.
using OperatorNameSource = std::function<std::u16string()>;
// A picture file (path text) as the clipboard offers it; nullopt when it cannot be read.
using PictureLoader =
    std::function<std::optional<platform::ClipboardPicture>(std::string_view path)>;
// The client's window, its process and its open conversation, read now.
using ConversationSource = std::function<client::ClientConversation()>;
// Told of each reply the client pasted, by its record's serial.
using PastedListener = std::function<void(int32_t serial)>;

class ReplySender {
public:
    // client is the one the tracker follows: the paste goes to the client the operator
    // works in.
    ReplySender(ui::WindowLayer& layer, const platform::Desktop& desktop,
                client::ClientWindow& client, platform::Clipboard& clipboard,
                platform::Clock& clock)
        : layer_(layer),
          desktop_(desktop),
          client_(client),
          keys_(desktop.keys),
          clipboard_(clipboard),
          clock_(clock) {}

    // Where {昵称} takes its name from at paste time.
    void readNicknameWith(NicknameSource source) { nickname_ = std::move(source); }
    void onPasted(PastedListener listener) { pasted_ = std::move(listener); }
    // Where the client and its open conversation are read: at the click, and again
    // before each part's keys and before the Enter; without a source nothing is compared.
    void followConversationWith(ConversationSource source) { conversation_ = std::move(source); }
    void readOperatorNameWith(OperatorNameSource source) { operatorName_ = std::move(source); }
    // Where {图片:NAME} finds its file (the folder, path text), and how it is read.
    void takePicturesFrom(std::string folder, PictureLoader loader) {
        pictureFolder_ = std::move(folder);
        loadPicture_ = std::move(loader);
    }

    // Starts pasting body (CP936), its placeholders filled in with what they stand for
    // when the paste starts ({昵称}: the conversation open then), then presses Enter
    // there when asked; or
    // queues it behind the send in progress. Returns at once. serial names the record the
    // body came from (0: none), for the pasted listener.
    void send(const std::string& body, bool pressEnter, int32_t serial = 0);

    // The line 粘贴状态 shows whenever no paste has anything to say (a state of the list's
    // that outlasts pastes, such as the offline copy's); empty for none. Shown at once
    // unless a paste says something now; a line it replaces is taken away.
    void standWith(std::string line);

    // Whether a send is in progress or waiting its turn.
    bool busy() const { return run_.has_value(); }
    // How the sends ended, oldest first.
    const std::vector<SendResult>& results() const { return results_; }

    // The window is closing: the sends waiting are dropped; the one in progress puts the
    // operator's clipboard back at once when its keys have not gone out or the client
    // does not answer, and is otherwise let finish the part whose keys went out, the
    // parts after it dropped. Returns once no send is left.
    void windUp();

    // How long the client, answering, may take to read the reply after the keys.
    static constexpr uint32_t kConfirmMs = 2000;
    // After a read that was not the client's: the client has handled its keys once its
    // thread answered this many pings after them, over at least kHandledMs.
    static constexpr int kHandledAnswers = 3;
    static constexpr uint32_t kHandledMs = 300;
    // The longest a ping of the client's thread waits for its answer, and the least
    // time between two pings.
    static constexpr uint32_t kPingMs = 50;
    static constexpr uint32_t kPingGapMs = 30;
    // How long the operator may hold a modifier key before the paste is given up, and
    // how long the wait goes unmentioned in 粘贴状态.
    static constexpr uint32_t kKeysUpMs = 5000;
    static constexpr uint32_t kKeysUpQuietMs = 300;
    // How long a minimised client may take to show restored.
    static constexpr uint32_t kRestoreWindowMs = 1000;
    // How long putting the clipboard back waits for the reader to let it go.
    static constexpr uint32_t kRestoreMs = 500;
    // How often the job takes its next step.
    static constexpr uint32_t kStepMs = 10;

private:
    enum class Stage {
        KeysUp,      // wait for the operator's modifier keys to be let go
        Start,       // find the client, offer the first part
        Front,       // bring the client to the front once it answers
        Settle,      // a moment in front before the keys
        AwaitPaste,  // keys sent: wait for the client's read; then the next part
        PutBack,     // the operator's clipboard goes back
        Enter,       // a moment, then Enter
        FocusList,   // a moment, then the list takes the focus
    };
    struct Pending {
        std::string body;
        bool pressEnter = false;
        int32_t serial = 0;
        std::optional<client::ClientConversation> meantFor;  // as the click found it
    };
    struct Run {
        Pending job;
        std::vector<PastePart> parts;
        size_t part = 0;  // the one offered now
        Stage stage = Stage::Start;
        uint32_t stageAt = 0;  // when the stage began
        platform::WindowHandle client = 0;
        platform::ProcessId clientProcess = 0;
        std::optional<platform::ClipboardContents> saved;
        std::optional<SendResult> result;
        bool keysSent = false;
        bool readBeforeKeys = false;
        // The client's answers to pings since the keys.
        int answers = 0;
        uint32_t firstAnswerAt = 0, lastPingAt = 0;
        bool pinged = false;
        bool restoreAsked = false;
        bool keysUpShown = false;
        bool clientAnswering = true;
        uint32_t readWindowFrom = 0;        // the client's time to read counts from here
        std::optional<uint32_t> heldSince;  // a modifier has been held since then
        uint32_t generation = 0;
    };

    void start(Pending job);
    void scheduleStep();
    void step();
    void enterStage(Stage stage);
    void stepKeysUp();
    void stepStart();
    void stepFront();
    void stepSettle();
    void stepAwaitPaste();
    void stepPutBack();
    void stepEnter();
    void stepFocusList();
    // Offers the part run_->part; false, the run concluded, when it could not be.
    bool offerPart();
    // The part on offer was pasted: the next is offered, or the run ends.
    void partLanded();
    // Ends the run with result; the clipboard goes back first.
    void conclude(SendResult result);
    void finish();
    // Pings the client's thread when the gap since the last ping has passed; false while
    // it does not answer (粘贴状态 then says so).
    bool pingClient();
    // True when Ctrl, Alt, Shift and Win are up. While one is held the step waits, and
    // 粘贴状态 says so after a moment; held too long, the run ends (KeysHeld).
    bool keysLetGo();
    // Ends the run (ClientGone) when the client's window is gone; true then.
    bool endedByClientGone();
    // Ends the run (ConversationChanged) when the client is no longer the window, process
    // and conversation the reply was clicked for; true then.
    bool endedByConversationChange();
    // After the first part: ends the run (ClientLostFront) when a window of another
    // program than the client and Veskaro is in front; true then.
    bool endedByAnotherProgramInFront();
    void showStatus(const char* text);
    uint32_t sinceStage() const;

    ui::WindowLayer& layer_;
    platform::Desktop desktop_;
    client::ClientWindow& client_;
    PasteKeys keys_;
    platform::Clipboard& clipboard_;
    platform::Clock& clock_;
    NicknameSource nickname_;
    ConversationSource conversation_;
    OperatorNameSource operatorName_;
    std::string pictureFolder_;
    PictureLoader loadPicture_;
    PastedListener pasted_;
    std::string standing_;  // shown where a paste has nothing to say
    std::optional<Run> run_;
    std::deque<Pending> pending_;  // sends asked for during the one in progress
    std::vector<SendResult> results_;
    uint32_t generations_ = 0;
    bool windingUp_ = false;
};

}  // namespace veskaro::replies
