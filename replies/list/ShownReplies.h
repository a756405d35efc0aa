// The reply list's rows as the list shows them: the rows of the last fill (the
// snapshot, shared, never copied) through the indices a search let through. Each shown
// row reads its position among the shown rows (from 1), the category and the body, the
// record's 编号 as its item value and its serial as its key.
//
// Threads: UI thread, where the layer reads a row source; the snapshot is never changed
// once made, so a fill hands a new one over instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "replies/ReplyRow.h"
#include "ui/RowSource.h"

namespace veskaro::replies {

class ShownReplies : public ui::RowSource {
public:
    // The columns as the list control shows them.
    static constexpr int32_t kPositionColumn = 0;
    static constexpr int32_t kCategoryColumn = 1;
    static constexpr int32_t kBodyColumn = 2;

    ShownReplies(std::shared_ptr<const ReplySnapshot> snapshot, std::vector<int32_t> shown)
        : snapshot_(std::move(snapshot)), shown_(std::move(shown)) {}

    int32_t rowCount() const override { return static_cast<int32_t>(shown_.size()); }
    std::string cell(int32_t row, int32_t column) const override;
    int32_t value(int32_t row) const override;
    int32_t key(int32_t row) const override;

private:
    // The snapshot's row that a shown row names, or nullptr.
    const ReplyRow* at(int32_t row) const;

    std::shared_ptr<const ReplySnapshot> snapshot_;
    std::vector<int32_t> shown_;
};

}  // namespace veskaro::replies
