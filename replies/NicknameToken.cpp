#include "replies/NicknameToken.h"

#include "platform/Cp936.h"

namespace veskaro::replies {

std::string withNickname(std::string_view body, std::string_view nickname) {
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size();) {
        if (body.substr(i, kNicknameToken.size()) == kNicknameToken) {
            out += nickname;
            i += kNicknameToken.size();
            continue;
        }
        const size_t width =
            platform::isCp936LeadByte(static_cast<unsigned char>(body[i])) && i + 1 < body.size()
                ? 2
                : 1;
        out.append(body, i, width);
        i += width;
    }
    return out;
}

}  // namespace veskaro::replies
