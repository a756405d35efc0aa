/*
 * Checks that normaliseSlashPath tidies absolute paths as text, going by "/" and whole "." and
 * ".." parts only.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/SlashPath.h"

namespace veskaro::platform {
namespace {

TEST(SlashPath_Normalise, ResolvesDotsAndSeparators_WhenPathIsAbsolute) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // At the root ".." has nothing left to drop, so "/a/b/../../.." ends at "/". The byte \x5C, a
    // backslash, separates nothing: ".." removes it together with the \x95 before it.
    const Case cases[] = {
        {"/", "/"},
        {"//", "/"},
        {"/a//b///c", "/a/b/c"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/", "/a/b"},
        {"/a/../b", "/b"},
        {"/a/b/../../..", "/"},
        {"/../x", "/x"},
        {"/a/.../b/..c/.d", "/a/.../b/..c/.d"},  // only "." and ".." are special
        {"/\xB1\xED/./\x95\x5C/../x", "/\xB1\xED/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(normaliseSlashPath(c.path), c.expected);
    }
}

}  // namespace
}  // namespace veskaro::platform
