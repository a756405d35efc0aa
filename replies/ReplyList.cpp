#include "replies/ReplyList.h"

namespace veskaro::replies {

namespace {
constexpr const char* kTableFile = "\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4.edb" /* 常用回复.edb */;
constexpr const char* kOpenFailed = "\xb4\xf2\xbf\xaa\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xca\xfd\xbe\xdd\xbf\xe2\xca\xa7\xb0\xdc" /* 打开常用回复数据库失败 */;
constexpr const char* kTitle = "\xcc\xe1\xca\xbe" /* 提示 */;
}  // namespace

bool ReplyList::openTable(app::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir, const std::function<void()>& fill) {
    if (tables.open(runDir + platform::kDirectorySeparator + kTableFile, "reply") != 1) {
        layer.messageBox(kOpenFailed, kTitle);
        return false;
    }
    if (fill) fill();
    return true;
}

}  // namespace veskaro::replies
