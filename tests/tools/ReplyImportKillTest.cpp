// An import stopped at each of its writes in turn, as when edbtool is ended with Ctrl+C:
// the table keeps the replies stored before it and some first replies of the file, each
// once and whole; the same import run again then adds only the replies still missing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KillSweep.h"
#include "platform/sim/SimClock.h"
#include "tables/Schema.h"
#include "tools/edbtool/ReplyImport.h"

namespace veskaro::edbtool {
namespace {

using tables::FieldValue;

// The (分类, 正文) of the live records, in storage order.
std::vector<CsvReply> storedTexts(tables::TableRegistry& reg) {
    std::vector<CsvReply> texts;
    for (const auto& record : tables::testing::liveRecords(reg, 3)) {
        texts.push_back({record.values[1].asBytes(), record.values[2].asBytes()});
    }
    return texts;
}

TEST(ReplyImportKill, StoppedAtAnyWrite_KeepsAFirstPartOfTheFileEachReplyOnce_ThenRunAgainFillsIt) {
    const CsvReply old{"old", std::string(700, 'o')};
    // The second reply is the one stored before, the fourth one the file holds twice:
    // both are skipped, by every run.
    const std::vector<CsvReply> replies{
        {"a", "one"}, old, {"b", std::string(1300, 'x')}, {"a", "one"}, {"", std::string(501, 'y')},
        {"d", ""}};
    const std::vector<CsvReply> whole{old, replies[0], replies[2], replies[4], replies[5]};

    tables::testing::SweepCase c;
    c.name = "import";
    c.fields = tables::schema::replyFields();
    c.prepare = [old](tables::TableRegistry& reg) {
        ASSERT_TRUE(reg.addRecord(
            {FieldValue::real(1), FieldValue::text(old.category), FieldValue::text(old.body)}));
    };
    c.stepsOpenTheTable = true;
    // One import of the run under way: the open, then one step for each reply it adds,
    // so that every first part of the file is a state the table may be left in.
    struct Import {
        std::ostringstream out, err;
        Invocation run{{}, "edbtool import-replies FILE CSV", out, err};
        platform::SimClock clock;
        std::optional<ReplyImport> import;
        bool opened = false;
    };
    auto current = std::make_shared<std::unique_ptr<Import>>();
    c.steps = {[current](tables::TableRegistry& reg) {
        *current = std::make_unique<Import>();
        Import& i = **current;
        i.import.emplace(i.run, reg, i.clock);
        i.opened = i.import->open(tables::testing::kSweepTable) == kExitOk;
        return i.opened;
    }};
    for (const CsvReply& reply : replies) {
        c.steps.push_back([current, reply](tables::TableRegistry&) {
            return (*current)->opened && (*current)->import->add({reply}) == kExitOk;
        });
    }
    auto runAgain = [&](platform::FileSystem& files, platform::Clock& clock) {
        tables::TableRegistry reg(files, clock);
        std::ostringstream out, err;
        Invocation run{{}, "edbtool import-replies FILE CSV", out, err};
        ReplyImport again(run, reg, clock);
        ASSERT_EQ(again.open(tables::testing::kSweepTable), kExitOk) << err.str();
        const size_t storedBefore = storedTexts(reg).size();
        ASSERT_EQ(again.add(replies), kExitOk) << err.str();
        EXPECT_EQ(storedTexts(reg), whole);
        EXPECT_EQ(again.skipped(), replies.size() - (whole.size() - storedBefore));
    };
    tables::testing::sweepKills(c, runAgain);
}

}  // namespace
}  // namespace veskaro::edbtool
