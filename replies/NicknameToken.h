// The token a canned reply greets the customer with: every {昵称} in a body becomes the
// nickname of the conversation open in the client when the reply is pasted. The paste
// uses it until it takes its parts from PasteParts.h, which fills {昵称} the same way
// (its tests hold every case of this one's).
#pragma once

#include <string>
#include <string_view>

namespace veskaro::replies {

// "{昵称}" in CP936.
inline constexpr std::string_view kNicknameToken = "{\xea\xc7\xb3\xc6}";

// body (CP936) as UTF-16, with every whole {昵称} replaced by nickname, which may hold
// what CP936 lacks (an emoji). The token is matched at character boundaries only: a "{"
// that is the second byte of a double-byte character starts no token.
std::u16string withNickname(std::string_view body, std::u16string_view nickname);

}  // namespace veskaro::replies
