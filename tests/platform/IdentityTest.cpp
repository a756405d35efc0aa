// The computer's and the user's names, against what the system says elsewhere: the
// environment Windows (and Wine) sets up for a session, uname on POSIX.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/utsname.h>
#endif

#include "platform/Identity.h"

namespace veskaro::platform {
namespace {

TEST(Identity, ComputerName_IsTheNameTheSystemGivesThisComputer) {
#ifdef _WIN32
    const char* fromSystem = std::getenv("COMPUTERNAME");
#else
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    const char* fromSystem = names.nodename;
#endif
    if (!fromSystem || !*fromSystem) GTEST_SKIP() << "the system names no computer";
    EXPECT_EQ(computerName(), fromSystem);
}

TEST(Identity, WindowsUserName_IsTheNameTheSessionRunsAs) {
#ifdef _WIN32
    const char* fromSession = std::getenv("USERNAME");
#else
    const char* fromSession = std::getenv("USER");
#endif
    if (!fromSession || !*fromSession) GTEST_SKIP() << "the session names no user";
    EXPECT_EQ(windowsUserName(), fromSession);
}

}  // namespace
}  // namespace veskaro::platform
