// Every byte of one open file into another, a buffer at a time: for the backups' copies.
#pragma once

#include <cstdint>

#include "platform/File.h"

namespace veskaro::platform {

// Writes from's bytes, from its first to its length when the copy starts, at the same
// offsets of to. True with copied their number. False with error set (the failed read's
// or write's), copied what was written before; a file that ends before its length said
// fails with HardwareFault, as a read cut short does.
bool copyFileBytes(File& from, File& to, uint64_t& copied, FileError& error);

}  // namespace veskaro::platform
