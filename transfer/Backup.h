// A backup of the team's data into a folder the operator chose: a new folder there,
// named for the date and time, holding the reply and note tables' files, the store of
// the notes' versions when there is one, and the picture folder when there is one.
//
// Each table is copied under its whole-file locks (TableRegistry::copyFilesTo), so no
// write of any process lands half-way through the copy. Everything goes into a folder
// whose name says it is unfinished; only once all is copied does it take its own name.
// A backup that fails removes that folder again, so nothing half-copied looks like a
// good backup (a process killed meanwhile leaves the unfinished name).
//
// Threads: the calling thread's; each table copy runs through the TableStep given (the
// program's takes the tables' turn for it), the waits between tries hold nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tables/TableRegistry.h"
#include "transfer/TableTrouble.h"

namespace veskaro::transfer {

struct BackupTable {
    std::string path;        // the table file's full path (path text), as the registry has it
    bool ifPresent = false;  // a table that is not there is passed over, not a failure
};

struct BackupPlan {
    std::string folder;  // where the backup's folder is made (path text)
    std::string name;    // its name, such as "Veskaro备份 2027-01-04 1543" (CP936)
    std::vector<BackupTable> tables;
    std::string pictures;  // a folder copied whole when it is there, as its own name
};

struct BackedUpFile {
    std::string name;  // inside the backup's folder, as "常用回复.edb" or "图片\a.png"
    uint64_t bytes = 0;
};

struct Backup {
    enum class Outcome {
        Done,
        Locked,  // another process kept a table locked: nothing is left; try again later
        Failed,  // nothing is left
    };
    Outcome outcome = Outcome::Failed;
    std::string folder;               // Done: the backup's folder (path text)
    std::vector<BackedUpFile> files;  // Done: every file copied, in copy order
    std::string failedOn;             // Locked, Failed: the file or folder it stopped at
    TableTrouble trouble;             // a table's copy that failed (Locked too)
    platform::FileError error = platform::FileError::None;  // Failed, of a file or folder
};

// The unfinished folder is the name with kUnfinished after it. When name is taken in
// folder already, the backup takes "name (2)", "name (3)" ... A table copy that another
// process's lock refuses is tried again for up to kLockWaitMs.
inline constexpr const char* kUnfinished = " (\xce\xb4\xcd\xea\xb3\xc9)" /*  (未完成) */;

Backup backUp(platform::FileSystem& files, tables::TableRegistry& tables, platform::Clock& clock,
              const BackupPlan& plan, const TableStep& step);

// The backup's folder name for a time: "Veskaro备份 2027-01-04 1543".
std::string backupName(const platform::LocalTime& time);

}  // namespace veskaro::transfer
