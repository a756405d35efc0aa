/*
 * Tests how tables are created, stamped and checked, by comparing the files on a simulated disk
 * with bytes the tests lay out themselves. Because TableImage and MemoImage build those bytes
 * without the table layer, a layout mistake shared by its writer and its checker would still show.
 * A test starts from a fresh SimWorld, through whose disk it can plant, read and remove raw file
 * content. A table with a memo field has a second file beside it with the extension EDT, so
 * several tests look at both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "TableTestSupport.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"

namespace veskaro::tables {
namespace {

using namespace testing;

TEST(TableFiles, Create_WritesTheLayoutByteForByte) {
    SimWorld world;
    ASSERT_TRUE(createTable(world.files, "/sim/r.edb",
                            {{"id", FieldKind::Double, 0},
                             {"name", FieldKind::Text, 12},
                             {"body", FieldKind::Memo, 0}}));
    TableImage expected;
    // Four bytes of serial, 8 for the double, 12 for the text and 4 for the memo's first block
    // number make 28. The specs above give 0 as the width of the double and the memo, so their 8
    // and 4 are createTable's own.
    expected.recordSize = 4 + 8 + 12 + 4;
    expected.fields = {{"id", 6, 4, 8}, {"name", 10, 12, 12}, {"body", 12, 24, 4}};
    // The stamp is the table's own: "VKID" at byte 100, then its 8 bytes.
    const std::optional<uint64_t> stamp = readTableStamp(world.files, "/sim/r.edb");
    ASSERT_TRUE(stamp);
    Bytes bytes = expected.bytes();
    const char tag[] = "VKID";
    // The tag takes bytes 100 to 103 and the stamp 104 to 111, lowest byte first, ending right
    // before the field count at 112. As the stamp is read back from the file, this tests its place
    // and byte order, not its value.
    std::copy(tag, tag + 4, bytes.begin() + 100);
    for (int i = 0; i < 8; ++i) bytes[size_t(104 + i)] = uint8_t(*stamp >> (8 * i));
    EXPECT_EQ(*world.disk.read("/sim/r.edb"), bytes);
    // With no values stored yet, the memo file is its 512-byte header block alone.
    EXPECT_EQ(*world.disk.read("/sim/r.EDT"), MemoImage{}.bytes());
    EXPECT_TRUE(checkTable(world.files, "/sim/r.edb").empty());
}

// Each table made has a stamp of its own, also one made anew at the same path; a table
// another tool made (no tag) and a file that is no table have none.
TEST(TableFiles, Create_GivesEachTableAStampOfItsOwn) {
    SimWorld world;
    const std::vector<FieldSpec> fields = {{"body", FieldKind::Memo, 0}};
    std::vector<uint64_t> stamps;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(createTable(world.files, "/sim/r.edb", fields));
        const std::optional<uint64_t> stamp = readTableStamp(world.files, "/sim/r.edb");
        ASSERT_TRUE(stamp);
        EXPECT_EQ(std::count(stamps.begin(), stamps.end(), *stamp), 0) << *stamp;
        stamps.push_back(*stamp);
        // createTable refuses a path while either file exists, so both must go before the next
        // turn.
        world.disk.remove("/sim/r.edb");
        world.disk.remove("/sim/r.EDT");
    }
    world.disk.write("/sim/other.edb", noteTable().bytes());
    EXPECT_EQ(readTableStamp(world.files, "/sim/other.edb"), std::nullopt);
    Bytes notATable = noteTable().bytes();
    notATable[0] = 'X';
    std::copy(std::begin("VKID"), std::begin("VKID") + 4, notATable.begin() + 100);
    world.disk.write("/sim/x.edb", notATable);
    EXPECT_EQ(readTableStamp(world.files, "/sim/x.edb"), std::nullopt);
    // A hundred bytes end just where the tag would begin.
    world.disk.write("/sim/short.edb", Bytes(100, 0));
    EXPECT_EQ(readTableStamp(world.files, "/sim/short.edb"), std::nullopt);
    EXPECT_EQ(readTableStamp(world.files, "/sim/missing.edb"), std::nullopt);
}

// The bytes of the header the format gives no meaning (8 to 15, 28 to 111), the stamp's
// among them: an open takes a table whatever they hold, and neither its repairs nor any
// write changes them.
TEST(TableFiles, TheHeadersUnreadBytes_AreNeitherCheckedNorWritten) {
    SimWorld world;
    TableImage image = noteTable();
    image.recordCount = 3;  // one more than there are: the open repairs the count
    image.records = {record(image.recordSize, 1), record(image.recordSize, 2)};
    // One above the largest serial, so the count is the only wrong value in this header.
    image.nextSerial = 3;
    Bytes bytes = image.bytes();
    Bytes unread;
    for (size_t i = 8; i < 112; ++i) {
        // Bytes 16 to 27 hold the record count, next serial and record size, which must stay
        // valid. The other 92 bytes get nonzero values from 0xA0 to 0xA6, so that clearing or
        // shifting them would show.
        if (i >= 16 && i < 28) continue;
        bytes[i] = uint8_t(0xA0 + i % 7);
        unread.push_back(bytes[i]);
    }
    world.disk.write("/sim/n.edb", bytes);
    world.disk.write("/sim/n.EDT", MemoImage{}.bytes());
    const auto unreadNow = [&] {
        const Bytes now = *world.disk.read("/sim/n.edb");
        Bytes out;
        for (size_t i = 8; i < 112; ++i) {
            if (i < 16 || i >= 28) out.push_back(now[i]);
        }
        return out;
    };

    ASSERT_EQ(world.registry.open("/sim/n.edb", "n"), 1);
    // Read before any record is added, so the 2 can only come from the open.
    EXPECT_EQ(getI32(*world.disk.read("/sim/n.edb"), 16), 2);  // repaired
    ASSERT_TRUE(world.registry.addRecord({FieldValue::text("wxid"), FieldValue::text("a note")}));
    world.registry.goToFirst();
    ASSERT_TRUE(world.registry.deleteRecord());
    ASSERT_TRUE(world.registry.purgeDeleted());
    EXPECT_EQ(unreadNow(), unread);
    EXPECT_TRUE(checkTable(world.files, "/sim/n.edb").empty());
}

TEST(TableFiles, Create_RefusesToOverwriteEitherFile) {
    SimWorld world;
    // Only the memo file is in the way here, yet no table file may appear: a refusal must not
    // leave half a pair.
    world.disk.write("/sim/r.EDT", {1, 2, 3});
    EXPECT_FALSE(createTable(world.files, "/sim/r.edb", {{"body", FieldKind::Memo, 0}}));
    EXPECT_FALSE(world.disk.exists("/sim/r.edb"));
    EXPECT_EQ(*world.disk.read("/sim/r.EDT"), (Bytes{1, 2, 3}));
    world.disk.write("/sim/t.edb", {9});
    // There is no t.EDT, so this refusal rests on the one-byte table file.
    EXPECT_FALSE(createTable(world.files, "/sim/t.edb", {{"n", FieldKind::Int, 0}}));
    EXPECT_EQ(*world.disk.read("/sim/t.edb"), Bytes{9});
}

TEST(TableFiles, Create_RefusesBadFieldSpecs) {
    SimWorld world;
    EXPECT_FALSE(createTable(world.files, "/sim/a.edb", {}));
    EXPECT_FALSE(createTable(world.files, "/sim/a.edb", {{"", FieldKind::Int, 0}}));
    EXPECT_FALSE(
        createTable(world.files, "/sim/a.edb", {{std::string(17, 'n'), FieldKind::Int, 0}}));
    EXPECT_FALSE(createTable(world.files, "/sim/a.edb", {{"t", FieldKind::Text, 0}}));
    // The attempts above all use this path, so one look shows that none left a table file.
    EXPECT_FALSE(world.disk.exists("/sim/a.edb"));
}

TEST(TableFiles, Check_FindsEachKindOfDamage) {
    struct Case {
        const char* name;
        // Edits the finished file bytes, not the images, so counts and links keep their old values
        // unless the case changes them too.
        std::function<void(Bytes& table, Bytes& memo)> damage;
        const char* says;
    };
    // The sound memo file has 3 blocks: the header and a 700-byte value in blocks 1 and 2. The
    // field case moves the second field to offset 46, so its 4 bytes end at 50 in a 48-byte
    // record. The loop and past-blocks cases set the next link of block 2 to 1 and to 9. The
    // length case claims 501 bytes where a block holds 500.
    const Case cases[] = {
        {"count too high", [](Bytes& t, Bytes&) { putI32(t, 16, 5); }, "exceeds"},
        {"tail", [](Bytes& t, Bytes&) { t.push_back(1); }, "behind the last"},
        {"field outside", [](Bytes& t, Bytes&) { putI32(t, 116 + 72 + 24, 46); },
         "inside the record"},
        {"loop", [](Bytes&, Bytes& m) { putI32(m, 2 * 512 + 4, 1); }, "already in a chain"},
        {"past blocks", [](Bytes&, Bytes& m) { putI32(m, 2 * 512 + 4, 9); }, "outside the file"},
        {"length", [](Bytes&, Bytes& m) { putI32(m, 512 + 8, 501); }, "holds 501"},
        {"leak",
         [](Bytes&, Bytes& m) {
             // The block count at 16 grows with the file, from 3 to 4, so size and count still
             // agree; block 3 is simply in no chain and not on the free list.
             m.resize(m.size() + 512);
             putI32(m, 16, 4);
         },
         "no chain"},
        {"free count", [](Bytes&, Bytes& m) { putI32(m, 20, 1); }, "freeCount"},
        {"serial twice",
         [](Bytes& t, Bytes&) {
             // The added record has memo pointer 0, so it shares no chain with record 0, and the
             // count is raised to 2 so that its 48 bytes are not taken for a tail.
             const Bytes again = record(48, 1);
             t.insert(t.end(), again.begin(), again.end());
             putI32(t, 16, 2);
         },
         "repeats the serial of record 0"},
        {"next serial", [](Bytes& t, Bytes&) { putI32(t, 20, 1); }, "not above the largest serial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimWorld w;
        TableImage t = noteTable();
        MemoImage m;
        Bytes r = record(48, 1);
        // The chain's first block number, 1, goes into the memo field at offset 44. The chain must
        // be added before m.bytes() runs, or the pointer would lead outside the file.
        putI32(r, 44, m.addChain(std::string(700, 'x')));
        t.records = {r};
        t.recordCount = 1;
        t.nextSerial = 2;
        Bytes tb = t.bytes(), mb = m.bytes();
        ASSERT_TRUE(checkTable(w.files, "/sim/n.edb").size() == 1);  // no file yet
        w.disk.write("/sim/n.edb", tb);
        w.disk.write("/sim/n.EDT", mb);
        // Shows that the problems found later come from the damage.
        ASSERT_TRUE(checkTable(w.files, "/sim/n.edb").empty());
        c.damage(tb, mb);
        w.disk.write("/sim/n.edb", tb);
        w.disk.write("/sim/n.EDT", mb);
        auto problems = checkTable(w.files, "/sim/n.edb");
        ASSERT_FALSE(problems.empty());
        bool said = false;
        // One match among the messages is enough, as a single damaged value may draw several.
        for (const auto& p : problems) said = said || p.find(c.says) != std::string::npos;
        EXPECT_TRUE(said) << problems.front();
        EXPECT_EQ(*w.disk.read("/sim/n.edb"), tb);  // changes nothing
        EXPECT_EQ(*w.disk.read("/sim/n.EDT"), mb);
    }
}

}  // namespace
}  // namespace veskaro::tables
