// CP936 <-> UTF-8 through glibc's iconv, whose CP936 matches Windows code page 936
// (including 0x80 <-> U+20AC).
#include "platform/Cp936.h"
#include "platform/posix/PosixIconv.h"

namespace veskaro::platform {

std::optional<std::string> cp936FromUtf8(std::string_view utf8) {
    return convertExactly("CP936", "UTF-8", utf8);
}

std::string utf8FromCp936(std::string_view cp936) {
    return convertReplacing("UTF-8", "CP936", cp936, "\xEF\xBF\xBD");
}

}  // namespace veskaro::platform
