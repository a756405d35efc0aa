#include "transfer/TransferTexts.h"

#include "tables/ByteLocks.h"
#include "tables/Failure.h"

namespace veskaro::transfer {

namespace {

std::string fileErrorText(platform::FileError error) {
    return tables::failureMessage(tables::failureOf(error));
}

// "：" between a path or a head and what follows.
constexpr const char* kColon = "\xa3\xba" /* ： */;

}  // namespace

std::string csvProblemText(const ReplyCsv& csv) {
    std::string what;
    switch (csv.problem) {
        case ReplyCsvProblem::UnterminatedQuote:
            what = "\xd2\xfd\xba\xc5\xc3\xbb\xd3\xd0\xc5\xe4\xb6\xd4" /* 引号没有配对 */;
            break;
        case ReplyCsvProblem::TextAfterQuote:
            what =
                "\xd3\xd2\xd2\xfd\xba\xc5\xba\xf3\xbb\xb9\xd3\xd0\xce\xc4\xd7\xd6" /* 右引号后还有文字 */
                ;
            break;
        case ReplyCsvProblem::Header:
            what = "\xb5\xda\xd2\xbb\xd0\xd0\xd0\xeb\xce\xaa \xb7\xd6\xc0\xe0,\xd5\xfd\xce\xc4"
                /* 第一行须为 分类,正文 */;
            break;
        case ReplyCsvProblem::Fields:
            what = "\xd3\xa6\xd3\xd0 2 \xc1\xd0\xa3\xac\xca\xb5\xd3\xd0 " /* 应有 2 列，实有  */ +
                   std::to_string(csv.fieldsFound) + " \xc1\xd0" /*  列 */;
            break;
        case ReplyCsvProblem::NulByte:
            what = "\xb5\xa5\xd4\xaa\xb8\xf1\xc0\xef\xd3\xd0\xbf\xd5\xd7\xd6\xb7\xfb (NUL)"
                /* 单元格里有空字符 (NUL) */;
            break;
        case ReplyCsvProblem::NotCp936:
            what = "\xd3\xd0 GBK \xce\xde\xb7\xa8\xb1\xed\xca\xbe\xb5\xc4\xce\xc4\xd7\xd6"
                /* 有 GBK 无法表示的文字 */;
            break;
        case ReplyCsvProblem::None:
            return {};
    }
    return "CSV \xb5\xda " /* CSV 第  */ + std::to_string(csv.errorPlace.row) +
           " \xd0\xd0\xa3\xa8\xce\xc4\xb1\xbe\xb5\xda " /*  行（文本第  */ +
           std::to_string(csv.errorPlace.line) + " \xd0\xd0\xa3\xa9\xa3\xba" /*  行）： */ + what;
}

std::string troubleText(const TableTrouble& trouble) {
    if (trouble.notAReplyTable) {
        return "\xb2\xbb\xca\xc7\xbb\xd8\xb8\xb4\xb1\xed\xa3\xba\xd0\xe8\xd2\xaa\xca\xfd\xd7\xd6"
               "\xd7\xd6\xb6\xce \xb1\xe0\xba\xc5 \xba\xcd\xce\xc4\xb1\xbe\xbb\xf2\xb1\xb8\xd7\xa2"
               "\xd7\xd6\xb6\xce \xb7\xd6\xc0\xe0\xa1\xa2\xd5\xfd\xce\xc4"
            /* 不是回复表：需要数字字段 编号 和文本或备注字段 分类、正文 */;
    }
    std::string text = tables::failureMessage(trouble.code);
    if (trouble.lockedForMs > 0) {
        text +=
            "\xa3\xa8\xc1\xed\xd2\xbb\xb3\xcc\xd0\xf2\xcb\xf8\xd7\xa1\xbb\xd8\xb8\xb4\xb1\xed"
            "\xb3\xac\xb9\xfd " /* （另一程序锁住回复表超过  */
            + std::to_string(trouble.lockedForMs / 1000) +
            " \xc3\xeb\xa3\xac\xc7\xeb\xc9\xd4\xba\xf3\xd4\xd9\xca\xd4\xa3\xa9" /*  秒，请稍后再试） */
            ;
    }
    return text;
}

std::string readFailedText(const std::string& path, platform::FileError error) {
    return "\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1 " /* 无法读取  */ + path + kColon +
           fileErrorText(error);
}

std::string writeFailedText(const std::string& path, platform::FileError error) {
    return "\xce\xde\xb7\xa8\xd0\xb4\xc8\xeb " /* 无法写入  */ + path + kColon +
           fileErrorText(error);
}

std::string importSummary(size_t added, size_t skipped) {
    return "\xd2\xd1\xb5\xbc\xc8\xeb " /* 已导入  */ + std::to_string(added) +
           " \xcc\xf5\xa3\xac\xcc\xf8\xb9\xfd " /*  条，跳过  */ + std::to_string(skipped) +
           " \xcc\xf5" /*  条 */;
}

std::string importStoppedText(const TableTrouble& trouble, size_t added, size_t toAdd,
                              size_t skipped) {
    return "\xb5\xbc\xc8\xeb\xd6\xd0\xb6\xcf\xa3\xba" /* 导入中断： */ + troubleText(trouble) +
           "\n" + importSummary(added, skipped) + "\xa3\xa8\xb9\xb2 " /* （共  */ +
           std::to_string(toAdd) + " \xcc\xf5\xa3\xa9" /*  条） */ +
           "\xa3\xac\xd4\xd9\xb5\xbc\xc8\xeb\xd2\xbb\xb4\xce\xd6\xbb\xb2\xb9\xc9\xcf\xc8\xb1\xc9"
           "\xd9\xb5\xc4" /* ，再导入一次只补上缺少的 */;
}

std::string exportSummary(size_t replies, const std::string& path) {
    return "\xd2\xd1\xb5\xbc\xb3\xf6 " /* 已导出  */ + std::to_string(replies) +
           " \xcc\xf5\xbb\xd8\xb8\xb4\xb5\xbd " /*  条回复到  */ + path;
}

std::string backupText(const Backup& backup) {
    using Outcome = Backup::Outcome;
    if (backup.outcome == Outcome::Done) {
        std::string text =
            "\xd2\xd1\xb1\xb8\xb7\xdd\xb5\xbd " /* 已备份到  */ + backup.folder + kColon;
        for (const BackedUpFile& file : backup.files) {
            text += "\n" + file.name + "  " + std::to_string(file.bytes) +
                    " \xd7\xd6\xbd\xda" /*  字节 */;
        }
        return text;
    }
    const char* const nothingLeft =
        "\xa3\xac\xc3\xbb\xd3\xd0\xc1\xf4\xcf\xc2\xb2\xbb\xcd\xea\xd5\xfb\xb5\xc4\xb1\xb8\xb7\xdd"
        /* ，没有留下不完整的备份 */;
    if (backup.outcome == Outcome::Locked) {
        return backup.failedOn +
               " \xd5\xfd\xb1\xbb\xc1\xed\xd2\xbb\xb3\xcc\xd0\xf2\xca\xb9\xd3\xc3\xa3\xac"
               "\xce\xb4\xc4\xdc\xb1\xb8\xb7\xdd\xa3\xac\xc7\xeb\xc9\xd4\xba\xf3\xd4\xd9\xca\xd4"
               /*  正被另一程序使用，未能备份，请稍后再试 */
               + nothingLeft;
    }
    const std::string why = backup.trouble.failed() ? tables::failureMessage(backup.trouble.code)
                                                    : fileErrorText(backup.error);
    return "\xb1\xb8\xb7\xdd\xca\xa7\xb0\xdc\xa3\xba" /* 备份失败： */ + backup.failedOn + kColon +
           why + nothingLeft;
}

}  // namespace veskaro::transfer
