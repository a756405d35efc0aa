// Who runs the program on which computer, as the system names them: the note history's
// author when the operator set no name of their own. CP936 text.
#pragma once

#include <string>

namespace veskaro::platform {

// The computer's name (its NetBIOS name on Windows, the host name elsewhere); "" when the
// system gives none.
std::string computerName();
// The name the user signed in to the system with; "" when the system gives none.
std::string windowsUserName();

}  // namespace veskaro::platform
