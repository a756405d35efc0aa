// Every consumer of memo chains (the open-time reclaim, the check, the read, the purge's
// free and the free after a rewrite) gives the same verdict on each damaged chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TableTestSupport.h"
#include "tables/Failure.h"
#include "tables/MemoChainWalk.h"
#include "tables/TableFiles.h"

namespace veskaro::tables {
namespace {

using namespace testing;

constexpr const char* kTable = "/sim/c.edb";
constexpr const char* kMemo = "/sim/c.EDT";
constexpr size_t kField = 4;  // the memo field's offset in the record

size_t at(int32_t block, size_t offset) { return size_t(block) * 512 + offset; }

struct ChainCase {
    const char* name;
    bool sound;
    // Damages the table's one record, or the memo file, whose chain is blocks 1 and 2.
    std::function<void(Bytes& record, Bytes& memo)> damage;
};

const ChainCase kCases[] = {
    {"sound", true, [](Bytes&, Bytes&) {}},
    {"zero_length_block", false, [](Bytes&, Bytes& m) { putI32(m, at(2, 8), 0); }},
    {"runs_into_a_free_block", false, [](Bytes&, Bytes& m) { putI32(m, at(2, 4), 3); }},
    {"length_over_500", false, [](Bytes&, Bytes& m) { putI32(m, at(2, 8), 501); }},
    {"negative_length", false, [](Bytes&, Bytes& m) { putI32(m, at(1, 8), -1); }},
    {"loop_to_first", false, [](Bytes&, Bytes& m) { putI32(m, at(2, 4), 1); }},
    {"loop_on_itself", false, [](Bytes&, Bytes& m) { putI32(m, at(1, 4), 1); }},
    {"next_past_the_file", false, [](Bytes&, Bytes& m) { putI32(m, at(2, 4), 9); }},
    {"negative_next", false, [](Bytes&, Bytes& m) { putI32(m, at(1, 4), -2); }},
    {"first_past_the_file", false, [](Bytes& r, Bytes&) { putI32(r, kField, 9); }},
    {"negative_first", false, [](Bytes& r, Bytes&) { putI32(r, kField, -1); }},
    {"wrong_previous", false, [](Bytes&, Bytes& m) { putI32(m, at(2, 0), 3); }},
    {"first_names_a_previous", false, [](Bytes&, Bytes& m) { putI32(m, at(1, 0), 2); }},
    // The file holds block 2, but the header counts only blocks 0 and 1.
    {"past_block_count", false, [](Bytes&, Bytes& m) { putI32(m, 16, 2); }},
};

class ChainVerdicts : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainVerdicts, EveryConsumer_AgreesWhetherTheChainIsSound) {
    const ChainCase& c = GetParam();
    const std::string value(700, 'x');
    TableImage t;
    t.fields = {{"m", 12, int32_t(kField), 0}};
    t.recordSize = 8;
    MemoImage m;
    Bytes r = record(8, 1);
    putI32(r, kField, m.addChain(value));  // blocks 1 and 2
    m.addBlock(0, 0, "");                  // block 3: held by nothing
    t.records = {r};
    t.recordCount = 1;
    t.nextSerial = 2;
    Bytes memo = m.bytes();
    c.damage(t.records[0], memo);
    auto place = [&](SimWorld& world) {
        world.disk.write(kTable, t.bytes());
        world.disk.write(kMemo, memo);
    };
    SimWorld world;
    place(world);
    TableRegistry& reg = world.registry;
    auto memoNow = [&] { return *world.disk.read(kMemo); };

    // Open takes block 3 back only when every chain is sound.
    ASSERT_EQ(reg.open(kTable, "c"), 1);
    EXPECT_EQ(memoNow() != memo, c.sound) << "reclaim at open";

    EXPECT_EQ(checkTable(world.files, kTable).empty(), c.sound) << "check";

    const FieldValue read = reg.readField("m");
    EXPECT_EQ(lastFailure().code == Failure::None, c.sound) << "read";
    EXPECT_EQ(read.asBytes(), c.sound ? value : std::string());
    if (!c.sound) {
        EXPECT_EQ(lastFailure().code, Failure::MemoAccessFailed);
    }

    // The purge frees a sound chain and leaves a damaged one where it is.
    ASSERT_TRUE(reg.deleteRecord());
    const Bytes memoBeforePurge = memoNow();
    ASSERT_TRUE(reg.purgeDeleted());
    EXPECT_EQ(reg.recordCount(), 0);
    EXPECT_EQ(memoNow() != memoBeforePurge, c.sound) << "free at purge";

    // A rewrite puts the new value into other blocks and frees only a sound old chain:
    // the first block of a damaged one stays as it was (a block past the header's count
    // is no block of the file, and a new one may take its place).
    SimWorld again;
    place(again);
    ASSERT_EQ(again.registry.open(kTable, "c"), 1);
    const Bytes memoBeforeModify = *again.disk.read(kMemo);
    ASSERT_TRUE(again.registry.modifyRecord({FieldValue::text(std::string(600, 'y'))}));
    EXPECT_EQ(again.registry.readField("m").asBytes(), std::string(600, 'y'));
    const Bytes memoAfter = *again.disk.read(kMemo);
    const bool oldBlocksKept =
        std::equal(memoBeforeModify.begin() + 512, memoBeforeModify.begin() + 2 * 512,
                   memoAfter.begin() + 512);
    EXPECT_EQ(oldBlocksKept, !c.sound) << "rewrite";
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainVerdicts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One step at the edges of the rule, in a file of blocks 0 to 3: the step to block reached
// from block 1, whose header names prev and holds length bytes.
TEST(ChainStep, JudgedAtTheEdgesOfBlockRangeLengthAndBackLink) {
    constexpr int32_t kLimit = 4;
    struct Step {
        int32_t block, prev, length;
        ChainFault fault;
    };
    const Step steps[] = {
        {2, 1, 1, ChainFault::None},
        {3, 1, 500, ChainFault::None},
        {0, 1, 10, ChainFault::OutsideFile},
        {-1, 1, 10, ChainFault::OutsideFile},
        {kLimit, 1, 10, ChainFault::OutsideFile},
        {2, 1, 0, ChainFault::BadLength},
        {2, 1, 501, ChainFault::BadLength},
        {2, 1, -1, ChainFault::BadLength},
        {2, 0, 10, ChainFault::WrongPrevious},
        {2, 3, 10, ChainFault::WrongPrevious},
    };
    for (const Step& s : steps) {
        const format::BlockHeader h{s.prev, 0, s.length};
        EXPECT_EQ(judgeChainStep(s.block, 1, h, kLimit), s.fault)
            << "block " << s.block << " prev " << s.prev << " length " << s.length;
    }
}

}  // namespace
}  // namespace veskaro::tables
