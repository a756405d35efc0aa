// The reply editor window 常用回复: adds a canned reply, or changes the category and
// body of the reply whose number 编辑框1 shows. It keeps nothing but its boxes' texts;
// each save finds the record again by that number.
//
// Threads: UI thread. Table sequences take the registry's turn.
#pragma once

#include "tables/CheckedReads.h"
#include "tables/TableRegistry.h"
#include "ui/DataError.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class ReplyEditor {
public:
    ReplyEditor(ui::WindowLayer& layer, tables::TableRegistry& tables, ui::ProcessEnder endProcess)
        : layer_(layer), tables_(tables), endProcess_(std::move(endProcess)) {}

    // 新增: clears the reply list's selection, then opens the editor window (or, when it is
    // open, brings it to the front with its boxes as they are).
    static void openForAdd(ui::WindowLayer& layer);
    // 编辑: opens the editor window, or brings it to the front; the selection stays.
    static void openForEdit(ui::WindowLayer& layer);
    // When the window is made: the selected row's number, category and body.
    void prefill();
    // 保存: changes the record with the shown number, or adds one, and says how it went.
    void save();

private:
    void change(int32_t number, const std::string& category, const std::string& body);
    void add(const std::string& category, const std::string& body);
    // Walks every record for the new reply's number (nextReplyNumber); number stays
    // empty when no number fits. Failed when a lock or read ended the walk, WrongKind
    // after a value of the wrong kind.
    tables::Found nextNumber(std::optional<double>& number);
    std::string boxText(const char* box);

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    ui::ProcessEnder endProcess_;
};

}  // namespace veskaro::replies
