#include <cctype>
#include <cstdio>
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

class Sender : public ReplyFixture {
protected:
    Sender() {
        layer.onDispatch([this] {
            if (onEachDispatch) onEachDispatch();
            clientTurn();
        });
        clipboard.copy(kOperatorsClipboard);
        client = desktop.addWindow(client::layout::kWindowClass, client::layout::kWindowCaption,
                                   {0, 0, 800, 600});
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

    // The client: it handles a Ctrl+V readDelayMs after it came (at once when idle) and
    // reads the clipboard then, unless it never reads.
    void clientTurn() {
        const Log log = desktop.log();
        const auto pastes = size_t(std::count(log.begin(), log.end(), "key 56 down"));
        if (pastes == handledPastes) return;
        if (!pasteSeenAt) pasteSeenAt = clock.tickMs();
        if (!clientReads || clock.tickMs() - *pasteSeenAt < readDelayMs) return;
        pasted.push_back(clipboard.readText().value_or(""));
        handledPastes = pastes;
        pasteSeenAt.reset();
    }

    platform::WindowHandle client = 0;
    std::function<void()> onEachDispatch;
    bool clientReads = true;
    uint32_t readDelayMs = 0;
    size_t handledPastes = 0;
    std::optional<uint32_t> pasteSeenAt;
    std::vector<std::string> pasted;  // what the client's pastes read
};

TEST_F(Sender, LeftClick_PastesTheSelectedBody_ThenPutsTheClipboardBack) {
    selectRow(0);
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
    EXPECT_EQ(desktop.log(), pasteLog(cp936("你好\r\n第二行")));
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);  // every format, byte for byte
    EXPECT_EQ(layer.focused(), (std::pair<std::string, std::string>{}));  // the client keeps it
}

TEST_F(Sender, SendItem_PressesEnterInTheClient_ThenFocusesTheList) {
    selectRow(0);
    layer.choose(names::kMainWindow, names::kSendItem);
    Log want = pasteLog(cp936("你好\r\n第二行"));
    want.push_back("post " + hex(client) + " keydown d");
    EXPECT_EQ(desktop.log(), want);
    EXPECT_EQ(layer.focused(),
              (std::pair<std::string, std::string>{names::kMainWindow, names::kReplyList}));
}

// The body keeps its token in the table and the list; the paste greets the contact shown.
TEST_F(Sender, NicknameToken_PastesTheShownContactsNickname) {
    addReply(2, "B", cp936("{昵称}您好"));
    replies.list.fill();
    layer.set(names::kMainWindow, names::kNicknameLabel, ui::Property::Caption, cp936("王芳"));
    selectRow(1);
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
    EXPECT_EQ(desktop.log(), pasteLog(cp936("王芳您好")));
    EXPECT_EQ(pasted, std::vector<std::string>{cp936("王芳您好")});
    EXPECT_EQ(layer.cell(names::kMainWindow, names::kReplyList, 1, 2), cp936("{昵称}您好"));
}

TEST_F(Sender, NoRowSelected_SendsTheEmptyText) {
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
    EXPECT_EQ(desktop.log(), pasteLog(""));
}

