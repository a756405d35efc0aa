#include "tablework/DataError.h"

#include <cstdlib>

#include "ui/MessageTitle.h"

namespace veskaro::tablework {

namespace {
constexpr const char* kWrongKind =
    "\xca\xfd\xbe\xdd\xc0\xe0\xd0\xcd\xb4\xed\xce\xf3" /* 数据类型错误 */;
}  // namespace

void endWithWrongKind(ui::WindowLayer& layer, const ui::ProcessEnder& endProcess) {
    layer.messageBox(kWrongKind, ui::kMessageTitle);
    if (endProcess) {
        endProcess(-1);
    } else {
        std::exit(-1);
    }
}

}  // namespace veskaro::tablework
