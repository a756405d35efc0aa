// Bytes read from the client: a length-counted sequence that may hold zero bytes. The
// empty buffer stands for every failed read.
#pragma once

#include <cstdint>
#include <vector>

namespace veskaro::client {

using ByteBuffer = std::vector<uint8_t>;

}  // namespace veskaro::client
