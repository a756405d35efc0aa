/*
 * Checks how a table path yields its full file name, its title and the path of its memo file,
 * including dots in directory names and two-byte characters that contain a backslash byte.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "tables/TableNames.h"

namespace veskaro::tables {
namespace {

TEST(TableNames, DerivedNames_FollowTheFileNamePartOnly) {
    struct Case {
        const char* path;
        const char* withExtension;
        const char* title;
        const char* memo;
    };
    const Case cases[] = {
        {"C:\\run\\notes", "C:\\run\\notes.EDB", "notes", "C:\\run\\notes.EDT"},
        {"C:\\run\\notes.", "C:\\run\\notes.EDB", "notes", "C:\\run\\notes.EDT"},
        {"C:\\run\\notes.edb", "C:\\run\\notes.edb", "notes", "C:\\run\\notes.EDT"},
        {"C:\\run.d\\notes", "C:\\run.d\\notes.EDB", "notes", "C:\\run.d\\notes.EDT"},
        {"/a.b/c.d.edb", "/a.b/c.d.edb", "c.d", "/a.b/c.d.EDT"},
        {"plain", "plain.EDB", "plain", "plain.EDT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(withDefaultExtension(c.path), c.withExtension);
        // fileTitle gets the completed name, while memoPathOf below gets the path as given and so
        // must cope with a missing extension or a bare final dot.
        EXPECT_EQ(fileTitle(withDefaultExtension(c.path)), c.title);
        EXPECT_EQ(memoPathOf(c.path), c.memo);
    }
}

TEST(TableNames, TrailByteBackslash_IsNotASeparator) {
    // The second byte of this character is 0x5C.
    const std::string name = "C:\\d\\" + testing::cp936("乗") + "x";
    // Guards the premise: without a backslash byte here, a search that ignores character bounds
    // would pass as well.
    ASSERT_EQ(testing::cp936("乗")[1], '\\');
    EXPECT_EQ(fileTitle(name + ".edb"), testing::cp936("乗") + "x");
    EXPECT_EQ(memoPathOf(name + ".edb"), name + ".EDT");
}

}  // namespace
}  // namespace veskaro::tables
