// Integer text read by shlwapi's own StrToIntExA, so the Windows build reads numbers
// exactly as the system does. shlwapi is looked up at each call and let go after it,
// so the program neither links it nor keeps it loaded.
#include "platform/win32/Win32Api.h"

#include <string>

#include "platform/IntegerText.h"

namespace veskaro::platform {

namespace {

using StrToIntExAFunction = BOOL(WINAPI*)(LPCSTR text, int flags, int* value);

constexpr int kSupportHex = 1;  // STIF_SUPPORT_HEX

}  // namespace

std::optional<int32_t> parseIntegerText(std::string_view text) {
    HMODULE shlwapi = LoadLibraryA("shlwapi.dll");
    if (shlwapi == nullptr) return std::nullopt;
    // Through void(*)() so that GCC accepts the change of signature.
    auto strToIntExA = reinterpret_cast<StrToIntExAFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(shlwapi, "StrToIntExA")));
    std::optional<int32_t> result;
    if (strToIntExA != nullptr) {
        std::string terminated(text);  // the API reads to a NUL; one inside ends the text too
        int value = 0;
        if (strToIntExA(terminated.c_str(), kSupportHex, &value)) result = value;
    }
    FreeLibrary(shlwapi);
    return result;
}

}  // namespace veskaro::platform
