// The team's reply table "reply" as the list reaches it, on a shared folder that may go
// away: opened at start-up; after each whole fill its rows are kept as the offline copy
// (replies/copy/ReplyCopy.h) in the operator's directory, written only when they changed.
// When the table cannot be opened or read for another reason than another process's lock
// (the folder missing, a network error, a handle Windows invalidated when the connection
// dropped: tablework::isTableAway), the list shows that copy, read-only, and 粘贴状态
// says since when in red: 共享回复离线：只读副本 12月17日 14:05.
// Pastes work from it as from the table; the editor and the menu refuse to change it.
//
// The table is tried again at every 刷新 (and category pick) and every half minute while
// it is away or was never opened: closed when it was open, since a dead handle stays dead,
// and opened anew. Once it opens, the list is the table's again and the red line goes. A
// lock held by another process is not "away": the fill keeps its rows and says
// 读取常用回复失败, an open says 打开常用回复数据库失败, as ever.
//
// Threads: UI thread. The open again runs on a worker (tablework::TableWrites), whole
// under the tables' turn, since a share that does not answer may keep an open waiting for
// seconds; the list changes when it reports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/File.h"
#include "replies/copy/ReplyCopy.h"
#include "replies/list/ReplyList.h"
#include "tables/Failure.h"
#include "tables/TableRegistry.h"
#include "tablework/TableWrites.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class ReplyShare {
public:
    // How often the table is tried again while it cannot be had.
    static constexpr uint32_t kRetryMs = 30 * 1000;

    ReplyShare(ui::WindowLayer& layer, tables::TableRegistry& tables, ReplyList& list,
               tablework::TableWrites& writes, platform::Clock& clock, platform::FileSystem& files)
        : layer_(layer),
          tables_(tables),
          list_(list),
          writes_(writes),
          clock_(clock),
          files_(files) {}

    // The table beside the program, in runDir.
    void keepAt(const std::string& runDir);
    // Where the copy is kept (none when nullopt), and the key that names this table in it.
    void keepCopyIn(std::optional<std::string> userDir, std::string tableKey);
    // Who shows the red line, where pastes say theirs (ReplySender::standWith).
    void standWith(std::function<void(const std::string&)> show) { showLine_ = std::move(show); }

    // Start-up: opens the table, purges what deletes left marked, fills the list. A lock
    // that refuses the open says 打开常用回复数据库失败 and the list stays empty; any other
    // reason shows the copy (with no copy, the box too, and an empty list).
    void openAtStart();
    // 刷新 and a category pick: fills the list from the table; while it is away (or was
    // never opened), tries it again first, showing the copy under the new filter meanwhile.
    // Nothing while a try is under way: its report fills the list.
    void refresh();
    // The tracker's tick: every kRetryMs while the table is away or was never opened, tries
    // it again without a word for a lock.
    void tick();

    // Whether "reply" is open in the registry (its handle may have gone dead since).
    bool isOpen() const { return open_; }

private:
    // Whether "reply" is open, by this share or by ReplyList::openTable.
    bool tableOpen();
    // Closes the table when open and opens it anew on a worker, then reopened().
    void tryAgain(bool asked);
    void reopened(tables::Failure failure, bool asked);
    // A fill from the open table, the copy kept after a whole one; when it finds the table
    // away, tries it again.
    void fillFromTable(bool asked);
    void showCopy();
    void keepCopy();
    void loadCopy();

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    ReplyList& list_;
    tablework::TableWrites& writes_;
    platform::Clock& clock_;
    platform::FileSystem& files_;
    std::function<void(const std::string&)> showLine_;
    std::string path_;
    std::optional<std::string> userDir_;
    std::string tableKey_;
    std::optional<ReplyCopy> copy_;  // the copy as it stands in the file, once read
    bool copyRead_ = false;
    bool open_ = false;
    bool tryingAgain_ = false;
    uint32_t lastTryMs_ = 0;
};

// The red line for a copy made at that moment: 共享回复离线：只读副本 12月17日 14:05; without
// a copy, 共享的常用回复暂时无法打开.
std::string awayLine(const std::optional<platform::LocalTime>& copyMadeAt);

}  // namespace veskaro::replies
