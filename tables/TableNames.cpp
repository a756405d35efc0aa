#include "tables/TableNames.h"

#include "platform/Cp936.h"

namespace veskaro::tables {

namespace {

bool isDot(char c) { return c == '.'; }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Start of the file name part: one past the last separator.
size_t nameStart(std::string_view path) {
    size_t sep = platform::lastSingleByte(path, isSeparator);
    return sep == std::string_view::npos ? 0 : sep + 1;
}

// Position of the extension's dot inside the file name, or npos.
size_t extensionDot(std::string_view path) {
    size_t start = nameStart(path);
    size_t dot = platform::lastSingleByte(path.substr(start), isDot);
    return dot == std::string_view::npos ? dot : start + dot;
}

enum class CharClass { Other, Letter, Digit, Chinese };

CharClass classify(unsigned char lead, unsigned char trail, bool doubleByte) {
    if (!doubleByte) {
        if ((lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z')) return CharClass::Letter;
        if (lead >= '0' && lead <= '9') return CharClass::Digit;
        return CharClass::Other;
    }
    if (lead == 0xA3) {  // full-width ASCII row
        if ((trail >= 0xC1 && trail <= 0xDA) || (trail >= 0xE1 && trail <= 0xFA)) {
            return CharClass::Letter;
        }
        if (trail >= 0xB0 && trail <= 0xB9) return CharClass::Digit;
        return CharClass::Other;
    }
    // GB2312 hanzi rows, and the two GBK extension areas of hanzi.
    if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE) return CharClass::Chinese;
    if (lead >= 0x81 && lead <= 0xA0 && trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
        return CharClass::Chinese;
    }
    if (lead >= 0xAA && lead <= 0xFE && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F) {
        return CharClass::Chinese;
    }
    return CharClass::Other;
}

}  // namespace

std::string withDefaultExtension(std::string_view path) {
    std::string result(path);
    size_t dot = extensionDot(path);
    if (dot == std::string_view::npos) {
        result += ".EDB";
    } else if (dot + 1 == path.size()) {
        result += "EDB";
    }
    return result;
}

std::string fileTitle(std::string_view path) {
    size_t start = nameStart(path);
    size_t dot = extensionDot(path);
    return std::string(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
}

std::string fileName(std::string_view path) { return std::string(path.substr(nameStart(path))); }

std::string memoPathOf(std::string_view path) {
    size_t dot = extensionDot(path);
    std::string base(dot == std::string_view::npos ? path : path.substr(0, dot));
    return base + ".EDT";
}

bool isValidAlias(std::string_view alias) {
    if (alias.empty()) return false;
    bool first = true;
    for (size_t i = 0; i < alias.size();) {
        auto lead = static_cast<unsigned char>(alias[i]);
        bool doubleByte = platform::isCp936LeadByte(lead) && i + 1 < alias.size();
        auto trail = doubleByte ? static_cast<unsigned char>(alias[i + 1]) : 0;
        if (platform::isCp936LeadByte(lead) && !doubleByte) return false;
        CharClass c = classify(lead, trail, doubleByte);
        if (c == CharClass::Other || (first && c == CharClass::Digit)) return false;
        first = false;
        i += doubleByte ? 2 : 1;
    }
    return true;
}

}  // namespace veskaro::tables
