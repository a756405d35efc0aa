#include "replies/list/ReplyShare.h"

#include <cstdio>
#include <memory>

#include "replies/ReplyTable.h"
#include "tables/Failure.h"
#include "tables/LockRetry.h"
#include "tables/Schema.h"
#include "tablework/TableDamage.h"
#include "tablework/TableTurn.h"
#include "ui/MessageTitle.h"

namespace veskaro::replies {

namespace {

constexpr const char* kAway =
    "\xb9\xb2\xcf\xed\xb5\xc4\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xd4\xdd\xca\xb1\xce\xde\xb7\xa8"
    "\xb4\xf2\xbf\xaa" /* 共享的常用回复暂时无法打开 */;
// One line of 粘贴状态 (236 pixels, some 19 characters of the window's font) holds it.
constexpr const char* kOnCopy =
    "\xb9\xb2\xcf\xed\xbb\xd8\xb8\xb4\xc0\xeb\xcf\xdf\xa3\xba\xd6\xbb\xb6\xc1\xb8\xb1"
    "\xb1\xbe " /* 共享回复离线：只读副本 */;
constexpr const char* kMonth = "\xd4\xc2" /* 月 */;
constexpr const char* kDay = "\xc8\xd5 " /* 日 */;
constexpr const char* kOpenFailed =
    "\xb4\xf2\xbf\xaa\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xca\xfd\xbe\xdd\xbf\xe2\xca\xa7\xb0\xdc" /* 打开常用回复数据库失败 */
    ;

// An open refused by anything but another process's lock leaves the table away: a
// damaged file too, which the copy stands in for until it is mended.
bool awayAtOpen(tables::Failure f) { return !tables::isLockRefusal(f); }

}  // namespace

std::string awayLine(const std::optional<platform::LocalTime>& copyMadeAt) {
    if (!copyMadeAt) return kAway;
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", copyMadeAt->hour % 100,
                  copyMadeAt->minute % 100);
    return kOnCopy + std::to_string(copyMadeAt->month) + kMonth + std::to_string(copyMadeAt->day) +
           kDay + clock;
}

void ReplyShare::keepAt(const std::string& runDir) {
    path_ = runDir + platform::kDirectorySeparator + tables::schema::kReplyFile;
}

void ReplyShare::keepCopyIn(std::optional<std::string> userDir, std::string tableKey) {
    userDir_ = std::move(userDir);
    tableKey_ = std::move(tableKey);
    copy_.reset();
    copyRead_ = false;
}

void ReplyShare::openAtStart() {
    tables::Failure failure = tables::Failure::None;
    {
        // A note load started by a tick under a start-up message box may be using the
        // registry that this open grows.
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
        open_ = tables_.open(path_, kReplyAlias) == 1;
        failure = tables::lastFailure().code;
        // A delete whose purge another process's lock refused left its record marked;
        // the table may be free now. Nothing depends on it: every read skips marked
        // records, and the next delete tries again.
        if (open_) tables_.purgeDeleted();
    }
    lastTryMs_ = clock_.tickMs();
    if (open_) return fillFromTable(true);
    if (!awayAtOpen(failure)) {
        layer_.messageBox(kOpenFailed, ui::kMessageTitle);
        return;
    }
    showCopy();
    if (!copy_) layer_.messageBox(kOpenFailed, ui::kMessageTitle);
}

bool ReplyShare::tableOpen() {
    if (open_ || list_.showsCopy()) return open_;
    // Opened by another path than ours (ReplyList::openTable): open all the same.
    tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
    open_ = tables_.select(kReplyAlias);
    return open_;
}

void ReplyShare::refresh() {
    // The try under way reports soon; meanwhile the table may be closed, and a fill then
    // would find no rows to show nor to keep.
    if (tryingAgain_) return;
    if (tableOpen() && !list_.showsCopy()) return fillFromTable(true);
    // The copy under the category picked, at once; the table's rows once it opens.
    if (list_.showsCopy()) list_.fill();
    tryAgain(true);
}

