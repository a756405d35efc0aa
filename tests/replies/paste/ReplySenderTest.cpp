#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "ReplyFixture.h"
#include "client/ClientLayout.h"

namespace veskaro::replies::testing {
namespace {

using Log = std::vector<std::string>;

std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(v));
    return b;
}

// Text with an emoji (as UTF-16LE with its end unit) and an image.
const platform::ClipboardContents kOperatorsClipboard{
    {platform::kClipboardUnicodeText, std::string("h\0i\0=\xD8\x00\xDE\0\0", 10)},
    {platform::kClipboardDib, std::string("\x28\0\0\0 pixels", 11)},
};

constexpr platform::ProcessId kClientProcess = 4242;
constexpr platform::ProcessId kMonitorProcess = 777;

const char* const kWaiting = "\xb5\xc8\xb4\xfd\xce\xa2\xd0\xc5\xcf\xec\xd3\xa6\xa1\xad";
const char* const kNotPasted = "\xbb\xd8\xb8\xb4\xce\xb4\xd5\xb3\xcc\xf9";

class Sender : public ReplyFixture {
protected:
    Sender() {
        layer.useClock(clock);
        layer.onDispatch([this] {
            if (onEachDispatch) onEachDispatch();
            clientTurn();
        });
        clipboard.copy(kOperatorsClipboard);
        desktop.addProcess(kClientProcess, client::layout::kExecutable);
        client = desktop.addWindow(client::layout::kWindowClass, client::layout::kWindowCaption,
                                   {0, 0, 800, 600}, kClientProcess);
        openReplyTable();
        addReply(1, "A", cp936("你好\r\n第二行"));
        replies.list.fill();
    }
    Log pasteLog(const std::string& text) {
        std::string w = hex(client);
        return {"clipboard save",   "clipboard offer " + text,
                "foreground " + w,  "key 11 down",
                "key 56 down",      "key 11 up",
                "key 56 up",        "clipboard read",
                "clipboard restore"};
    }

    // Lets the sends run their steps on the simulated clock until none is left.
    void runSends(uint32_t capMs = 60000) {
        const uint32_t start = clock.tickMs();
        while (replies.sender.busy() && clock.tickMs() - start < capMs) {
            clock.sleepMs(1);
            layer.dispatchPending();
        }
        ASSERT_FALSE(replies.sender.busy()) << "a send still runs after " << capMs << " ms";
    }
    SendResult send(const std::string& body, bool pressEnter) {
        replies.sender.send(body, pressEnter);
        runSends();
        return replies.sender.results().empty() ? SendResult::Dropped
                                                : replies.sender.results().back();
    }
    void click() {
        layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
        runSends();
    }
    std::string pasteStatus() {
        return layer.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption);
    }
    // The client's thread does nothing for ms from now: it answers no ping and handles
    // no key until then.
    void busyFor(uint32_t ms) {
        busyUntil = clock.tickMs() + ms;
        desktop.setHung(client, true);
    }

    // The client: it handles a Ctrl+V readDelayMs after it came (at once when idle) and
    // after any busy time, and reads the clipboard then, unless it never reads.
    void clientTurn() {
        if (busyUntil) {
            if (clock.tickMs() < *busyUntil) return;
            busyUntil.reset();
            desktop.setHung(client, false);
        }
        const Log log = desktop.log();
        const auto pastes = size_t(std::count(log.begin(), log.end(), "key 56 down"));
        if (pastes == handledPastes) return;
        if (!pasteSeenAt) pasteSeenAt = clock.tickMs();
        if (!clientReads || clock.tickMs() - *pasteSeenAt < readDelayMs) return;
        const platform::ClipboardContents now = clipboard.contents();
        const bool picture = std::any_of(now.begin(), now.end(), [](const auto& item) {
            return item.format == platform::kClipboardDib;
        });
        if (picture) {
            const std::optional<platform::ClipboardPicture> read =
                clipboard.readPicture(kClientProcess);
            pasted.push_back(read ? "[" + read->dib + "]" : "");
            pastedUnits.push_back(u"");
        } else {
            const std::optional<std::u16string> units = clipboard.readUnits(kClientProcess);
            pasted.push_back(units ? platform::cp936FromUtf16(*units) : "");
            pastedUnits.push_back(units.value_or(u""));
        }
        handledPastes = pastes;
        pasteSeenAt.reset();
    }

    platform::WindowHandle client = 0;
    std::function<void()> onEachDispatch;
    bool clientReads = true;
    uint32_t readDelayMs = 0;
    std::optional<uint32_t> busyUntil;
    size_t handledPastes = 0;
    std::optional<uint32_t> pasteSeenAt;
    std::vector<std::string> pasted;  // what the client's pastes read
    std::vector<std::u16string> pastedUnits;
};

TEST_F(Sender, LeftClick_PastesTheSelectedBody_ThenPutsTheClipboardBack) {
    selectRow(0);
    click();
    EXPECT_EQ(desktop.log(), pasteLog(cp936("你好\r\n第二行")));
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);  // every format, byte for byte
    EXPECT_EQ(layer.focused(), (std::pair<std::string, std::string>{}));  // the client keeps it
    EXPECT_EQ(replies.sender.results(), std::vector<SendResult>{SendResult::Pasted});
}

// The click's handler returns before any key: the rest of the paste runs from the
// UI thread's timer, so the window answers throughout.
TEST_F(Sender, AClickReturnsAtOnce_TheKeysComeFromALaterStep) {
    selectRow(0);
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
    const Log log = desktop.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "key 56 down"), 0);
    EXPECT_TRUE(replies.sender.busy());
    EXPECT_EQ(layer.delayedCalls(), 1u);
    runSends();
    EXPECT_EQ(desktop.log(), pasteLog(cp936("你好\r\n第二行")));
}

TEST_F(Sender, SendItem_PressesEnterInTheClient_ThenFocusesTheList) {
    selectRow(0);
    layer.choose(names::kMainWindow, names::kSendItem);
    runSends();
    Log want = pasteLog(cp936("你好\r\n第二行"));
    want.push_back("post " + hex(client) + " keydown d");
    EXPECT_EQ(desktop.log(), want);
    EXPECT_EQ(layer.focused(),
              (std::pair<std::string, std::string>{names::kMainWindow, names::kReplyList}));
}

