// The backup's own rules, on the simulated disk: a table not open in the registry is
// opened for its copy alone, one that is not there fails the backup unless it may be
// missing, an unfinished folder left by a killed backup is no backup, and whatever
// fails leaves no folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "transfer/Backup.h"

namespace veskaro::transfer {
namespace {

struct BackupWorld {
    BackupWorld() {
        EXPECT_TRUE(tables::createTable(files, "/run/r.edb", tables::schema::replyFields()));
        EXPECT_TRUE(tables::createTable(files, "/run/n.edb", tables::schema::noteFields()));
        EXPECT_EQ(registry.open("/run/r.edb", "reply"), 1);
        plan.folder = "/backup";
        plan.name = backupName({2027, 1, 4, 1, 9, 5});
        plan.tables = {{"/run/r.edb", false}, {"/run/n.edb", false}, {"/run/h.edb", true}};
    }
    Backup run() {
        return backUp(files, registry, clock, plan,
                      [](const std::function<bool()>& attempt) { return attempt(); });
    }
    std::vector<std::string> listed(const std::string& folder) {
        platform::FileError error{};
        std::vector<std::string> names;
        if (auto entries = files.listDirectory(folder, error)) {
            for (const auto& entry : *entries) names.push_back(entry.name);
        }
        return names;
    }
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
    BackupPlan plan;
};

TEST(Backup, NamesItsFolderForTheTime_CopiesOpenAndClosedTables_PassesOverOneThatMayBeMissing) {
    BackupWorld w;
    const std::string name = *platform::cp936FromUtf8("Veskaro备份 2027-01-04 0905");
    EXPECT_EQ(w.plan.name, name);
    // What a backup killed in the same minute left: removed, not taken for a backup.
    ASSERT_TRUE(w.disk.write("/backup/" + name + kUnfinished + "/stale.edb", {1, 2, 3}));

    Backup backup = w.run();

    EXPECT_EQ(backup.outcome, Backup::Outcome::Done);
    EXPECT_EQ(backup.folder, "/backup/" + name);
    EXPECT_EQ(w.listed("/backup"), std::vector<std::string>{name});
    std::vector<std::string> copied;
    for (const BackedUpFile& file : backup.files) {
        copied.push_back(file.name);
        EXPECT_EQ(w.disk.read("/backup/" + name + "/" + file.name),
                  w.disk.read("/run/" + file.name));
        EXPECT_EQ(file.bytes, w.disk.read("/run/" + file.name)->size());
    }
    EXPECT_EQ(copied, (std::vector<std::string>{"r.edb", "r.EDT", "n.edb", "n.EDT"}));
    // The note table was opened for the copy alone.
    EXPECT_FALSE(w.registry.select("/run/n.edb"));
}

TEST(Backup, ATableThatMustBeThereAndIsNot_FailsIt_LeavingNoFolder) {
    BackupWorld w;
    w.plan.tables.push_back({"/run/missing.edb", false});

    Backup backup = w.run();

    EXPECT_EQ(backup.outcome, Backup::Outcome::Failed);
    EXPECT_EQ(backup.failedOn, "/run/missing.edb");
    EXPECT_EQ(backup.trouble.code, tables::Failure::FileNotFound);
    EXPECT_TRUE(backup.files.empty());
    EXPECT_TRUE(w.listed("/backup").empty());
    EXPECT_TRUE(w.clock.sleeps().empty());  // nothing a wait could mend
}

}  // namespace
}  // namespace veskaro::transfer