void ReplyShare::tick() {
    if ((open_ && !list_.showsCopy()) || tryingAgain_) return;
    if (uint32_t(clock_.tickMs() - lastTryMs_) < kRetryMs) return;
    if (!open_ && !list_.showsCopy()) {
        // The tick never waits for a table sequence: one under way, the next tick looks.
        tablework::TableTurn turn = tablework::tryTakeTables(tables_);
        if (!turn.owns_lock()) return;
        // Opened by another path than ours (ReplyList::openTable): open all the same.
        open_ = tables_.select(kReplyAlias);
        if (open_) return;
    }
    tryAgain(false);
}

void ReplyShare::fillFromTable(bool asked) {
    switch (list_.fill()) {
        case ReplyList::Filled::Rows:
            if (list_.lastFillWhole()) keepCopy();
            return;
        case ReplyList::Filled::Away:
            // A handle of a dropped share stays dead: only an open anew can read again.
            return tryAgain(asked);
        default:
            return;
    }
}

void ReplyShare::tryAgain(bool asked) {
    if (tryingAgain_) return;
    tryingAgain_ = true;
    lastTryMs_ = clock_.tickMs();
    auto failure = std::make_shared<tables::Failure>(tables::Failure::None);
    const std::string path = path_;
    writes_.run(
        [this, failure, path] {
            // Closed first, dead or not: the name must be free for the open.
            tables_.close(kReplyAlias);
            const bool opened = tables_.open(path, kReplyAlias) == 1;
            *failure = tables::lastFailure().code;
            if (!opened) return tables::againWhenLocked();
            tables_.purgeDeleted();
            *failure = tables::Failure::None;
            return tables::Try::Done;
        },
        [this, failure, asked] {
            tryingAgain_ = false;
            reopened(*failure, asked);
        });
}

void ReplyShare::reopened(tables::Failure failure, bool asked) {
    open_ = failure == tables::Failure::None;
    if (open_) {
        const bool wasOnCopy = list_.showsCopy();
        list_.leaveCopy();
        switch (list_.fill()) {
            case ReplyList::Filled::Rows:
                if (wasOnCopy && showLine_) showLine_(std::string());
                if (list_.lastFillWhole()) keepCopy();
                return;
            case ReplyList::Filled::Away:
                // Opened anew and still not read: away all the same.
                return showCopy();
            case ReplyList::Filled::Kept:
                // A lock: the copy's rows stay the copy, with its refusals.
                if (wasOnCopy) showCopy();
                return;
            default:
                return;
        }
    }
    if (awayAtOpen(failure)) return showCopy();
    // Another process's lock: the table is there. The copy, when shown, stays until the
    // next try opens it; otherwise the list keeps its rows, as for any lock.
    if (asked && !list_.showsCopy()) layer_.messageBox(kOpenFailed, ui::kMessageTitle);
}

void ReplyShare::loadCopy() {
    if (copyRead_) return;
    copyRead_ = true;
    if (!userDir_) return;
    copy_ = readReplyCopy(files_, *userDir_);
    // A copy of another table (Veskaro run from another folder) is no copy of this one.
    if (copy_ && copy_->table != tableKey_) copy_.reset();
}

void ReplyShare::showCopy() {
    loadCopy();
    list_.showCopy(copy_ ? std::make_shared<const ReplySnapshot>(copy_->rows) : nullptr);
    if (showLine_)
        showLine_(
            awayLine(copy_ ? std::optional<platform::LocalTime>(copy_->madeAt) : std::nullopt));
}

void ReplyShare::keepCopy() {
    if (!userDir_) return;
    loadCopy();
    const ReplySnapshot& rows = *list_.rows();
    if (copy_ && sameRows(copy_->rows, rows)) return;
    ReplyCopy fresh{tableKey_, clock_.wallSeconds(), clock_.localTime(), rows};
    // One that cannot be written now is tried again after the next whole fill.
    if (writeReplyCopy(files_, *userDir_, fresh)) copy_ = std::move(fresh);
}

}  // namespace veskaro::replies