// The body keeps its token in the table and the list; the paste greets the contact open
// in the client when the paste starts, whatever the label shows, and a name CP936
// cannot hold arrives whole.
TEST_F(Sender, NicknameToken_PastesTheNameOfTheConversationOpenAtPasteTime) {
    addReply(2, "B", cp936("{昵称}您好"));
    replies.list.fill();
    layer.set(names::kMainWindow, names::kNicknameLabel, ui::Property::Caption, cp936("王芳"));
    std::u16string openNow = u"\u5c0f\u96e8\U0001F600";  // 小雨😀
    replies.sender.readNicknameWith([&] { return openNow; });
    selectRow(1);
    click();
    EXPECT_EQ(pastedUnits, std::vector<std::u16string>{u"\u5c0f\u96e8\U0001F600\u60a8\u597d"});
    EXPECT_EQ(layer.cell(names::kMainWindow, names::kReplyList, 1, 2), cp936("{昵称}您好"));
    openNow.clear();  // no contact open
    click();
    EXPECT_EQ(pasted.back(), cp936("您好"));
}

TEST_F(Sender, NoRowSelected_SendsTheEmptyText) {
    click();
    EXPECT_EQ(desktop.log(), pasteLog(""));
}

// A client busy after the keys still pastes the reply: the operator's clipboard comes
// back only once the client read it, and then at once; 粘贴状态 says it waits meanwhile.
TEST_F(Sender, ClientBusyAfterTheKeys_ReadsTheReply_TheClipboardComesBackRightAfter_ThenEnter) {
    for (uint32_t busyMs : {1000u, 3000u, 6000u}) {
        SCOPED_TRACE(busyMs);
        uint32_t keysAt = 0, readAt = 0, restoredAt = 0;
        bool replyUntilRead = true, hiddenFromHistory = true, waitingShown = false;
        const size_t before = pasted.size();
        onEachDispatch = [&] {
            const Log log = desktop.log();
            if (keysAt == 0 && log.back() == "key 56 up") {
                keysAt = clock.tickMs();
                busyFor(busyMs);
            }
            if (readAt == 0 && pasted.size() > before) readAt = clock.tickMs();
            if (keysAt != 0 && readAt == 0) {
                replyUntilRead = replyUntilRead && clipboard.text() == "reply";
                hiddenFromHistory = hiddenFromHistory && clipboard.lastPutHidden();
                waitingShown = waitingShown || pasteStatus() == kWaiting;
            }
            if (restoredAt == 0 && keysAt != 0 && log.back() == "clipboard restore")
                restoredAt = clock.tickMs();
        };
        EXPECT_EQ(send("reply", true), SendResult::Pasted);
        ASSERT_GT(pasted.size(), before);
        EXPECT_EQ(pasted.back(), "reply");
        EXPECT_TRUE(replyUntilRead);
        EXPECT_TRUE(hiddenFromHistory);
        EXPECT_TRUE(waitingShown);
        EXPECT_EQ(pasteStatus(), "");
        EXPECT_GE(readAt - keysAt, busyMs);
        EXPECT_LE(restoredAt - readAt, ReplySender::kStepMs + 2);
        EXPECT_EQ(desktop.log().back(), "post " + hex(client) + " keydown d");
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    }
}

