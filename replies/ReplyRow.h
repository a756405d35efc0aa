// A reply as a fill read it, and the rows of one fill: what the list shows and the
// search looks through, shared between them and never copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veskaro::replies {

struct ReplyRow {
    int32_t number = 0;
    int32_t serial = 0;
    std::string category;  // CP936
    std::string body;      // CP936
};

using ReplySnapshot = std::vector<ReplyRow>;

}  // namespace veskaro::replies
