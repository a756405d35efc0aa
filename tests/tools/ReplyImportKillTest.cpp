// An import stopped at each of its writes in turn, as when edbtool is ended with Ctrl+C:
// the table keeps the replies stored before it and some first replies of the file, each
// once and whole.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "KillSweep.h"
#include "platform/sim/SimClock.h"
#include "tables/Schema.h"
#include "tools/edbtool/ReplyImport.h"

namespace veskaro::edbtool {
namespace {

using tables::FieldValue;

TEST(ReplyImportKill, StoppedAtAnyWrite_KeepsAFirstPartOfTheFileEachReplyOnce) {
    tables::testing::SweepCase c;
    c.name = "import";
    c.fields = tables::schema::replyFields();
    c.prepare = [](tables::TableRegistry& reg) {
        ASSERT_TRUE(reg.addRecord({FieldValue::real(1), FieldValue::text("old"),
                                   FieldValue::text(std::string(700, 'o'))}));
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
    const std::vector<CsvReply> replies{
        {"a", "one"}, {"b", std::string(1300, 'x')}, {"", std::string(501, 'y')}, {"d", ""}};
    for (const CsvReply& reply : replies) {
        c.steps.push_back([current, reply](tables::TableRegistry&) {
            return (*current)->opened && (*current)->import->add({reply}) == kExitOk;
        });
    }
    tables::testing::sweepKills(c);
}

}  // namespace
}  // namespace veskaro::edbtool
