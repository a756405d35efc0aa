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

    // Rebuilds every row from the table, in record order, keeping only the records whose
    // category is the combo box's text when that is not empty. When another process's
    // lock (or a read that may work again) fails, the rows stay as they were and the
    // operator is told. Damaged records (tablework/TableDamage.h) are left out, the others
    // listed, and one message says how many were left out.
    void fill();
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

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    ui::ProcessEnder endProcess_;
    std::shared_ptr<const ReplySnapshot> snapshot_ = std::make_shared<const ReplySnapshot>();
    ReplySearch search_;
    const ReplyUses* uses_ = nullptr;
    platform::Clock* clock_ = nullptr;
    std::string tableKey_;
    std::string query_;
};

}  // namespace veskaro::replies
