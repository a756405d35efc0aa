// The host name and the user's login name, taken as UTF-8 and converted to CP936; a name
// CP936 cannot hold gives "".
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/Cp936.h"
#include "platform/Identity.h"

namespace veskaro::platform {

namespace {

std::string cp936OrNothing(const char* utf8) {
    if (!utf8) return {};
    return cp936FromUtf8(utf8).value_or(std::string());
}

}  // namespace

std::string computerName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return cp936OrNothing(name);
}

std::string windowsUserName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) {
        return cp936OrNothing(entry->pw_name);
    }
    return cp936OrNothing(std::getenv("USER"));
}

}  // namespace veskaro::platform
