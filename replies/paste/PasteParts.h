// What a reply's body becomes when it is pasted: its placeholders filled in, and the body
// cut at its pictures into the parts that go into the client one after the other.
//
// Placeholders: {昵称} the nickname of the open conversation (empty when none is open),
// {日期} 12月17日, {星期} 星期一 … 星期日, {时间} 09:05 (24-hour, both fields two digits),
// {问候} 早上好 from 5:00, 中午好 from 11:00, 下午好 from 13:00, 晚上好 from 18:00 until
// 5:00, {客服} the operator's name from the settings file. {NAME|TEXT} gives TEXT when the
// value is empty (TEXT may be empty itself). An empty value with no TEXT stops the paste,
// except for {昵称}, which may be empty: a greeting still goes out with no contact open.
//
// Pictures: {图片:NAME} names a file in the folder 图片 beside the reply table. A NAME that
// is not a plain file name (empty, with \ / : or .., a device name, characters Windows
// refuses) makes no picture token: a body from a shared table never reaches outside that
// folder.
//
// Any other text in braces, and an unclosed {, is pasted as written. Tokens do not nest:
// a { before the } starts the token afresh there. The syntax bytes { | : } count only as
// characters of their own, never as the trail byte of a double-byte CP936 character.
//
// Threads: any; pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace veskaro::replies {

// "图片" in CP936: the folder beside the reply table that picture tokens name files in.
inline constexpr std::string_view kPictureFolder = "\xcd\xbc\xc6\xac";

// What the placeholders read at paste time.
struct PasteValues {
    std::u16string nickname;      // of the conversation open in the client; empty for none
    std::u16string operatorName;  // 客服 in the settings file; empty when not set
    platform::LocalTime now;
};

struct PastePart {
    enum class Kind { Text, Picture };
    Kind kind = Kind::Text;
    std::u16string text;  // Text: what is pasted, never empty
    std::string picture;  // Picture: the file's name in kPictureFolder, CP936
    friend bool operator==(const PastePart& a, const PastePart& b) {
        return a.kind == b.kind && a.text == b.text && a.picture == b.picture;
    }
};

struct PasteParts {
    // In order; adjacent text is one part, and a body that comes to nothing has none.
    std::vector<PastePart> parts;
    // The first placeholder that had no value and no TEXT, by its name as written in
    // CP936 (客服, for the status 缺少：客服); empty when the paste may go ahead. parts is
    // empty then.
    std::string missing;
};

// body is CP936, as the reply table holds it.
PasteParts pasteParts(std::string_view body, const PasteValues& values);

// Whether name (CP936) names a file inside a folder and nothing else: one that Windows
// opens there as it is written.
bool isPlainFileName(std::string_view name);

}  // namespace veskaro::replies
