#include "replies/NicknameToken.h"

#include "platform/Cp936.h"

namespace veskaro::replies {

std::u16string withNickname(std::string_view body, std::u16string_view nickname) {
    std::u16string out;
    out.reserve(body.size());
    size_t runStart = 0;  // the text since the last token, converted as one run
    for (size_t i = 0; i < body.size();) {
        if (body.substr(i, kNicknameToken.size()) == kNicknameToken) {
            out += platform::utf16FromCp936(body.substr(runStart, i - runStart));
            out += nickname;
            i += kNicknameToken.size();
            runStart = i;
            continue;
        }
        const size_t width =
            platform::isCp936LeadByte(static_cast<unsigned char>(body[i])) && i + 1 < body.size()
                ? 2
                : 1;
        i += width;
    }
    out += platform::utf16FromCp936(body.substr(runStart));
    return out;
}

}  // namespace veskaro::replies
