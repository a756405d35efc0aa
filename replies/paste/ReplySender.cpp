#include "replies/paste/ReplySender.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
// The client in front this long before the keys; the paste this long before Enter;
// Enter this long before the list takes the focus.
constexpr uint32_t kSettleMs = 50;
constexpr uint32_t kEnterAfterMs = 50;
constexpr uint32_t kFocusAfterMs = 20;

constexpr const char* kWaitingForClient =
    "\xb5\xc8\xb4\xfd\xce\xa2\xd0\xc5\xcf\xec\xd3\xa6\xa1\xad" /* 等待微信响应… */;
constexpr const char* kNotPasted = "\xbb\xd8\xb8\xb4\xce\xb4\xd5\xb3\xcc\xf9" /* 回复未粘贴 */;
constexpr const char* kLetGoOfKeys =
    "\xcb\xc9\xbf\xaa\xb0\xb4\xbc\xfc\xba\xf3\xd5\xb3\xcc\xf9\xa1\xad" /* 松开按键后粘贴… */;
constexpr const char* kKeysHeld =
    "\xb0\xb4\xbc\xfc\xce\xb4\xcb\xc9\xbf\xaa\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xd5\xb3\xcc\xf9" /* 按键未松开，回复未粘贴 */
    ;
constexpr const char* kKeysHeldBeforeEnter =
    "\xb0\xb4\xbc\xfc\xce\xb4\xcb\xc9\xbf\xaa\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xb7\xa2\xcb\xcd" /* 按键未松开，回复未发送 */
    ;
constexpr const char* kClientGone =
    "\xce\xa2\xd0\xc5\xb4\xb0\xbf\xda\xd2\xd1\xb9\xd8\xb1\xd5\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xd5"
    "\xb3\xcc\xf9" /* 微信窗口已关闭，回复未粘贴 */;
constexpr const char* kConversationChanged =
    "\xc1\xc4\xcc\xec\xd2\xd1\xc7\xd0\xbb\xbb\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xd5\xb3\xcc\xf9\xcd"
    "\xea" /* 聊天已切换，回复未粘贴完 */;
constexpr const char* kConversationChangedBeforeEnter =
    "\xc1\xc4\xcc\xec\xd2\xd1\xc7\xd0\xbb\xbb\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xb7\xa2\xcb\xcd" /* 聊天已切换，回复未发送 */
    ;
constexpr const char* kClientLostFront =
    "\xce\xa2\xd0\xc5\xb2\xbb\xd4\xda\xc7\xb0\xcc\xa8\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xd5\xb3\xcc"
    "\xf9\xcd\xea" /* 微信不在前台，回复未粘贴完 */;
constexpr const char* kValueMissing = "\xc8\xb1\xc9\xd9\xa3\xba" /* 缺少： */;
constexpr const char* kPictureUnreadable =
    "\xcd\xbc\xc6\xac\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1\xa3\xba" /* 图片无法读取： */;
constexpr const char* kClipboardChanged =
    "\xbc\xf4\xcc\xf9\xb0\xe5\xb1\xbb\xb8\xc4\xb6\xaf\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xd5\xb3\xcc"
    "\xf9\xcd\xea" /* 剪贴板被改动，回复未粘贴完 */;
constexpr const char* kClientHidden =
    "\xce\xa2\xd0\xc5\xb4\xb0\xbf\xda\xce\xb4\xcf\xd4\xca\xbe" /* 微信窗口未显示 */;
constexpr const char* kClientElevated =
    "\xce\xa2\xd0\xc5\xd2\xd4\xb9\xdc\xc0\xed\xd4\xb1\xc9\xed\xb7\xdd\xd4\xcb\xd0\xd0\xa3\xac"
    "\xce\xde\xb7\xa8\xd5\xb3\xcc\xf9" /* 微信以管理员身份运行，无法粘贴 */;

}  // namespace

// Two sends at once would share the clipboard, and one reply would go out twice and the
// other never. So a send asked for meanwhile is kept, with its text, and runs once this
// one is over.
void ReplySender::send(const std::string& body, bool pressEnter, int32_t serial) {
    if (windingUp_) return;
    // Where the reply was meant to go is taken now, at the click, not at its turn.
    Pending job{body, pressEnter, serial, std::nullopt};
    if (conversation_) job.meantFor = conversation_();
    if (run_) {
        pending_.push_back(std::move(job));
        return;
    }
    start(std::move(job));
}

void ReplySender::start(Pending job) {
    run_.emplace();
    run_->job = std::move(job);
    const uint32_t generation = run_->generation = ++generations_;
    enterStage(Stage::KeysUp);
    step();
    // A first step that ended the run started the next one, with a chain of its own.
    if (run_ && run_->generation == generation) scheduleStep();
}

