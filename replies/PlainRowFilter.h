// Which rows of the reply list's snapshot the search box's text lets through: a plain
// byte-wise substring of the category or the body; an empty text lets every row through.
// The one place the list's search stands, so a ranked search takes its place here alone.
//
// Threads: UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veskaro::replies {

class PlainRowFilter {
public:
    struct Entry {
        std::string category;  // CP936
        std::string body;      // CP936
        int32_t serial = 0;
    };

    // The rows to search from now on, in the snapshot's order.
    void load(std::vector<Entry> entries) { entries_ = std::move(entries); }
    // Indices into the loaded rows, in the order they are to be shown.
    std::vector<int32_t> find(std::string_view query) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace veskaro::replies