// A client that hangs before the front switch is asked for nothing that could wait on
// it: no switch, no keys, the offer stays, until it answers.
TEST_F(Sender, ClientHungBeforeTheKeys_GetsNothingUntilItAnswers) {
    busyFor(3000);
    bool keysWhileHung = false, clipboardKept = true;
    onEachDispatch = [&] {
        if (!busyUntil) return;
        const Log log = desktop.log();
        keysWhileHung = keysWhileHung || log.back().rfind("key", 0) == 0 ||
                        log.back().rfind("foreground", 0) == 0;
        clipboardKept = clipboardKept && clipboard.text() == "reply";
    };
    EXPECT_EQ(send("reply", true), SendResult::Pasted);
    EXPECT_FALSE(keysWhileHung);
    EXPECT_TRUE(clipboardKept);
    EXPECT_EQ(pasted, std::vector<std::string>{"reply"});
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

// The client answers and never reads: it has its time to read, counted from when it
// answers, then the clipboard comes back, no Enter, and 粘贴状态 says so.
TEST_F(Sender, ClientThatNeverReads_ClipboardBackAfterItsTimeToRead_NoEnter) {
    clientReads = false;
    for (uint32_t busyMs : {0u, 3000u}) {
        SCOPED_TRACE(busyMs);
        uint32_t keysAt = 0;
        onEachDispatch = [&] {
            if (keysAt == 0 && desktop.log().back() == "key 56 up") {
                keysAt = clock.tickMs();
                if (busyMs) busyFor(busyMs);
            }
        };
        EXPECT_EQ(send("reply", true), SendResult::NotConfirmed);
        EXPECT_GE(clock.tickMs() - keysAt, busyMs + ReplySender::kConfirmMs);
        EXPECT_EQ(desktop.log().back(), "clipboard restore");
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
        EXPECT_EQ(pasteStatus(), kNotPasted);
    }
    clientReads = true;
    EXPECT_EQ(send("reply", false), SendResult::Pasted);
    EXPECT_EQ(pasteStatus(), "");
}

// Reads that are not the client's make the data before the client gets to it. The
// clipboard then stays until the client's thread showed that it handled its keys, busy
// or not, so its paste takes the reply, and Enter comes after it.
TEST_F(Sender, ReadByAnotherReader_TheClipboardStaysUntilTheClientHandledItsKeys) {
    const struct {
        const char* what;
        bool beforeKeys;
        platform::ProcessId reader;
        uint32_t busyMs;
    } cases[] = {
        {"a monitor before the keys, client idle", true, kMonitorProcess, 0},
        {"a monitor before the keys, client busy 1 s", true, kMonitorProcess, 1000},
        {"a monitor after the keys, client busy 1 s", false, kMonitorProcess, 1000},
        {"a monitor after the keys, client busy 3 s", false, kMonitorProcess, 3000},
        {"a reader without a window after the keys", false, 0, 1000},
        {"the client's process before the keys", true, kClientProcess, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        readDelayMs = 0;
        bool monitorRead = false, keysSeen = false;
        uint32_t clientReadAt = 0, restoredAt = 0, enterAt = 0;
        const size_t before = pasted.size();
        const int pingsBefore = desktop.pings(client);
        onEachDispatch = [&] {
            const Log log = desktop.log();
            const bool keysIn = log.back() == "key 56 up";
            // The first dispatch comes while the client settles in front, before the keys.
            if (!monitorRead && (c.beforeKeys || keysIn))
                monitorRead = clipboard.readText(c.reader) == "reply";
            if (keysIn && !keysSeen) {
                keysSeen = true;
                if (c.busyMs) busyFor(c.busyMs);
            }
            if (clientReadAt == 0 && pasted.size() > before) clientReadAt = clock.tickMs();
            if (restoredAt == 0 && clipboard.contents() == kOperatorsClipboard && monitorRead)
                restoredAt = clock.tickMs();
            if (enterAt == 0 && log.back().rfind("post", 0) == 0) enterAt = clock.tickMs();
        };
        EXPECT_EQ(send("reply", true), SendResult::Pasted);
        EXPECT_TRUE(monitorRead);
        ASSERT_GT(pasted.size(), before);
        EXPECT_EQ(pasted.back(), "reply");
        EXPECT_LT(clientReadAt, restoredAt);
        EXPECT_LT(clientReadAt, enterAt);
        EXPECT_GE(desktop.pings(client) - pingsBefore, ReplySender::kHandledAnswers);
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    }
}

// A render whose data the system refused gave the reader nothing: it is no read, and
// no Enter follows.
TEST_F(Sender, AFailedRender_IsNoRead) {
    clipboard.failRenders(1);
    EXPECT_EQ(send("reply", true), SendResult::NotConfirmed);
    for (const auto& entry : desktop.log()) EXPECT_EQ(entry.rfind("post", 0), std::string::npos);
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

TEST_F(Sender, SomethingCopiedWhileThePasteLands_IsLeftOnTheClipboard) {
    const platform::ClipboardContents other{
        {platform::kClipboardUnicodeText, std::string("n\0e\0w\0\0\0", 8)}};
    bool copied = false;
    onEachDispatch = [&] {
        if (!copied && desktop.log().back() == "key 56 up") {
            clipboard.copy(other);
            copied = true;
        }
    };
    send("reply", false);
    EXPECT_EQ(clipboard.contents(), other);
    const Log log = desktop.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard restore"), 0);
}

TEST_F(Sender, RefusedForegroundSwitch_IsRetriedWithAttachedInput) {
    desktop.refuseForeground(1);
    send("reply", true);
    Log log = desktop.log();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[2], "foreground " + hex(client));
    EXPECT_EQ(log[3], "force " + hex(client));
    EXPECT_EQ(log[4], "key 11 down");
    EXPECT_EQ(log.back(), "post " + hex(client) + " keydown d");
}

// A minimised client is shown first; a hidden one (in the tray) and one running with
// more rights get no keys, and 粘贴状态 says why.
TEST_F(Sender, ClientTheOperatorCannotSee_IsShownOrGetsNoKeys) {
    desktop.setWindowShow(client, platform::WindowShow::Minimised);
    EXPECT_EQ(send("reply", false), SendResult::Pasted);
    Log log = desktop.log();
    const auto restored = std::find(log.begin(), log.end(), "restore " + hex(client));
    ASSERT_NE(restored, log.end());
    EXPECT_LT(restored, std::find(log.begin(), log.end(), "key 11 down"));

    const struct {
        const char* what;
        std::function<void()> setUp;
        SendResult result;
        const char* status;
    } cases[] = {
        {"hidden", [&] { desktop.setWindowShow(client, platform::WindowShow::Hidden); },
         SendResult::ClientHidden,
         "\xce\xa2\xd0\xc5\xb4\xb0\xbf\xda\xce\xb4\xcf\xd4\xca\xbe" /* 微信窗口未显示 */},
        {"run as administrator", [&] { desktop.setElevated(kClientProcess, true); },
         SendResult::ClientElevated,
         "\xce\xa2\xd0\xc5\xd2\xd4\xb9\xdc\xc0\xed\xd4\xb1\xc9\xed\xb7\xdd\xd4\xcb\xd0\xd0\xa3\xac"
         "\xce\xde\xb7\xa8\xd5\xb3\xcc\xf9" /* 微信以管理员身份运行，无法粘贴 */},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.setWindowShow(client, platform::WindowShow::Shown);
        desktop.setElevated(kClientProcess, false);
        c.setUp();
        const size_t before = desktop.log().size();
        EXPECT_EQ(send("reply", true), c.result);
        log = desktop.log();
        EXPECT_EQ(log.size(), before);  // no key, no switch, the clipboard untouched
        EXPECT_EQ(pasteStatus(), c.status);
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    }
}

TEST_F(Sender, NoKeysWhereThePasteWouldGoElsewhere) {
    const struct {
        const char* what;
        std::function<void()> setUp;
    } cases[] = {
        {"the client window refuses to come to the front", [&] { desktop.refuseForeground(1, 1); }},
        {"there is no client window", [&] { desktop.closeWindow(client); }},
        {"the reply did not reach the clipboard", [&] { clipboard.failPuts(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        const size_t before = desktop.log().size();
        send("reply", true);
        Log log = desktop.log();
        for (size_t i = before; i < log.size(); ++i) {
            EXPECT_EQ(log[i].rfind("key", 0), std::string::npos) << log[i];
            EXPECT_EQ(log[i].rfind("post", 0), std::string::npos) << log[i];
        }
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    }
}

TEST_F(Sender, ClipboardThatCannotBeSaved_IsNotOverwrittenAfterwards) {
    clipboard.failOpens(1);  // the save
    send("reply", false);
    EXPECT_EQ(clipboard.text(), "reply");  // nothing known to put back
    const Log log = desktop.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "key 56 up"), log.end());
}

// An operator clicking down the list faster than a paste lands: every click pastes the
// row it selected, once, in click order, each with its own Enter or none.
TEST_F(Sender, SendsAskedForDuringASend_RunAfterIt_InClickOrder_EachOnce) {
    addReply(2, "B", "second");
    addReply(3, "C", "third");
    replies.list.fill();
    bool clicked = false;
    onEachDispatch = [&] {
        if (clicked) return;
        clicked = true;
        selectRow(1);
        layer.choose(names::kMainWindow, names::kSendItem);
        selectRow(2);
        layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
        selectRow(0);  // the selection moves on; the clicks keep the rows they chose
    };
    selectRow(0);
    click();

    Log want = pasteLog(cp936("你好\r\n第二行"));
    for (const auto& entry : pasteLog("second")) {
        if (entry.rfind("foreground", 0) != 0) want.push_back(entry);  // still in front
    }
    want.push_back("post " + hex(client) + " keydown d");
    for (const auto& entry : pasteLog("third")) {
        if (entry.rfind("foreground", 0) != 0) want.push_back(entry);
    }
    EXPECT_EQ(desktop.log(), want);
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    EXPECT_EQ(replies.sender.results(), std::vector<SendResult>(3, SendResult::Pasted));
}

TEST_F(Sender, ForegroundTakenDuringTheWait_IsTakenBackBeforeTheKeys) {
    const platform::WindowHandle ours =
        desktop.addWindow("VeskaroMain", "Veskaro", {800, 0, 342, 600});
    bool taken = false;
    onEachDispatch = [&] {
        if (taken) return;
        taken = true;
        desktop.setForegroundWindow(ours);  // the operator clicked in our window
    };
    EXPECT_EQ(send("reply", false), SendResult::Pasted);
    const Log log = desktop.log();
    const auto keys = std::find(log.begin(), log.end(), "key 11 down");
    ASSERT_NE(keys, log.end());
    EXPECT_EQ(*(keys - 1), "foreground " + hex(client));
    EXPECT_EQ(*(keys - 2), "foreground " + hex(ours));
}

TEST_F(Sender, ForegroundTakenDuringTheWait_AndRefused_NoKeys) {
    const platform::WindowHandle ours =
        desktop.addWindow("VeskaroMain", "Veskaro", {800, 0, 342, 600});
    bool taken = false;
    onEachDispatch = [&] {
        if (taken) return;
        taken = true;
        desktop.setForegroundWindow(ours);
        desktop.refuseForeground(1, 1);
    };
    EXPECT_EQ(send("reply", true), SendResult::ClientNotInFront);
    for (const auto& entry : desktop.log()) {
        EXPECT_EQ(entry.rfind("key", 0), std::string::npos) << entry;
        EXPECT_EQ(entry.rfind("post", 0), std::string::npos) << entry;
    }
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

// The window closing during a paste: the sends waiting are dropped, and the operator's
// clipboard is back before the close goes on, whichever stage the paste was at.
TEST_F(Sender, WindUp_LeavesTheOperatorsClipboard_AndDropsTheSendsWaiting) {
    const struct {
        const char* what;
        const char* windUpAfter;  // the log entry the close comes after
        uint32_t busyMs;          // the client busy from the keys on
        SendResult result;
        bool clientPastes;
    } cases[] = {
        {"before the keys", "foreground", 0, SendResult::Dropped, false},
        {"after the keys, client about to read", "key 56 up", 0, SendResult::Pasted, true},
        {"after the keys, client busy", "key 56 up", 3000, SendResult::NotConfirmed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        readDelayMs = 5;
        busyUntil.reset();
        desktop.setHung(client, false);
        const size_t pastedBefore = pasted.size(), resultsBefore = replies.sender.results().size();
        bool woundUp = false;
        onEachDispatch = [&] {
            if (woundUp || desktop.log().back().rfind(c.windUpAfter, 0) != 0) return;
            woundUp = true;
            if (c.busyMs) busyFor(c.busyMs);
            replies.sender.send("queued", false);
            replies.sender.windUp();
            EXPECT_FALSE(replies.sender.busy());
            EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
        };
        replies.sender.send("reply", true);
        runSends();
        EXPECT_TRUE(woundUp);
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
        EXPECT_EQ(pasted.size() > pastedBefore, c.clientPastes);
        const std::vector<SendResult> results(
            replies.sender.results().begin() + static_cast<std::ptrdiff_t>(resultsBefore),
            replies.sender.results().end());
        EXPECT_EQ(results, (std::vector<SendResult>{SendResult::Dropped, c.result}));
        const Log log = desktop.log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard offer queued"), 0);
    }
}

// The program's own close of the main window, with a client that stopped answering
// after its keys: the process ends with the operator's clipboard, not its own offer.
TEST_F(Sender, ClosingTheMainWindowDuringAPaste_TheClipboardIsBackBeforeTheProcessEnds) {
    std::optional<platform::ClipboardContents> atEnd;
    app::CreationSeams seams;
    seams.endProcess = [&](int) { atEnd = clipboard.contents(); };
    app::runApplication(layer, registry, "/run", seams, {nullptr, &replies});
    bool closed = false;
    onEachDispatch = [&] {
        if (closed || desktop.log().back() != "key 56 up") return;
        closed = true;
        busyFor(3000);
        layer.close(names::kMainWindow);
    };
    selectRow(0);
    click();
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(*atEnd, kOperatorsClipboard);
}

// Alt+2 or Ctrl+Enter in the search box starts a paste under the operator's fingers:
// nothing reaches the clipboard or the client until Ctrl, Alt, Shift and Win are up,
// so that the client gets Ctrl+V and not Ctrl+Alt+V; a long wait is named.
TEST_F(Sender, ModifierStillHeld_ThePasteWaitsUntilItIsLetGo) {
    const char* const letGo = "\xcb\xc9\xbf\xaa\xb0\xb4\xbc\xfc\xba\xf3\xd5\xb3\xcc\xf9\xa1\xad";
    const platform::WindowHandle mine =
        desktop.addWindow("Veskaro", "Veskaro", {800, 0, 1000, 600});
    for (uint8_t key : {0x10, 0x11, 0x12, 0x5b, 0x5c}) {
        SCOPED_TRACE(hex(key));
        desktop.setForegroundWindow(mine);  // where the operator pressed the keys
        const size_t from = desktop.log().size();
        const auto logNow = [&] {
            const Log all = desktop.log();
            return Log(all.begin() + long(from), all.end());
        };
        desktop.holdKey(key, true);
        selectRow(0);
        layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
        for (int ms = 0; ms < 1000; ++ms) {
            clock.sleepMs(1);
            layer.dispatchPending();
        }
        EXPECT_EQ(logNow(), Log{"hold " + hex(key) + " down"});
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
        EXPECT_EQ(pasteStatus(), letGo);
        desktop.holdKey(key, false);
        runSends();
        Log want{"hold " + hex(key) + " down", "hold " + hex(key) + " up"};
        for (const std::string& entry : pasteLog(cp936("你好\r\n第二行"))) want.push_back(entry);
        EXPECT_EQ(logNow(), want);
        EXPECT_EQ(pasteStatus(), "");
        EXPECT_EQ(replies.sender.results().back(), SendResult::Pasted);
    }
}

TEST_F(Sender, ModifierHeldPastItsTime_NoPaste_AndNoQueuedSendLost) {
    const char* const keysHeld =
        "\xb0\xb4\xbc\xfc\xce\xb4\xcb\xc9\xbf\xaa\xa3\xac\xbb\xd8\xb8\xb4\xce\xb4\xd5\xb3\xcc\xf9";
    desktop.holdKey(0x12, true);
    replies.sender.send("first", true);
    replies.sender.send("second", false);
    const uint32_t start = clock.tickMs();
    while (replies.sender.results().empty()) {
        clock.sleepMs(1);
        layer.dispatchPending();
    }
    EXPECT_GE(clock.tickMs() - start, ReplySender::kKeysUpMs);
    EXPECT_EQ(replies.sender.results(), std::vector<SendResult>{SendResult::KeysHeld});
    EXPECT_EQ(pasteStatus(), keysHeld);
    EXPECT_EQ(desktop.log(), Log{"hold 12 down"});
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    // The send asked for meanwhile waits its own turn.
    desktop.holdKey(0x12, false);
    runSends();
    EXPECT_EQ(replies.sender.results(),
              (std::vector<SendResult>{SendResult::KeysHeld, SendResult::Pasted}));
    EXPECT_EQ(pasted, std::vector<std::string>{"second"});
}

// Pictures for the loader: by path, the DIB being a word that names it.
platform::ClipboardPicture picture(const std::string& dib, uint32_t w, uint32_t h) {
    return {w, h, dib, ""};
}

class SenderParts : public Sender {
protected:
    SenderParts() {
        replies.sender.takePicturesFrom("/run/" + cp936("图片"), [this](std::string_view path) {
            loaded.emplace_back(path);
            auto found = files.find(std::string(path));
            return found == files.end() ? std::nullopt
                                        : std::optional<platform::ClipboardPicture>(found->second);
        });
        replies.sender.readOperatorNameWith([this] { return operatorName; });
    }
    std::string inFolder(const char* utf8Name) {
        return "/run/" + cp936("图片") + "/" + cp936(utf8Name);
    }
    Log offers() {
        Log out;
        for (const std::string& entry : desktop.log())
            if (entry.rfind("clipboard offer", 0) == 0) out.push_back(entry);
        return out;
    }
    size_t entersPosted() {
        const Log log = desktop.log();
        return size_t(std::count(log.begin(), log.end(), "post " + hex(client) + " keydown d"));
    }
    // Sends body with 发送, a.png in the folder, while onEachDispatch plays the operator,
    // and checks how it ended: the result, the parts the client pasted, the Enters, 粘贴状态,
    // and the operator's clipboard back whatever the end.
    void expectSendEnds(const std::string& body, SendResult result, size_t partsPasted,
                        size_t enters, const std::string& status) {
        files[inFolder("a.png")] = picture("a", 1, 1);
        pasted.clear();
        const size_t entersBefore = entersPosted();
        EXPECT_EQ(send(body, true), result);
        onEachDispatch = nullptr;
        EXPECT_EQ(pasted.size(), partsPasted);
        EXPECT_EQ(entersPosted() - entersBefore, enters);
        EXPECT_EQ(pasteStatus(), status);
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    }

    std::map<std::string, platform::ClipboardPicture> files;
    std::vector<std::string> loaded;
    std::u16string operatorName;
};

// Text, a picture and text go into the client one after the other, each read by the
// client before the next is offered; 发送 presses Enter once, after the last; the
// operator's clipboard comes back once, at the end.
TEST_F(SenderParts, ReplyWithAPicture_EachPartPastedInTurn_EnterOnceAtTheEnd) {
    files[inFolder("收款码.png")] = picture("qr", 3, 2);
    replies.sender.readNicknameWith([] { return std::u16string(); });
    EXPECT_EQ(send(cp936("请扫码付款{图片:收款码.png}谢谢{昵称|亲}"), true), SendResult::Pasted);
    EXPECT_EQ(pasted, (std::vector<std::string>{cp936("请扫码付款"), "[qr]", cp936("谢谢亲")}));
    EXPECT_EQ(offers(), (Log{"clipboard offer " + cp936("请扫码付款"),
                             "clipboard offer picture 3x2", "clipboard offer " + cp936("谢谢亲")}));
    EXPECT_EQ(entersPosted(), 1u);
    const Log log = desktop.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard restore"), 1);
    EXPECT_EQ(log.back(), "post " + hex(client) + " keydown d");
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

// A missing picture stops the paste before it: the text before it is in the client,
// nothing after it, no Enter, and 粘贴状态 names the file.
TEST_F(SenderParts, AMissingPicture_StopsThePasteBeforeIt) {
    EXPECT_EQ(send(cp936("前{图片:丢了.png}后"), true), SendResult::PictureUnreadable);
    EXPECT_EQ(pasted, std::vector<std::string>{cp936("前")});
    EXPECT_EQ(loaded, std::vector<std::string>{inFolder("丢了.png")});
    EXPECT_EQ(pasteStatus(), cp936("图片无法读取：丢了.png"));
    EXPECT_EQ(entersPosted(), 0u);
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    // First in the reply: nothing is offered at all.
    EXPECT_EQ(send(cp936("{图片:丢了.png}后"), false), SendResult::PictureUnreadable);
    EXPECT_EQ(pasted.size(), 1u);
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

// A placeholder with no value and no fallback pastes nothing and names what is missing;
// with the value set the same reply goes.
TEST_F(SenderParts, AValueMissing_PastesNothing_AndSaysWhich) {
    EXPECT_EQ(send(cp936("我是{客服}"), false), SendResult::ValueMissing);
    EXPECT_EQ(pasteStatus(), cp936("缺少：客服"));
    EXPECT_TRUE(offers().empty());
    EXPECT_TRUE(pasted.empty());
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    operatorName = u"\u5c0f\u738b";  // 小王
    EXPECT_EQ(send(cp936("我是{客服}"), false), SendResult::Pasted);
    EXPECT_EQ(pasted, std::vector<std::string>{cp936("我是小王")});
    EXPECT_EQ(pasteStatus(), "");
}

// The operator copies something while the first part lands: the rest is not pasted
// over it, and it stays on the clipboard.
TEST_F(SenderParts, SomethingCopiedBetweenParts_TheRestIsNotPastedOverIt) {
    files[inFolder("a.png")] = picture("a", 1, 1);
    const platform::ClipboardContents copied{
        {platform::kClipboardUnicodeText, std::string("x\0\0\0", 4)}};
    onEachDispatch = [&] {
        if (pasted.size() == 1 && clipboard.holdsOffer()) clipboard.copy(copied);
    };
    EXPECT_EQ(send(cp936("先{图片:a.png}"), true), SendResult::ClipboardChanged);
    EXPECT_EQ(pasted, std::vector<std::string>{cp936("先")});
    EXPECT_EQ(clipboard.contents(), copied);
    EXPECT_EQ(entersPosted(), 0u);
    EXPECT_EQ(pasteStatus(), cp936("剪贴板被改动，回复未粘贴完"));
}

// Something copied over a part while the client is waited for, before its keys: the
// keys would paste that copy, so none go out.
TEST_F(SenderParts, SomethingCopiedOverAPartBeforeItsKeys_NoKeys) {
    files[inFolder("a.png")] = picture("a", 1, 1);
    const platform::ClipboardContents copied{
        {platform::kClipboardUnicodeText, std::string("x\0\0\0", 4)}};
    onEachDispatch = [&] {
        if (desktop.log().back().rfind("clipboard offer picture", 0) == 0) clipboard.copy(copied);
    };
    EXPECT_EQ(send(cp936("先{图片:a.png}后"), true), SendResult::ClipboardChanged);
    EXPECT_EQ(pasted, std::vector<std::string>{cp936("先")});
    const Log log = desktop.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "key 56 down"), 1);
    EXPECT_EQ(clipboard.contents(), copied);
    EXPECT_EQ(entersPosted(), 0u);
    EXPECT_EQ(pasteStatus(), cp936("剪贴板被改动，回复未粘贴完"));
}

// The window closing between two parts: the part whose keys went out may land, nothing
// after it is offered or pasted, no Enter, and the operator's clipboard is back.
TEST_F(SenderParts, ClosedBetweenParts_NothingAfterThePartInFlight) {
    files[inFolder("a.png")] = picture("a", 1, 1);
    const struct {
        const char* what;
        const char* windUpAfter;  // the log entry the close comes after
        long offers;              // parts offered in all
    } cases[] = {
        {"the first part's keys out, the client about to read", "key 56 up", 1},
        {"the picture offered, its keys not yet out", "clipboard offer picture", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pasted.clear();
        const size_t logFrom = desktop.log().size();
        bool woundUp = false;
        onEachDispatch = [&] {
            if (woundUp || desktop.log().back().rfind(c.windUpAfter, 0) != 0) return;
            woundUp = true;
            replies.sender.windUp();
            EXPECT_FALSE(replies.sender.busy());
            EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
        };
        EXPECT_EQ(send(cp936("先{图片:a.png}后"), true), SendResult::Dropped);
        EXPECT_TRUE(woundUp);
        for (int ms = 0; ms < 3000; ++ms) {  // the client gets to whatever it was sent
            clock.sleepMs(1);
            layer.dispatchPending();
        }
        EXPECT_EQ(pasted, std::vector<std::string>{cp936("先")});
        const Log log = desktop.log();
        EXPECT_EQ(std::count(log.begin() + long(logFrom), log.end(), "key 56 down"), 1);
        EXPECT_EQ(
            std::count_if(log.begin() + long(logFrom), log.end(),
                          [](const std::string& e) { return e.rfind("clipboard offer", 0) == 0; }),
            c.offers);
        EXPECT_EQ(entersPosted(), 0u);
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    }
}

struct Outcome {
    const char* what;
    std::function<void(platform::SimDesktop&, platform::SimClipboard&,
                       platform::WindowHandle client)>
        setUp;
    SendResult result;
    Log keys;  // the key events that reached the desktop
    friend void PrintTo(const Outcome& o, std::ostream* os) { *os << o.what; }
};

const Log kWholeCtrlV{"key 11 down", "key 56 down", "key 11 up", "key 56 up"};

class SenderOutcome : public Sender, public ::testing::WithParamInterface<Outcome> {};

// Enter follows a paste only; the operator's clipboard comes back whatever happened, as
// long as it could be read before.
TEST_P(SenderOutcome, Send_SaysWhatHappened_EnterOnlyAfterAPaste) {
    GetParam().setUp(desktop, clipboard, client);
    EXPECT_EQ(send("reply", true), GetParam().result);
    Log keys, posts;
    for (const auto& entry : desktop.log()) {
        if (entry.rfind("key", 0) == 0) keys.push_back(entry);
        if (entry.rfind("post", 0) == 0) posts.push_back(entry);
    }
    EXPECT_EQ(keys, GetParam().keys);
    EXPECT_EQ(posts, GetParam().result == SendResult::Pasted
                         ? Log{"post " + hex(client) + " keydown d"}
                         : Log{});
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

INSTANTIATE_TEST_SUITE_P(
    Sender, SenderOutcome,
    ::testing::Values(
        Outcome{"all goes well", [](auto&, auto&, auto) {}, SendResult::Pasted, kWholeCtrlV},
        Outcome{"no client window",
                [](auto& d, auto&, auto w) { d.closeWindow(w); },
                SendResult::ClientNotInFront,
                {}},
        Outcome{"the client refuses the front",
                [](auto& d, auto&, auto) { d.refuseForeground(1, 1); },
                SendResult::ClientNotInFront,
                {}},
        Outcome{"the clipboard cannot be opened",
                [](auto&, auto& c, auto) {
                    c.copy(kOperatorsClipboard);
                    c.failOpens(2);  // the save and the put
                },
                SendResult::ClipboardBusy,
                {}},
        Outcome{"the clipboard refuses the text",
                [](auto&, auto& c, auto) { c.failPuts(1); },
                SendResult::ClipboardBusy,
                {}},
        Outcome{"no key inserted",
                [](auto& d, auto&, auto) { d.refuseKeys(0); },
                SendResult::KeysRefused,
                {}},
        // What was pressed is let go again.
        Outcome{"only Ctrl down inserted",
                [](auto& d, auto&, auto) { d.refuseKeys(1); },
                SendResult::KeysRefused,
                {"key 11 down", "key 11 up"}},
        Outcome{"Ctrl and V down inserted", [](auto& d, auto&, auto) { d.refuseKeys(2); },
                SendResult::KeysRefused, kWholeCtrlV},
        Outcome{"all but V up inserted", [](auto& d, auto&, auto) { d.refuseKeys(3); },
                SendResult::KeysRefused, kWholeCtrlV}),
    [](const ::testing::TestParamInfo<Outcome>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The operator reaches for the next reply's keys while a reply is still going in: the
// next part's Ctrl+V and the Enter wait until Ctrl, Alt, Shift and Win are up, so that
// they do not become Ctrl+Alt+V or Ctrl+Enter; held past the wait, nothing more goes.
TEST_F(SenderParts, ModifierHeldBetweenParts_TheNextKeysWaitForIt) {
    const std::string keysHeld = cp936("按键未松开，回复未粘贴");
    const std::string notSent = cp936("按键未松开，回复未发送");
    const struct {
        const char* what;
        const char* body;  // UTF-8
        size_t holdAfterParts;
        bool letGo;  // after 1 s; otherwise never
        SendResult result;
        size_t partsPasted, enters;
        std::string status;
    } cases[] = {
        {"let go before the picture", "先{图片:a.png}后", 1, true, SendResult::Pasted, 3, 1, ""},
        {"held before the picture", "先{图片:a.png}后", 1, false, SendResult::KeysHeld, 1, 0,
         keysHeld},
        {"let go before the Enter", "一段", 1, true, SendResult::Pasted, 1, 1, ""},
        {"held before the Enter", "一段", 1, false, SendResult::KeysHeld, 1, 0, notSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t entersBefore = entersPosted();
        const Log before = desktop.log();
        const auto ctrlVs = [&] {
            const Log log = desktop.log();
            return std::count(log.begin() + long(before.size()), log.end(), "key 56 down");
        };
        std::optional<uint32_t> heldAt;
        long ctrlVsWhileHeld = 0;
        onEachDispatch = [&] {
            if (!heldAt && pasted.size() == c.holdAfterParts) {
                heldAt = clock.tickMs();
                ctrlVsWhileHeld = ctrlVs();
                desktop.holdKey(0x12, true);
            }
            if (heldAt && c.letGo && clock.tickMs() - *heldAt == 1000) {
                EXPECT_EQ(ctrlVs(), ctrlVsWhileHeld);  // nothing went in meanwhile
                EXPECT_EQ(entersPosted(), entersBefore);
                desktop.holdKey(0x12, false);
            }
        };
        expectSendEnds(cp936(c.body), c.result, c.partsPasted, c.enters, c.status);
        desktop.holdKey(0x12, false);
    }
}

// A client that is gone while a paste waits for it (quit, crashed, ended in the task
// manager) ends that paste: the operator's clipboard comes back, no Enter, the status
// says why, and the send clicked after it runs against the client that is there then,
// here one started again at once.
TEST_F(Sender, ClientGoneDuringThePaste_EndsIt_TheNextRunsOnTheNewClient) {
    const std::string gone = cp936("微信窗口已关闭，回复未粘贴");
    const struct {
        const char* what;
        bool hung;       // the client does not answer: 等待微信响应…
        bool keysFirst;  // gone after its Ctrl+V, before its read
    } cases[] = {
        {"while it does not answer", true, false},
        {"after its keys, before its read", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pasted.clear();
        const size_t from = desktop.log().size();
        const size_t ended = replies.sender.results().size();
        if (c.hung) busyFor(600000);
        clientReads = !c.keysFirst;
        const platform::WindowHandle first = client;
        std::string statusAtTheEnd;
        onEachDispatch = [&] {
            const Log log = desktop.log();
            const bool keysOut = std::count(log.begin() + long(from), log.end(), "key 56 down") > 0;
            const bool waiting = pasteStatus() == kWaiting;
            if (client == first && ((c.hung && waiting) || (c.keysFirst && keysOut))) {
                desktop.closeWindow(client);
                busyUntil.reset();
                desktop.setHung(client, false);
                clientReads = true;
                handledPastes = std::count(log.begin(), log.end(), "key 56 down");
                client =
                    desktop.addWindow(client::layout::kWindowClass, client::layout::kWindowCaption,
                                      {0, 0, 800, 600}, kClientProcess);
            }
            if (statusAtTheEnd.empty() && replies.sender.results().size() == ended + 1)
                statusAtTheEnd = pasteStatus();
        };
        const uint32_t start = clock.tickMs();
        replies.sender.send("first", true);
        replies.sender.send("second", false);
        runSends(10000);
        onEachDispatch = nullptr;
        ASSERT_NE(client, first);
        ASSERT_EQ(replies.sender.results().size(), ended + 2);
        EXPECT_EQ(replies.sender.results()[ended], SendResult::ClientGone);
        EXPECT_EQ(replies.sender.results()[ended + 1], SendResult::Pasted);
        EXPECT_EQ(statusAtTheEnd, gone);
        EXPECT_LT(clock.tickMs() - start, 2000u);
        EXPECT_EQ(pasted, std::vector<std::string>{"second"});
        EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
        const Log log = desktop.log();
        EXPECT_EQ(std::count_if(log.begin() + long(from), log.end(),
                                [](const std::string& e) { return e.find("keydown d") != e.npos; }),
                  0);
    }
}

// A send that ends in its first step (a value missing) starts the next one, which runs
// on one timer chain, not two.
TEST_F(SenderParts, ASendEndingInItsFirstStep_TheNextRunsOnOneTimerChain) {
    size_t mostCalls = 0;
    onEachDispatch = [&] {
        if (replies.sender.results().size() >= 2 && replies.sender.busy())
            mostCalls = std::max(mostCalls, layer.delayedCalls());
    };
    replies.sender.send("first", false);
    replies.sender.send(cp936("我是{客服}"), false);
    replies.sender.send("third", false);
    runSends();
    EXPECT_EQ(replies.sender.results(),
              (std::vector<SendResult>{SendResult::Pasted, SendResult::ValueMissing,
                                       SendResult::Pasted}));
    EXPECT_EQ(mostCalls, 1u);
}

// A reply goes only where it was clicked for: before each part's keys and before the
// Enter, the client window, its process and its open conversation are those of the
// click; once one is not, nothing more is pasted, no Enter, the clipboard comes back.
TEST_F(SenderParts, WhereTheReplyLandsChanged_NothingMoreGoesIn) {
    const std::string stopped = cp936("聊天已切换，回复未粘贴完");
    const std::string notSent = cp936("聊天已切换，回复未发送");
    const platform::WindowHandle other =
        desktop.addWindow(client::layout::kWindowClass, client::layout::kWindowCaption,
                          {900, 0, 300, 600}, kClientProcess + 1);
    const struct {
        const char* what;
        const char* body;                  // UTF-8
        std::optional<size_t> afterParts;  // the change comes once this many parts are in
        client::ClientConversation changed;
        SendResult result;
        size_t partsPasted, enters;
        std::string status;
    } cases[] = {
        {"nothing changes", "先{图片:a.png}后", std::nullopt, {}, SendResult::Pasted, 3, 1, ""},
        {"the next chat opened after the first part",
         "先{图片:a.png}后",
         1,
         {client, kClientProcess, "wxid_b"},
         SendResult::ConversationChanged,
         1,
         0,
         stopped},
        {"another client's window after the first part",
         "先{图片:a.png}后",
         1,
         {other, kClientProcess + 1, "wxid_a"},
         SendResult::ConversationChanged,
         1,
         0,
         stopped},
        {"another process behind the window",
         "先{图片:a.png}后",
         1,
         {client, kClientProcess + 2, "wxid_a"},
         SendResult::ConversationChanged,
         1,
         0,
         stopped},
        {"the next chat opened before the first keys",
         "先{图片:a.png}后",
         0,
         {client, kClientProcess, "wxid_b"},
         SendResult::ConversationChanged,
         0,
         0,
         stopped},
        {"the next chat opened before the Enter",
         "一段",
         1,
         {client, kClientProcess, "wxid_b"},
         SendResult::ConversationChanged,
         1,
         0,
         notSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client::ClientConversation current{client, kClientProcess, "wxid_a"};
        replies.sender.followConversationWith([&] { return current; });
        onEachDispatch = [&] {
            if (c.afterParts && pasted.size() == *c.afterParts) current = c.changed;
        };
        expectSendEnds(cp936(c.body), c.result, c.partsPasted, c.enters, c.status);
    }
}

// Where a reply is meant to go is taken at the click: a reply clicked while another is
// still going in is compared with the conversation open at its own click.
TEST_F(SenderParts, WhereAQueuedReplyGoes_IsTakenAtItsClick) {
    client::ClientConversation current{client, kClientProcess, "wxid_a"};
    replies.sender.followConversationWith([&] { return current; });
    replies.sender.send("first", false);
    current.wxid = "wxid_b";  // the operator opened the next chat, then clicked
    replies.sender.send("second", false);
    runSends();
    EXPECT_EQ(replies.sender.results(),
              (std::vector<SendResult>{SendResult::ConversationChanged, SendResult::Pasted}));
    EXPECT_EQ(pasted, std::vector<std::string>{"second"});
}

// With two clients the reply goes into the one the operator worked in last, even with
// Veskaro in front at the click, and nothing goes to the other.
TEST_F(Sender, TwoClients_TheReplyGoesToTheOneLastInFront) {
    const platform::WindowHandle a = client;
    const platform::WindowHandle b =
        desktop.addWindow(client::layout::kWindowClass, client::layout::kWindowCaption,
                          {900, 0, 800, 600}, kClientProcess);
    const platform::WindowHandle veskaro = desktop.addWindow("Veskaro", "Veskaro", {0, 0, 9, 9});
    for (const platform::WindowHandle target : {b, a}) {
        const platform::WindowHandle other = target == a ? b : a;
        SCOPED_TRACE(hex(target));
        desktop.setForegroundWindow(target);
        replies.clientWindow.find();  // the tracker's tick sees where the operator works
        desktop.setForegroundWindow(veskaro);
        const size_t from = desktop.log().size();
        client = target;
        EXPECT_EQ(send("hi", true), SendResult::Pasted);
        const Log log = desktop.log();
        const Log after(log.begin() + long(from), log.end());
        const auto count = [&](const std::string& entry) {
            return std::count(after.begin(), after.end(), entry);
        };
        EXPECT_EQ(count("foreground " + hex(target)), 1);
        EXPECT_EQ(count("post " + hex(target) + " keydown d"), 1);
        for (const char* verb : {"foreground ", "force ", "restore "})
            EXPECT_EQ(count(verb + hex(other)), 0) << verb;
        EXPECT_EQ(count("post " + hex(other) + " keydown d"), 0);
    }
}

// Between two parts the operator goes to another program: it is left in front and the
// rest is not pasted. A click in Veskaro's own window (the next reply) or a pop-up of the
// client's is no such move: the client comes forward again for the next part.
TEST_F(SenderParts, AnotherProgramInFrontBetweenParts_TheRestIsNotPasted) {
    const platform::WindowHandle browser =
        desktop.addWindow("Browser", "Browser", {0, 0, 500, 500}, 999);
    const platform::WindowHandle veskaro = desktop.addWindow(
        "Veskaro", "Veskaro", {800, 0, 342, 750}, platform::SimDesktop::kOwnProcess);
    const platform::WindowHandle popup =
        desktop.addWindow("EmojiWnd", "", {100, 100, 200, 200}, kClientProcess);
    const struct {
        const char* what;
        platform::WindowHandle goesTo;
        SendResult result;
        size_t partsPasted, enters;
        std::string status;
    } cases[] = {
        {"another program", browser, SendResult::ClientLostFront, 1, 0,
         cp936("微信不在前台，回复未粘贴完")},
        {"Veskaro's own window", veskaro, SendResult::Pasted, 3, 1, ""},
        {"a pop-up of the client's", popup, SendResult::Pasted, 3, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool moved = false;
        size_t movedAt = 0;
        onEachDispatch = [&] {
            if (!moved && pasted.size() == 1) {
                desktop.setForegroundWindow(c.goesTo);
                moved = true;
                movedAt = desktop.log().size();
            }
        };
        expectSendEnds(cp936("先{图片:a.png}后"), c.result, c.partsPasted, c.enters, c.status);
        const Log log = desktop.log();
        const bool broughtBack =
            std::count(log.begin() + long(movedAt), log.end(), "foreground " + hex(client)) > 0;
        EXPECT_EQ(broughtBack, c.result == SendResult::Pasted);
    }
}

}  // namespace
}  // namespace veskaro::replies::testing
