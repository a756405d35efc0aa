// The program's words (CP936) for what the import, the export and the backup came to:
// the texts of its summary boxes. The table tool says the same in its own English lines.
#pragma once

#include <cstddef>
#include <string>

#include "platform/File.h"
#include "transfer/Backup.h"
#include "transfer/ReplyCsv.h"
#include "transfer/TableTrouble.h"

namespace veskaro::transfer {

// A file that is no reply file: its first bad row as the spreadsheet numbers it, and the
// text line, as edbtool names them: "CSV 第 3 行（文本第 5 行）：应有 2 列，实有 3 列".
std::string csvProblemText(const ReplyCsv& csv);

// A table step's failure: the layer's message, and how long another process kept the
// reply table locked when that was why; or that the table has no reply fields.
std::string troubleText(const TableTrouble& trouble);

// A file that could not be read or written: "无法读取 PATH：MESSAGE".
std::string readFailedText(const std::string& path, platform::FileError error);
std::string writeFailedText(const std::string& path, platform::FileError error);

// "已导入 N 条，跳过 M 条": the replies added, and those passed over as stored already.
std::string importSummary(size_t added, size_t skipped);
// An import stopped by trouble: what it says, what was added of how many, the skips, and
// that a second import adds only what is missing.
std::string importStoppedText(const TableTrouble& trouble, size_t added, size_t toAdd,
                              size_t skipped);

// "已导出 N 条回复到 PATH".
std::string exportSummary(size_t replies, const std::string& path);

// A backup done: its folder, then each file copied with its size; or why it failed,
// locked (try again later) or not, and that nothing half-copied is left.
std::string backupText(const Backup& backup);

}  // namespace veskaro::transfer
