#include <gtest/gtest.h>

#include "platform/Cp936.h"
#include "replies/NicknameToken.h"

namespace veskaro::replies {
namespace {

constexpr const char* kWangFang = "\xcd\xf5\xb7\xbc";  // 王芳

TEST(NicknameToken, EveryWholeTokenAtACharacterBoundaryIsReplaced) {
    const struct {
        const char* what;
        std::string body;
        std::string nickname;
        std::string pasted;
    } cases[] = {
        {"greeting", "{\xea\xc7\xb3\xc6}\xc4\xfa\xba\xc3" /* {昵称}您好 */, kWangFang,
         std::string(kWangFang) + "\xc4\xfa\xba\xc3"},
        {"twice, side by side", "{\xea\xc7\xb3\xc6}{\xea\xc7\xb3\xc6}", "a", "aa"},
        {"no contact shown", "hi {\xea\xc7\xb3\xc6}!", "", "hi !"},
        {"the nickname holds the token itself", "{\xea\xc7\xb3\xc6}", "{\xea\xc7\xb3\xc6}",
         "{\xea\xc7\xb3\xc6}"},
        {"other braces stay", "{name} {\xea\xc7\xb3\xc6", "x", "{name} {\xea\xc7\xb3\xc6"},
        // 0x7B ('{') is the second byte of the double-byte character 81 7B.
        {"a brace inside a character", "\x81{\xea\xc7\xb3\xc6}", "x", "\x81{\xea\xc7\xb3\xc6}"},
        {"a lone lead byte at the end", "{\xea\xc7\xb3\xc6}\x81", "x", "x\x81"},
        {"no token", "plain", "x", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withNickname(c.body, platform::utf16FromCp936(c.nickname)),
                  platform::utf16FromCp936(c.pasted));
    }
}

// A name CP936 cannot hold goes into the paste whole, beside text that came from CP936.
TEST(NicknameToken, ANameBeyondCp936IsPastedWhole) {
    EXPECT_EQ(withNickname("{\xea\xc7\xb3\xc6}\xc4\xfa\xba\xc3" /* {昵称}您好 */,
                           u"\u5c0f\u96e8\U0001F600"),
              u"\u5c0f\u96e8\U0001F600\u60a8\u597d");
}

}  // namespace
}  // namespace veskaro::replies