// One timer chain per run: a step that ends the run starts none.
void ReplySender::scheduleStep() {
    const uint32_t generation = run_->generation;
    layer_.after(kStepMs, [this, generation] {
        if (!run_ || run_->generation != generation) return;
        step();
        if (run_ && run_->generation == generation) scheduleStep();
    });
}

void ReplySender::enterStage(Stage stage) {
    run_->stage = stage;
    run_->stageAt = clock_.tickMs();
}

uint32_t ReplySender::sinceStage() const { return clock_.tickMs() - run_->stageAt; }

void ReplySender::step() {
    switch (run_->stage) {
        case Stage::KeysUp:
            return stepKeysUp();
        case Stage::Start:
            return stepStart();
        case Stage::Front:
            return stepFront();
        case Stage::Settle:
            return stepSettle();
        case Stage::AwaitPaste:
            return stepAwaitPaste();
        case Stage::PutBack:
            return stepPutBack();
        case Stage::Enter:
            return stepEnter();
        case Stage::FocusList:
            return stepFocusList();
    }
}

void ReplySender::stepKeysUp() {
    if (!keysLetGo()) return;
    enterStage(Stage::Start);
    stepStart();
}

bool ReplySender::keysLetGo() {
    Run& run = *run_;
    if (!keys_.modifierHeld()) {
        if (run.keysUpShown) showStatus("");
        run.keysUpShown = false;
        run.heldSince.reset();
        return true;
    }
    const uint32_t now = clock_.tickMs();
    if (!run.heldSince) run.heldSince = now;
    if (now - *run.heldSince > kKeysUpMs) {
        // Before the Enter the reply is in the box already: only the send is missing.
        showStatus(run.stage == Stage::Enter ? kKeysHeldBeforeEnter : kKeysHeld);
        conclude(SendResult::KeysHeld);
        return false;
    }
    if (!run.keysUpShown && now - *run.heldSince > kKeysUpQuietMs) {
        showStatus(kLetGoOfKeys);
        run.keysUpShown = true;
    }
    return false;
}

bool ReplySender::endedByConversationChange() {
    const Run& run = *run_;
    if (!run.job.meantFor || !conversation_) return false;
    const client::ClientConversation now = conversation_();
    if (now == *run.job.meantFor && now.window == run.client) return false;
    showStatus(run.stage == Stage::Enter ? kConversationChangedBeforeEnter : kConversationChanged);
    conclude(SendResult::ConversationChanged);
    return true;
}

bool ReplySender::endedByAnotherProgramInFront() {
    const Run& run = *run_;
    if (run.part == 0) return false;
    const platform::WindowHandle front = desktop_.windows.foregroundWindow();
    if (front == 0 || front == run.client) return false;
    // A window of Veskaro's own (the next reply clicked) or of the client (a pop-up of
    // its) is no other program.
    const platform::ProcessId owner = desktop_.windows.windowProcess(front);
    if (owner == desktop_.processes.ownProcess() || owner == run.clientProcess) return false;
    showStatus(kClientLostFront);
    conclude(SendResult::ClientLostFront);
    return true;
}

bool ReplySender::endedByClientGone() {
    if (desktop_.windows.windowShow(run_->client) != platform::WindowShow::Gone) return false;
    showStatus(kClientGone);
    conclude(SendResult::ClientGone);
    return true;
}

// A hidden client or one with more rights than ours gets no keys: the reply would land
// in a conversation the operator cannot see, or the keys would be dropped unseen.
void ReplySender::stepStart() {
    Run& run = *run_;
    // The name of the conversation the paste lands in, read now, not the label's.
    PasteParts cut = pasteParts(
        run.job.body,
        {nickname_ ? nickname_() : u"", operatorName_ ? operatorName_() : u"", clock_.localTime()});
    if (!cut.missing.empty()) {
        showStatus((kValueMissing + cut.missing).c_str());
        return conclude(SendResult::ValueMissing);
    }
    run.parts = std::move(cut.parts);
    // A reply that comes to nothing pastes nothing, as the empty text it is.
    if (run.parts.empty()) run.parts.push_back({PastePart::Kind::Text, u"", ""});
    run.client = client_.find();
    const platform::WindowShow show =
        run.client ? desktop_.windows.windowShow(run.client) : platform::WindowShow::Gone;
    if (show == platform::WindowShow::Gone) return conclude(SendResult::ClientNotInFront);
    if (show == platform::WindowShow::Hidden) {
        showStatus(kClientHidden);
        return conclude(SendResult::ClientHidden);
    }
    run.clientProcess = client_.process(run.client);
    if (run.clientProcess != 0 && desktop_.processes.runsAboveUs(run.clientProcess)) {
        showStatus(kClientElevated);
        return conclude(SendResult::ClientElevated);
    }
    run.saved = clipboard_.save();
    if (!offerPart()) return;
    enterStage(Stage::Front);
    stepFront();
}

