#include <cstdio>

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
        clipboard.copy(kOperatorsClipboard);
        client = desktop.addWindow(client::layout::kWindowClass, client::layout::kWindowCaption, {0, 0, 800, 600});
        openReplyTable();
        addReply(1, "A", cp936("你好\r\n第二行"));
        replies.list.fill();
    }
    Log pasteLog(const std::string& text) {
        std::string w = hex(client);
        return {"clipboard save", "clipboard put " + text, "foreground " + w, "key 11 down", "key 56 down",
                "key 11 up", "key 56 up", "clipboard restore"};
    }

    platform::WindowHandle client = 0;
};

TEST_F(Sender, LeftClick_PastesTheSelectedBody_ThenPutsTheClipboardBack) {
    selectRow(0);
    layer.raise(names::kMainWindow, names::kReplyList, app::Event::LeftClick);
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
    EXPECT_EQ(layer.focused(), (std::pair<std::string, std::string>{names::kMainWindow, names::kReplyList}));
}

TEST_F(Sender, NoRowSelected_SendsTheEmptyText) {
    layer.raise(names::kMainWindow, names::kReplyList, app::Event::LeftClick);
    EXPECT_EQ(desktop.log(), pasteLog(""));
}

TEST_F(Sender, TheReplyStaysOnTheClipboardWhileThePasteLands_MarkedForNoHistory) {
    uint32_t keysAt = 0, restoredAfterMs = 0;
    bool replyWhileSettling = true, hiddenFromHistory = true;
    layer.onDispatch([&] {
        const Log log = desktop.log();
        if (log.back() == "key 56 up") {
            if (keysAt == 0) keysAt = clock.tickMs();
            replyWhileSettling = replyWhileSettling && clipboard.text() == "reply";
            hiddenFromHistory = hiddenFromHistory && clipboard.lastPutHidden();
            restoredAfterMs = clock.tickMs() - keysAt;
        }
    });
    replies.sender.send("reply", false);
    EXPECT_TRUE(replyWhileSettling);
    EXPECT_TRUE(hiddenFromHistory);
    EXPECT_GE(restoredAfterMs, ReplySender::kSettleMs);
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
}

TEST_F(Sender, SomethingCopiedWhileThePasteLands_IsLeftOnTheClipboard) {
    const platform::ClipboardContents other{{platform::kClipboardUnicodeText, std::string("n\0e\0w\0\0\0", 8)}};
    bool copied = false;
    layer.onDispatch([&] {
        if (!copied && desktop.log().back() == "key 56 up") {
            clipboard.copy(other);
            copied = true;
        }
    });
    replies.sender.send("reply", false);
    EXPECT_EQ(clipboard.contents(), other);
    EXPECT_EQ(desktop.log().back(), "key 56 up");  // no restore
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
        {"the client window refuses to come to the front",
         [&] { desktop.refuseForeground(1, 1); }},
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
    EXPECT_NE(std::find(desktop.log().begin(), desktop.log().end(), "key 56 up"), desktop.log().end());
}

TEST_F(Sender, NestedSendInsideAWait_TheOperatorsClipboardStillComesBack) {
    bool nested = false;
    layer.onDispatch([&] {
        if (nested) return;
        nested = true;
        replies.sender.send("inner", false);
    });
    replies.sender.send("outer", false);
    EXPECT_EQ(clipboard.contents(), kOperatorsClipboard);
    const Log log = desktop.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard save"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard restore"), 1);
}

}  // namespace
}  // namespace veskaro::replies::testing
