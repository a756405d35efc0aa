// The computer's and the user's names through the wide calls, converted by code page 936
// whatever the system's ANSI code page: a character CP936 cannot hold becomes '?'.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <string>

#include "platform/Cp936.h"
#include "platform/Identity.h"

namespace veskaro::platform {

namespace {

// The longest user name Windows allows, without its terminator (UNLEN of <lmcons.h>).
constexpr DWORD kLongestUserName = 256;

std::string cp936FromWide(const wchar_t* wide, DWORD length) {
    return cp936FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length));
}

}  // namespace

std::string computerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &length)) return {};
    return cp936FromWide(name, length);  // length leaves the terminator out
}

std::string windowsUserName() {
    wchar_t name[kLongestUserName + 1];
    DWORD length = kLongestUserName + 1;
    if (!GetUserNameW(name, &length) || length == 0) return {};
    return cp936FromWide(name, length - 1);  // here length counts the terminator
}

}  // namespace veskaro::platform
