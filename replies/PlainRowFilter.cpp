#include "replies/PlainRowFilter.h"

namespace veskaro::replies {

std::vector<int32_t> PlainRowFilter::find(std::string_view query) const {
    std::vector<int32_t> shown;
    shown.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (query.empty() || e.category.find(query) != std::string::npos ||
            e.body.find(query) != std::string::npos) {
            shown.push_back(static_cast<int32_t>(i));
        }
    }
    return shown;
}

}  // namespace veskaro::replies
