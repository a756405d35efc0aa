#include "replies/list/ShownReplies.h"

namespace veskaro::replies {

const ReplyRow* ShownReplies::at(int32_t row) const {
    if (!snapshot_ || row < 0 || row >= rowCount()) return nullptr;
    const int32_t index = shown_[static_cast<size_t>(row)];
    if (index < 0 || static_cast<size_t>(index) >= snapshot_->size()) return nullptr;
    return &(*snapshot_)[static_cast<size_t>(index)];
}

std::string ShownReplies::cell(int32_t row, int32_t column) const {
    const ReplyRow* r = at(row);
    if (r == nullptr) return {};
    switch (column) {
        case kPositionColumn:
            return std::to_string(row + 1);
        case kCategoryColumn:
            return r->category;
        case kBodyColumn:
            return r->body;
        default:
            return {};
    }
}

int32_t ShownReplies::value(int32_t row) const {
    const ReplyRow* r = at(row);
    return r ? r->number : 0;
}

int32_t ShownReplies::key(int32_t row) const {
    const ReplyRow* r = at(row);
    return r ? r->serial : 0;
}

}  // namespace veskaro::replies