// Nothing that may wait on the client's thread is asked of a client that does not
// answer: the offer stays until it does.
void ReplySender::stepFront() {
    if (endedByClientGone() || !pingClient()) return;
    switch (desktop_.windows.windowShow(run_->client)) {
        case platform::WindowShow::Gone:
            return conclude(SendResult::ClientNotInFront);
        case platform::WindowShow::Hidden:
            showStatus(kClientHidden);
            return conclude(SendResult::ClientHidden);
        case platform::WindowShow::Minimised:
            if (sinceStage() > kRestoreWindowMs) return conclude(SendResult::ClientNotInFront);
            if (!run_->restoreAsked) desktop_.windows.restoreWindow(run_->client);
            run_->restoreAsked = true;
            return;
        case platform::WindowShow::Shown:
            break;
    }
    if (!client_.bringForward(run_->client)) return conclude(SendResult::ClientNotInFront);
    enterStage(Stage::Settle);
}

// A click in our own window during the settle takes the front back: asked again.
void ReplySender::stepSettle() {
    if (sinceStage() < kSettleMs) return;
    if (endedByClientGone() || !keysLetGo() || endedByAnotherProgramInFront() || !pingClient())
        return;
    if (!client_.bringForward(run_->client)) return conclude(SendResult::ClientNotInFront);
    // Something copied over the offer while the client was waited for is the operator's
    // newest: Ctrl+V now would paste it, not the part.
    if (!clipboard_.holdsOffer()) {
        showStatus(kClipboardChanged);
        return conclude(SendResult::ClipboardChanged);
    }
    // Read last, right before the keys: the conversation may change while they wait.
    if (endedByConversationChange()) return;
    Run& run = *run_;
    run.readBeforeKeys = clipboard_.offerReader().has_value();
    const size_t inserted = keys_.pressCtrlV();
    // With Ctrl and V both down the paste may still come: it is awaited before the
    // clipboard goes back, but no Enter follows.
    run.keysSent = inserted >= 2;
    if (!run.keysSent) return conclude(SendResult::KeysRefused);
    if (inserted < PasteKeys::kCtrlVEvents) run.result = SendResult::KeysRefused;
    run.readWindowFrom = clock_.tickMs();
    run.lastPingAt = run.readWindowFrom;  // the pings that count come after the keys
    run.pinged = true;
    enterStage(Stage::AwaitPaste);
}

// The client's read is the paste. Any other read made the data already, so the client's
// own read will not be seen: the paste has landed once the client's thread went on
// answering after the keys.
void ReplySender::stepAwaitPaste() {
    Run& run = *run_;
    const std::optional<platform::ProcessId> reader = clipboard_.offerReader();
    const bool clientRead =
        reader && !run.readBeforeKeys && run.clientProcess != 0 && *reader == run.clientProcess;
    if (clientRead) return partLanded();
    if (endedByClientGone()) return;
    const bool answering = pingClient();
    const uint32_t now = clock_.tickMs();
    if (reader) {
        if (run.answers >= kHandledAnswers && now - run.firstAnswerAt >= kHandledMs) partLanded();
        return;
    }
    if (answering && now - run.readWindowFrom > kConfirmMs) {
        showStatus(kNotPasted);
        conclude(SendResult::NotConfirmed);
    }
}

// A picture is read at its turn: the parts before a file that went missing still go.
bool ReplySender::offerPart() {
    const PastePart& part = run_->parts[run_->part];
    bool offered = false;
    if (part.kind == PastePart::Kind::Text) {
        offered = clipboard_.offerText(part.text);
    } else {
        std::optional<platform::ClipboardPicture> picture;
        if (loadPicture_)
            picture = loadPicture_(pictureFolder_ + platform::kDirectorySeparator + part.picture);
        if (!picture) {
            showStatus((kPictureUnreadable + part.picture).c_str());
            conclude(SendResult::PictureUnreadable);
            return false;
        }
        offered = clipboard_.offerPicture(*picture);
    }
    if (!offered) conclude(SendResult::ClipboardBusy);
    return offered;
}

