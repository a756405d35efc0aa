#include "ui/DataError.h"

#include <cstdlib>

#include "ui/MessageTitle.h"

namespace veskaro::ui {

namespace {
constexpr const char* kWrongKind =
    "\xca\xfd\xbe\xdd\xc0\xe0\xd0\xcd\xb4\xed\xce\xf3" /* 数据类型错误 */;
}  // namespace

void endWithWrongKind(WindowLayer& layer, const ProcessEnder& endProcess) {
    layer.messageBox(kWrongKind, kMessageTitle);
    if (endProcess) {
        endProcess(-1);
    } else {
        std::exit(-1);
    }
}

}  // namespace veskaro::ui
