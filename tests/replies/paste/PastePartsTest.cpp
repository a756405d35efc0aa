/*
 * Checks how pasteParts turns a reply body into the text and picture parts to paste, filling
 * placeholders from the names and time it is given, and which picture names isPlainFileName
 * accepts. Each table row pairs a body and a set of values with the expected parts, or with the
 * name of the value that is missing, and check compares both. Bodies are CP936 bytes, and a
 * two-byte character there can end in the byte of a brace or a bar, so several rows hold
 * characters that a byte-by-byte search would cut in half.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "platform/Utf8.h"
#include "replies/paste/PasteParts.h"

namespace veskaro::replies {
namespace {

// The result is dereferenced unchecked, so the literal must be one CP936 can hold. The emoji
// nickname therefore goes through u16 instead.
std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }
std::u16string u16(const char* utf8) { return *platform::utf16FromUtf8(utf8); }

PastePart text(const char* utf8) { return {PastePart::Kind::Text, u16(utf8), {}}; }
// Takes UTF-16 directly, so that a row with malformed bytes can expect whatever utf16FromCp936
// makes of them.
PastePart text(std::u16string units) { return {PastePart::Kind::Text, std::move(units), {}}; }
// A picture part keeps its file name in CP936, as the body has it, while a text part is UTF-16.
PastePart picture(const char* utf8) { return {PastePart::Kind::Picture, {}, cp936(utf8)}; }

// Thursday 17 December 2026, 14:05; the contact 王芳, the operator 小王.
PasteValues values() { return {u16("王芳"), u16("小王"), {2026, 12, 17, 4, 14, 5}}; }
PasteValues nickname(const char* utf8) {
    PasteValues v = values();
    v.nickname = u16(utf8);
    return v;
}
PasteValues operatorName(const char* utf8) {
    PasteValues v = values();
    v.operatorName = u16(utf8);
    return v;
}
PasteValues at(int hour, int minute) {
    PasteValues v = values();
    v.now.hour = hour;
    v.now.minute = minute;
    return v;
}
// The weekday is passed in and not worked out from the date, so a row can give one that no date
// has, such as 7. Sunday is 0.
PasteValues on(int month, int day, int weekday) {
    PasteValues v = values();
    v.now.month = month;
    v.now.day = day;
    v.now.weekday = weekday;
    return v;
}

// Writes the parts as one string, so a failed comparison prints readable text. The brackets keep
// the cuts visible: "a" and "b" as two parts give [text a][text b], not [text ab]. Only the field
// that belongs to a part's kind is shown, so the other one is not compared.
std::string describe(const std::vector<PastePart>& parts) {
    std::string out;
    for (const PastePart& p : parts) {
        if (p.kind == PastePart::Kind::Text) {
            out += "[text ";
            if (std::optional<std::string> utf8 = platform::utf8FromUtf16(p.text)) {
                out += *utf8;
            } else {
                for (char16_t unit : p.text) out += "\\u" + std::to_string(unsigned(unit));
            }
            out += "]";
        } else {
            out += "[picture " + platform::utf8FromCp936(p.picture) + "]";
        }
    }
    return out;
}

// One row of a table. The body is in CP936, and so is missing, which holds the placeholder's name
// without braces. Left out, missing is empty, meaning the paste may go on.
struct Case {
    const char* what;
    std::string body;
    PasteValues values;
    std::vector<PastePart> parts;
    std::string missing = {};
};

void check(const Case& c) {
    SCOPED_TRACE(c.what);
    const PasteParts got = pasteParts(c.body, c.values);
    EXPECT_EQ(describe(got.parts), describe(c.parts));
    EXPECT_EQ(got.missing, c.missing);
}

// The nickname is the one name that may be empty without stopping the paste, even with no
// fallback. What is filled in is not searched again, so a nickname that reads like the token comes
// out as it is.
TEST(PasteParts, Nickname) {
    const Case cases[] = {
        {"greeting", cp936("{昵称}您好"), values(), {text("王芳您好")}},
        {"twice, side by side", cp936("{昵称}{昵称}"), nickname("a"), {text("aa")}},
        {"no contact open: empty, and the paste goes on",
         cp936("hi {昵称}!"),
         nickname(""),
         {text("hi !")}},
        {"nothing but the nickname, no contact open", cp936("{昵称}"), nickname(""), {}},
        {"the nickname holds the token itself",
         cp936("{昵称}"),
         nickname("{昵称}"),
         {text("{昵称}")}},
        {"a name CP936 cannot hold", cp936("{昵称}您好"), nickname("小雨😀"), {text("小雨😀您好")}},
        {"other braces stay", cp936("{name} {昵称"), values(), {text("{name} {昵称")}},
        {"no token", "plain", values(), {text("plain")}},
        // 0x7B ('{') is the trail byte of 81 7B and of 憑 (91 7B).
        {"a brace inside a character",
         "\x81" + cp936("{昵称}"),
         values(),
         {text(platform::utf16FromCp936("\x81{") + u16("昵称}"))}},
        {"憑 before the name", cp936("憑昵称}"), values(), {text("憑昵称}")}},
        {"納 just before the token", cp936("納{昵称}"), values(), {text("納王芳")}},
        {"a lone lead byte at the end",
         cp936("{昵称}") + "\x81",
         nickname("x"),
         {text(platform::utf16FromCp936("x\x81"))}},
    };
    for (const Case& c : cases) check(c);
}

// The first bar splits name from fallback, so {客服|a|b} falls back to "a|b". An empty fallback
// still counts as one: {客服|} gives nothing and goes on, where {客服} would stop the paste. A later
// opening brace starts the token afresh, which leaves the outer braces of {{昵称}} as text.
TEST(PasteParts, FallbacksAndTextAsWritten) {
    const Case cases[] = {
        {"no contact: the fallback", cp936("{昵称|亲}您好"), nickname(""), {text("亲您好")}},
        {"a contact: the nickname", cp936("{昵称|亲}您好"), values(), {text("王芳您好")}},
        {"operator name set", cp936("我是{客服|小李}"), values(), {text("我是小王")}},
        {"operator name not set", cp936("我是{客服|小李}"), operatorName(""), {text("我是小李")}},
        {"an empty fallback lets the paste go on",
         cp936("{客服|}为您服务"),
         operatorName(""),
         {text("为您服务")}},
        {"the fallback holds a bar", cp936("{客服|a|b}"), operatorName(""), {text("a|b")}},
        // 東 is 96 7C, 聖 C2 7D: neither ends the name or the token.
        {"a fallback ending in 聖", cp936("{客服|聖}"), operatorName(""), {text("聖")}},
        {"a fallback of 東", cp936("{客服|東}"), operatorName(""), {text("東")}},
        {"a date's fallback goes unused", cp936("{日期|今天}"), values(), {text("12月17日")}},
        {"unknown name", cp936("{名字}好"), values(), {text("{名字}好")}},
        {"empty braces", "{}", values(), {text("{}")}},
        {"unclosed", cp936("您好{昵称"), values(), {text("您好{昵称")}},
        {"a closing brace alone", cp936("}{昵称}"), values(), {text("}王芳")}},
        {"spaces inside", cp936("{ 昵称 }"), values(), {text("{ 昵称 }")}},
        {"a brace before the token", cp936("{{昵称}}"), values(), {text("{王芳}")}},
        {"a token inside a fallback",
         cp936("{客服|{昵称}}"),
         operatorName(""),
         {text("{客服|王芳}")}},
        {"full-width braces", cp936("｛昵称｝"), values(), {text("｛昵称｝")}},
    };
    for (const Case& c : cases) check(c);
}

// A weekday or month out of range counts as a missing value: without a fallback it empties the
// whole result, including the 今天 already read before it.
TEST(PasteParts, DateWeekdayAndTime) {
    const Case cases[] = {
        {"the afternoon of 17 December",
         cp936("{日期}{星期}{时间}"),
         values(),
         {text("12月17日星期四14:05")}},
        {"no leading zeros in the date; two digits in the time",
         cp936("{日期} {时间}"),
         [] {
             // Only the hour is changed here; the minute stays 5 from values(), which gives 09:05.
             PasteValues v = on(1, 5, 1);
             v.now.hour = 9;
             return v;
         }(),
         {text("1月5日 09:05")}},
        {"midnight", cp936("{时间}"), at(0, 0), {text("00:00")}},
        {"Sunday", cp936("{星期}"), on(12, 20, 0), {text("星期日")}},
        {"Saturday", cp936("{星期}"), on(12, 19, 6), {text("星期六")}},
        {"Monday", cp936("{星期}"), on(12, 14, 1), {text("星期一")}},
        {"a weekday out of range has no value",
         cp936("今天{星期}"),
         on(12, 14, 7),
         {},
         cp936("星期")},
        {"nor a month out of range, which its fallback stands in for",
         cp936("{日期|今天}"),
         on(13, 1, 1),
         {text("今天")}},
    };
    for (const Case& c : cases) check(c);
}

// Both sides of each boundary are tried: 5, 11, 13 and 18 o'clock. The evening greeting runs over
// midnight, so 23:59, 0:00 and 4:59 share it.
TEST(PasteParts, GreetingByTheHour) {
    const Case cases[] = {
        {"0:00", cp936("{问候}"), at(0, 0), {text("晚上好")}},
        {"4:59", cp936("{问候}"), at(4, 59), {text("晚上好")}},
        {"5:00", cp936("{问候}"), at(5, 0), {text("早上好")}},
        {"10:59", cp936("{问候}"), at(10, 59), {text("早上好")}},
        {"11:00", cp936("{问候}"), at(11, 0), {text("中午好")}},
        {"12:59", cp936("{问候}"), at(12, 59), {text("中午好")}},
        {"13:00", cp936("{问候}"), at(13, 0), {text("下午好")}},
        {"17:59", cp936("{问候}"), at(17, 59), {text("下午好")}},
        {"18:00", cp936("{问候}"), at(18, 0), {text("晚上好")}},
        {"23:59", cp936("{问候}"), at(23, 59), {text("晚上好")}},
    };
    for (const Case& c : cases) check(c);
}

// A missing value leaves no parts at all, not even the text and picture that came before it, so
// half a reply is not pasted.
TEST(PasteParts, AMissingOperatorNameStopsThePaste) {
    const Case cases[] = {
        {"alone", cp936("{客服}"), operatorName(""), {}, cp936("客服")},
        {"after text and a picture",
         cp936("您好{图片:a.png}我是{客服}"),
         operatorName(""),
         {},
         cp936("客服")},
        {"the first missing is named",
         cp936("{客服}{星期}"),
         [] {
             // Both placeholders lack a value here, so only their order in the body decides which
             // is named.
             PasteValues v = operatorName("");
             v.now.weekday = -1;
             return v;
         }(),
         {},
         cp936("客服")},
        {"set", cp936("我是{客服}"), values(), {text("我是小王")}},
        {"one that is no token stops nothing",
         cp936("{客服 }"),
         operatorName(""),
         {text("{客服 }")}},
    };
    for (const Case& c : cases) check(c);
}

// Filled-in values join the text around them, so "b{昵称}" is one part; only a picture cuts. Text
// that ends up empty makes no part, as an empty paste between pictures would be.
TEST(PasteParts, PicturesCutTheBody) {
    const Case cases[] = {
        {"picture first", cp936("{图片:a.png}您好"), values(), {picture("a.png"), text("您好")}},
        {"picture last",
         cp936("您好{图片:地图.jpg}"),
         values(),
         {text("您好"), picture("地图.jpg")}},
        {"two in a row",
         cp936("{图片:a.png}{图片:b.png}"),
         values(),
         {picture("a.png"), picture("b.png")}},
        {"text on both sides",
         cp936("a{图片:x.png}b{昵称}"),
         values(),
         {text("a"), picture("x.png"), text("b王芳")}},
        {"text that comes to nothing is dropped",
         cp936("{昵称}{图片:a.png}{昵称}"),
         nickname(""),
         {picture("a.png")}},
        // 倉 is 82 7D and 淺 9C 5C: the one ends no token, the other is no separator.
        {"a name ending in 倉", cp936("{图片:倉}"), values(), {picture("倉")}},
        {"a name with 淺", cp936("{图片:淺.png}"), values(), {picture("淺.png")}},
        {"a name with spaces and several dots",
         cp936("{图片:my pic.v2.png}"),
         values(),
         {picture("my pic.v2.png")}},
        {"a full-width colon makes no picture",
         cp936("{图片：a.png}"),
         values(),
         {text("{图片：a.png}")}},
    };
    for (const Case& c : cases) check(c);
}

// A name that could open something other than a file in 图片 is pasted as written.
TEST(PasteParts, PictureNamesThatAreRefused) {
    // Separators, a drive colon and dots could lead out of the folder. Windows drops a trailing
    // dot or space, and it reserves device names in either case and with an extension, hence
    // nul.png and "CON .png".
    const char* const refused[] = {
        "",         "..\\secret.png", "../a.png", "a/b.png", "a\\b.png", "C:a.png",  "..",
        ".",        "a..b.png",       "a.png.",   "a.png ",  "NUL",      "nul.png",  "COM1",
        "lpt9.txt", "CON .png",       "CONOUT$",  "a?.png",  "a*.png",   "a\"b.png", "a<b.png",
        "a>b.png",  "a|b.png",        "a\tb.png",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // The x after the token shows that a refused name does not end the scan: token and x come
        // back as a single text part.
        const std::string body = cp936("{图片:") + name + "}x";
        EXPECT_FALSE(isPlainFileName(name));
        const PasteParts got = pasteParts(body, values());
        EXPECT_EQ(describe(got.parts), describe({text(platform::utf16FromCp936(body))}));
        EXPECT_EQ(got.missing, "");
    }
    EXPECT_FALSE(isPlainFileName("a\x81"));                // a lead byte with no trail
    EXPECT_FALSE(isPlainFileName("\x81\x30.png"));         // a pair CP936 does not hold
    // With the next line this pins the limit: 255 passes, 256 does not.
    EXPECT_FALSE(isPlainFileName(std::string(256, 'a')));  // longer than Windows allows
    EXPECT_TRUE(isPlainFileName(std::string(255, 'a')));
    // Only COM1 to COM9 are device names, and a name that merely begins with "con" is none, so the
    // check must compare the whole stem and not a prefix.
    EXPECT_TRUE(isPlainFileName("COM10.png"));
    EXPECT_TRUE(isPlainFileName("console.png"));
}

}  // namespace
}  // namespace veskaro::replies
