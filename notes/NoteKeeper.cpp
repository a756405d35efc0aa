#include "notes/NoteKeeper.h"

namespace veskaro::notes {

namespace {
constexpr const char* kTableFile = "\xd3\xc3\xbb\xa7\xb1\xb8\xd7\xa2.edb" /* 用户备注.edb */;
constexpr const char* kOpenFailed = "\xb4\xf2\xbf\xaa\xd3\xc3\xbb\xa7\xb1\xb8\xd7\xa2\xca\xfd\xbe\xdd\xbf\xe2\xca\xa7\xb0\xdc" /* 打开用户备注数据库失败 */;
constexpr const char* kTitle = "\xcc\xe1\xca\xbe" /* 提示 */;
}  // namespace

bool NoteKeeper::openTable(app::WindowLayer& layer, tables::TableRegistry& tables,
                           const std::string& runDir) {
    if (tables.open(runDir + platform::kDirectorySeparator + kTableFile, "mark") == 1) return true;
    layer.messageBox(kOpenFailed, kTitle);
    return false;
}

}  // namespace veskaro::notes
