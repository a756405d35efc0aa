// errno in the terms of FileError.
#pragma once

#include "platform/File.h"

namespace veskaro::platform {

FileError fileErrorFromErrno(int err);

}  // namespace veskaro::platform