// A client busy for a second still pastes the reply: the operator's clipboard comes back
// only once the client read it, and then at once.
TEST_F(Sender, BusyClient_ReadsTheReply_TheClipboardComesBackRightAfter_ThenEnter) {
    readDelayMs = 1000;
    uint32_t keysAt = 0, readAt = 0, restoredAt = 0;
    bool replyUntilRead = true, hiddenFromHistory = true;
    onEachDispatch = [&] {
        const Log log = desktop.log();
        if (keysAt == 0 && log.back() == "key 56 up") keysAt = clock.tickMs();
        if (readAt == 0 && !pasted.empty()) readAt = clock.tickMs();
        if (keysAt != 0 && readAt == 0) {
            replyUntilRead = replyUntilRead && clipboard.text() == "reply";
            hiddenFromHistory = hiddenFromHistory && clipboard.lastPutHidden();
        }
        if (restoredAt == 0 && log.back() == "clipboard restore") restoredAt = clock.tickMs();
    };
    EXPECT_EQ(replies.sender.send("reply", true), SendResult::Pasted);
    EXPECT_EQ(pasted, std::vector<std::string>{"reply"});
    EXPECT_TRUE(replyUntilRead);
    EXPECT_TRUE(hiddenFromHistory);
    EXPECT_GE(readAt - keysAt, 1000u);
    EXPECT_LE(restoredAt - readAt, 2u);
    EXPECT_EQ(desktop.log().back(), "post " + hex(client) + " keydown d");
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

TEST_F(Sender, ClientThatNeverReads_ClipboardBackAfterTwoSeconds_NoEnter) {
    clientReads = false;
    uint32_t keysAt = 0;
    onEachDispatch = [&] {
        if (keysAt == 0 && desktop.log().back() == "key 56 up") keysAt = clock.tickMs();
    };
    EXPECT_EQ(replies.sender.send("reply", true), SendResult::NotConfirmed);
    EXPECT_GE(clock.tickMs() - keysAt, ReplySender::kConfirmMs);
    EXPECT_EQ(desktop.log().back(), "clipboard restore");
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

// A clipboard monitor reads every new content as soon as it is there: its read makes the
// data, so the client's paste asks for nothing; the paste gets a fixed time instead.
TEST_F(Sender, MonitorReadsBeforeTheKeys_ThePasteGetsItsSettleTime) {
    uint32_t keysAt = 0, restoredAt = 0;
    std::optional<std::string> monitorRead;
    onEachDispatch = [&] {
        const Log log = desktop.log();
        if (!monitorRead && log.back().rfind("foreground", 0) == 0)
            monitorRead = clipboard.readText();
        if (keysAt == 0 && log.back() == "key 56 up") keysAt = clock.tickMs();
        if (restoredAt == 0 && log.back() == "clipboard restore") restoredAt = clock.tickMs();
    };
    EXPECT_EQ(replies.sender.send("reply", true), SendResult::Pasted);
    EXPECT_EQ(monitorRead, "reply");
    EXPECT_EQ(pasted, std::vector<std::string>{"reply"});
    EXPECT_GE(restoredAt - keysAt, ReplySender::kMonitorSettleMs);
    EXPECT_EQ(desktop.log().back(), "post " + hex(client) + " keydown d");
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
    replies.sender.send("reply", false);
    EXPECT_EQ(clipboard.contents(), other);
    const Log log = desktop.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard restore"), 0);
}

TEST_F(Sender, RefusedForegroundSwitch_IsRetriedWithAttachedInput) {
    desktop.refuseForeground(1);
    replies.sender.send("reply", true);
    Log log = desktop.log();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[2], "foreground " + hex(client));
    EXPECT_EQ(log[3], "force " + hex(client));
    EXPECT_EQ(log[4], "key 11 down");
    EXPECT_EQ(log.back(), "post " + hex(client) + " keydown d");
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
        replies.sender.send("reply", true);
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
    replies.sender.send("reply", false);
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
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);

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
}

TEST_F(Sender, ASendAskedForDuringASend_IsQueued_AndTheFirstReportsItsOwnPaste) {
    SendResult inner = SendResult::Pasted;
    bool asked = false;
    onEachDispatch = [&] {
        if (asked) return;
        asked = true;
        inner = replies.sender.send("inner", false);
    };
    EXPECT_EQ(replies.sender.send("outer", false), SendResult::Pasted);
    EXPECT_EQ(inner, SendResult::Queued);
    const Log log = desktop.log();
    const auto at = [&](const char* entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    EXPECT_LT(at("clipboard offer outer"), at("clipboard offer inner"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard restore"), 2);
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    // The queue is empty again: the next send runs at once.
    EXPECT_EQ(replies.sender.send("later", false), SendResult::Pasted);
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
    EXPECT_EQ(replies.sender.send("reply", false), SendResult::Pasted);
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
    EXPECT_EQ(replies.sender.send("reply", true), SendResult::ClientNotInFront);
    for (const auto& entry : desktop.log()) {
        EXPECT_EQ(entry.rfind("key", 0), std::string::npos) << entry;
        EXPECT_EQ(entry.rfind("post", 0), std::string::npos) << entry;
    }
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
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
    EXPECT_EQ(replies.sender.send("reply", true), GetParam().result);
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

}  // namespace
}  // namespace veskaro::replies::testing
