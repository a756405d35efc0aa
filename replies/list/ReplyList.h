// The reply list 超级列表框1 and its category filter 组合框1. The list shows a snapshot of
// the table "reply", rebuilt only by a fill: at start-up, on 刷新 and on a category pick;
// the search box's query (SearchBox.h) picks which of the snapshot's rows show, anew at
// each change, without reading the table or copying the rows into the
// control (ShownReplies). Each row holds its position among the shown rows (from 1), the
// category and the body, the record's 编号 as its item value and the record's serial as
// its key: numbers may repeat, serials never, so the editor and the menu act on the
// record of the row the operator chose. Records marked deleted and not yet purged are
// neither listed nor offered as categories. The list alone reads and sets its control's
// selection and rows: the editor, the menu, the search box and the paste ask it.
//
// While the shared table cannot be had, the list shows the offline copy instead
// (ReplyShare.h): its rows as a fill's, under the category and the query too, read-only.
//
// Threads: UI thread. Table sequences take the registry's turn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "replies/list/ShownReplies.h"
#include "replies/search/ReplySearch.h"
#include "tables/CheckedReads.h"
#include "tables/TableRegistry.h"
#include "tablework/DataError.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

// What the editor and the menu say when asked to change a row of the offline copy.
inline constexpr const char* kCopyIsReadOnly =
    "\xb9\xb2\xcf\xed\xb5\xc4\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xd4\xdd\xca\xb1\xce\xde\xb7\xa8"
    "\xb4\xf2\xbf\xaa\xa3\xac\xb2\xbb\xc4\xdc\xd0\xde\xb8\xc4" /* 共享的常用回复暂时无法打开，不能修改 */
    ;

// A row as the list shows it. A position that shows no row reads as number 0, serial 0
// and empty texts, as the control reads it.
struct ShownRow {
    int32_t number = 0;          // the record's 编号
    int32_t serial = 0;          // the record's serial
    std::string category, body;  // CP936
};

class ReplyList {
public:
    ReplyList(ui::WindowLayer& layer, tables::TableRegistry& tables, ui::ProcessEnder endProcess)
        : layer_(layer), tables_(tables), endProcess_(std::move(endProcess)) {}

    // Opens the reply table beside the program under the alias "reply", purges the
    // records that deletes left marked, and then fills the list; when it cannot be
    // opened, tells the operator in a message box and the list stays empty. True when it
    // is open.
    static bool openTable(ui::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir, const std::function<void()>& fill);

    // How a fill went.
    enum class Filled {
        Rows,      // the rows are the table's now
        Kept,      // another process's lock: the rows stay, the operator was told
        Away,      // the table cannot be had (tablework::isTableAway): the rows stay, untold
        Ended,     // a value of the wrong kind: the process is ending
        FromCopy,  // the list shows the offline copy: its rows, under the filter now
    };
    // Rebuilds every row from the table, in record order, keeping only the records whose
    // category is the combo box's text when that is not empty. When another process's
    // lock fails it, the rows stay as they were and the operator is told; when the table
    // cannot be had for another reason (a missing file, a network error, a dead handle),
    // the rows stay and the caller decides (ReplyShare opens the table again). Damaged
    // records (tablework/TableDamage.h) are left out, the others listed, and one message
    // says how many were left out. While the list shows the offline copy, the copy's rows
    // are filtered instead and the table is not read.
    Filled fill();
    // The rows of the last fill, whole (no category filtered them) or not.
    const std::shared_ptr<const ReplySnapshot>& rows() const { return snapshot_; }
    bool lastFillWhole() const { return lastFillWhole_; }
    // Shows copy's rows as a fill would, until leaveCopy: filtered by the combo box and
    // the query, offered as categories, and nothing read from the table.
    void showCopy(std::shared_ptr<const ReplySnapshot> copy);
    void leaveCopy();
    // Whether the rows shown are the offline copy's: nothing may be changed from them.
    bool showsCopy() const { return copy_ != nullptr; }
    // Shows the rows of the last fill that query lets through, in the search's order,
    // with no row selected; the next fill keeps to the same query.
    void showSearch(std::string query);
    // The operator's use counts that order a search's matches, read at the wall clock's
    // now, tableKey naming this table among them. Without, each group is in table order.
    void rankBy(const ReplyUses& uses, platform::Clock& clock, std::string tableKey);
    // Rebuilds the combo box's entries: the empty one, then each distinct category,
    // compared as whole texts, in the order it first occurs; a damaged category is left
    // out. The edit field keeps its text.
    void buildCategories();

    // The rows shown, the position of the selected one (-1 for none), and what a row at a
    // position holds.
    int32_t shownRows() const;
    int32_t selectedRow() const;
    ShownRow row(int32_t position) const;
    ShownRow selected() const { return row(selectedRow()); }
    // Selects the row at a position; -1 selects none.
    void select(int32_t position);
    // 新增 opens the editor with no row selected, whether or not the list is filled.
    static void selectNone(ui::WindowLayer& layer);

private:
    // Yes when the walk reached the end, damaged records counted and passed over; Failed
    // when a lock or read ended it, WrongKind after a value of the wrong kind (the
    // caller ends the process).
    tables::Found collectRows(std::vector<ReplyRow>& rows, int32_t& damaged);
    // The current record as a row; its category is read unless the caller read it already.
    tables::Found readCurrentRow(int32_t serial, std::optional<tables::FieldValue> category,
                                 std::vector<ReplyRow>& rows, int32_t& damaged);
    // After a read of the current record failed: Yes, counted, when it is damage; Failed
    // otherwise.
    static tables::Found passOverDamage(int32_t& damaged);
    tables::Found collectCategories(std::vector<std::string>& categories);
    // The rows of the copy whose category is the combo box's text, or all when it is empty.
    void showCopyRows();
    // Takes rows as the new snapshot and shows what the query lets through.
    void showSnapshot(std::vector<ReplyRow> rows);

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    ui::ProcessEnder endProcess_;
    std::shared_ptr<const ReplySnapshot> snapshot_ = std::make_shared<const ReplySnapshot>();
    std::shared_ptr<const ReplySnapshot> copy_;  // the offline copy shown, or none
    bool lastFillWhole_ = false;
    ReplySearch search_;
    const ReplyUses* uses_ = nullptr;
    platform::Clock* clock_ = nullptr;
    std::string tableKey_;
    std::string query_;
};

}  // namespace veskaro::replies
