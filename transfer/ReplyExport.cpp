#include "transfer/ReplyExport.h"

#include "platform/Utf8.h"
#include "transfer/ReplyCsv.h"
#include "transfer/TableTrouble.h"

namespace veskaro::transfer {

std::optional<ExportedReplies> exportReplies(tables::TableRegistry& tables,
                                             const ReplyFields& fields) {
    ExportedReplies exported;
    exported.csv = platform::kUtf8Bom;
    exported.csv += kReplyCsvHeader;
    tables.goToFirst();
    bool readFailed = false;
    const bool walked = tables.walk([&] {
        auto serial = tables.readSerial();
        if (!serial) {
            readFailed = true;
            return false;
        }
        if (*serial < 0) return true;
        auto category = tables.readFieldAt(fields.category);
        if (layerFailed()) {
            readFailed = true;
            return false;
        }
        auto body = tables.readFieldAt(fields.body);
        if (layerFailed()) {
            readFailed = true;
            return false;
        }
        appendReplyRow(exported.csv, category.asBytes(), body.asBytes());
        ++exported.replies;
        return true;
    });
    if (!walked || readFailed) return std::nullopt;
    return exported;
}

}  // namespace veskaro::transfer