// Each part is confirmed as a whole reply is. What the operator copied between two
// parts is theirs: the rest is not pasted over it. A close lets the part in flight land
// and drops the rest, so the window does not stay up pasting.
void ReplySender::partLanded() {
    Run& run = *run_;
    if (run.result || run.part + 1 >= run.parts.size())
        return conclude(run.result.value_or(SendResult::Pasted));
    if (windingUp_) return conclude(SendResult::Dropped);
    if (!clipboard_.holdsOffer()) {
        showStatus(kClipboardChanged);
        return conclude(SendResult::ClipboardChanged);
    }
    ++run.part;
    run.keysSent = false;
    run.readBeforeKeys = false;
    run.answers = 0;
    if (!offerPart()) return;
    enterStage(Stage::Settle);
}

void ReplySender::conclude(SendResult result) {
    run_->result = result;
    if (result == SendResult::Pasted) showStatus("");
    enterStage(Stage::PutBack);
    stepPutBack();
}

// An offer that failed may have emptied the clipboard already: it is ours to put back.
// Nothing was saved when the clipboard could not be opened: it is left then. The
// reader may still hold the clipboard open: the put-back is tried again for a while.
void ReplySender::stepPutBack() {
    Run& run = *run_;
    const bool done = !run.saved || !clipboard_.holdsOffer() || clipboard_.restore(*run.saved) ||
                      sinceStage() > kRestoreMs;
    if (!done) return;
    if (run.result == SendResult::Pasted && run.job.pressEnter) return enterStage(Stage::Enter);
    finish();
}

void ReplySender::stepEnter() {
    if (sinceStage() < kEnterAfterMs) return;
    // The Enter goes to the window the reply went into, with no modifier to change it.
    if (endedByClientGone() || !keysLetGo() || endedByConversationChange()) return;
    keys_.pressEnter(run_->client);
    enterStage(Stage::FocusList);
}

void ReplySender::stepFocusList() {
    if (sinceStage() < kFocusAfterMs) return;
    layer_.focus(names::kMainWindow, names::kReplyList);
    finish();
}

void ReplySender::finish() {
    const SendResult result = run_->result.value_or(SendResult::NotConfirmed);
    const int32_t serial = run_->job.serial;
    results_.push_back(result);
    run_.reset();
    if (result == SendResult::Pasted && serial != 0 && pasted_) pasted_(serial);
    if (pending_.empty() || windingUp_) return;
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    start(std::move(next));
}

bool ReplySender::pingClient() {
    Run& run = *run_;
    const uint32_t now = clock_.tickMs();
    if (run.pinged && now - run.lastPingAt < kPingGapMs) return run.clientAnswering;
    const bool answers = desktop_.windows.windowAnswers(run.client, kPingMs);
    run.pinged = true;
    run.lastPingAt = clock_.tickMs();
    if (!answers) {
        if (run.clientAnswering) showStatus(kWaitingForClient);
    } else {
        if (!run.clientAnswering) {
            showStatus("");
            run.readWindowFrom = run.lastPingAt;  // its time to read starts again
        }
        if (run.keysSent && run.answers++ == 0) run.firstAnswerAt = run.lastPingAt;
    }
    run.clientAnswering = answers;
    return answers;
}

void ReplySender::showStatus(const char* text) {
    layer_.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption,
               *text != '\0' ? std::string(text) : standing_);
}

void ReplySender::standWith(std::string line) {
    const std::string shown =
        layer_.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption);
    // What a paste says now stays until it is done; the old standing line gives way.
    const bool replace = shown.empty() || shown == standing_;
    standing_ = std::move(line);
    if (replace)
        layer_.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption, standing_);
}

// The close must not leave the process's own offer on the clipboard, where the
// operator's contents would be lost with it.
void ReplySender::windUp() {
    windingUp_ = true;
    for (size_t i = 0; i < pending_.size(); ++i) results_.push_back(SendResult::Dropped);
    pending_.clear();
    if (run_ && !run_->keysSent && run_->stage < Stage::PutBack) conclude(SendResult::Dropped);
    const uint32_t start = clock_.tickMs();
    const uint32_t limit = kConfirmMs + kRestoreMs + 1000;
    while (run_) {
        if (run_->stage == Stage::AwaitPaste &&
            (!run_->clientAnswering || clock_.tickMs() - start > limit)) {
            showStatus(kNotPasted);
            conclude(SendResult::NotConfirmed);
            continue;
        }
        if (clock_.tickMs() - start > limit + kRestoreMs) {
            finish();
            break;
        }
        step();
        if (!run_) break;
        layer_.dispatchPending();
        clock_.sleepMs(1);
    }
    windingUp_ = false;
}

}  // namespace veskaro::replies
