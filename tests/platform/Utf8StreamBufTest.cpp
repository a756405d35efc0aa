// The standard streams of the console tool: a console gets whole characters as UTF-16,
// anything else the bytes unchanged, through a sink that plays either.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Utf8StreamBuf.h"

namespace veskaro::platform {
namespace {

// What reached the stream, one entry a write: characters (console) or bytes.
class RecordingSink final : public TextSink {
public:
    explicit RecordingSink(bool console) : console_(console) {}
    bool isConsole() const override { return console_; }
    bool writeCharacters(std::u16string_view units) override {
        characters.emplace_back(units);
        return true;
    }
    bool writeBytes(std::string_view bytes) override {
        this->bytes.emplace_back(bytes);
        return true;
    }

    std::vector<std::u16string> characters;
    std::vector<std::string> bytes;

private:
    bool console_;
};

// 错误 -13 with its first character cut after one and after two bytes, and an emoji cut
// after three: pieces each flushed on its own, as std::cerr flushes after each output.
const std::vector<std::string> kCutPieces = {"\xe9", "\x94\x99\xe8\xaf", "\xaf -13 \xf0\x9f\x98",
                                             "\x80\n"};

TEST(Utf8StreamBuf, ARedirectedStream_GetsTheBytesOfEachFlushUnchanged) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"characters cut between flushes", kCutPieces},
        {"bytes that are no UTF-8", {"\xb4\xed\xce\xf3\xff\n"}},
        {"line ends as they are", {"a\r\nb\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink(false);
        {
            Utf8StreamBuf buffer(sink);
            std::ostream stream(&buffer);
            for (const std::string& piece : c.pieces) stream << piece << std::flush;
        }
        EXPECT_EQ(sink.bytes, c.pieces);
        EXPECT_TRUE(sink.characters.empty());
    }
}

TEST(Utf8StreamBuf, AConsole_GetsWholeCharacters_ACutOneWithTheFlushThatFinishesIt) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::vector<std::u16string> written;
    };
    const std::vector<Case> cases = {
        {"characters cut between flushes",
         kCutPieces,
         {u"\u9519", u"\u8bef -13 ", u"\U0001F600\n"}},
        {"bytes that are no UTF-8 each as U+FFFD", {"\xb4\xed\xce\n"}, {u"\uFFFD\uFFFD\uFFFD\n"}},
        {"a character left cut at the end, as U+FFFD", {"ok \xe9\x94"}, {u"ok ", u"\uFFFD\uFFFD"}},
        {"line ends as they are", {"a\r\nb\n"}, {u"a\r\nb\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink(true);
        {
            Utf8StreamBuf buffer(sink);
            std::ostream stream(&buffer);
            for (const std::string& piece : c.pieces) stream << piece << std::flush;
        }
        EXPECT_EQ(sink.characters, c.written);
        EXPECT_TRUE(sink.bytes.empty());
    }
}

// A long listing goes out as it grows, not all at the end, and whole.
TEST(Utf8StreamBuf, WritesWithoutAFlush_OnceABufferFull_HasPiledUp) {
    for (bool console : {false, true}) {
        SCOPED_TRACE(console ? "console" : "redirected");
        RecordingSink sink(console);
        const std::string line = "{\"分类\":\"售后\"}\n";
        const std::u16string lineCharacters = u"{\"\u5206\u7c7b\":\"\u552e\u540e\"}\n";
        std::string all;
        std::u16string allCharacters;
        {
            Utf8StreamBuf buffer(sink);
            std::ostream stream(&buffer);
            while (all.size() < 3 * Utf8StreamBuf::kBufferBytes) {
                stream << line;
                all += line;
                allCharacters += lineCharacters;
            }
            EXPECT_GE(console ? sink.characters.size() : sink.bytes.size(), 2u);
        }
        std::string bytes;
        for (const auto& piece : sink.bytes) bytes += piece;
        std::u16string characters;
        for (const auto& piece : sink.characters) characters += piece;
        EXPECT_EQ(bytes, console ? "" : all);
        EXPECT_EQ(characters, console ? allCharacters : u"");
    }
}

}  // namespace
}  // namespace veskaro::platform
