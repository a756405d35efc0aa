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

namespace veskaro::platform {

std::string cp936FromUtf16(std::u16string_view units) {
    std::string_view bytes(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    if (auto whole = convertExactly("CP936", "UTF-16LE", bytes)) return *whole;
    // Unit by unit, so that each unit CP936 lacks costs one '?' and no more.
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        auto one = convertExactly("CP936", "UTF-16LE", bytes.substr(i * 2, 2));
        out += one ? *one : std::string("?");
    }
    return out;
}

}  // namespace veskaro::platform

namespace veskaro::platform {

std::u16string utf16FromCp936(std::string_view cp936) {
    std::string bytes = convertReplacing("UTF-16LE", "CP936", cp936, std::string("\xFD\xFF", 2));
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return units;
}

void appendUtf16FromCp936(std::string_view cp936, std::u16string& out) {
    out += utf16FromCp936(cp936);
}

}  // namespace veskaro::platform
