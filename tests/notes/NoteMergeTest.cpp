/*
 * Checks how mergeNote reconciles three CP936 texts: the note as the operator loaded it, as it is
 * stored at save time, and as typed. A table pairs each combination with the text and MergeKind it
 * must give, and one loop runs the rows. Expected texts are concatenated from the same pieces as
 * the inputs, so a row shows whose words survive and in which order.
 */
#include <gtest/gtest.h>

#include "notes/NoteMerge.h"
#include "platform/Cp936.h"

namespace veskaro::notes {
namespace {

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

TEST(NoteMerge, ASaveNeverRemovesWhatAColleagueSavedSinceTheLoad) {
    struct Case {
        const char* name;
        // nullopt stands for no record, an empty string for a record without text; the rows expect
        // different kinds for the two.
        std::optional<std::string> loaded;
        std::optional<std::string> stored;
        std::string typed;
        std::string want;
        MergeKind kind;
    };
    const std::string vip = cp936("VIP，欠款300");
    const std::string refunded = cp936("VIP，欠款300，已退款（同事）");
    const std::string callBack = cp936("，明天回访");
    // The name in this line has to match the author passed to mergeNote in the loop below.
    const std::string mergeLine = cp936("——合并：以下为张三的修改——");
    // With "VIP，欠款300" loaded, "，已退款（同事）" added in the store and "，明天回访" added in the box, the
    // result carries both additions, the stored one first. Where the typed text no longer holds
    // the loaded one, no addition can be cut out, so both texts stay whole around the merge line.
    const Case cases[] = {
        {"no change elsewhere", vip, vip, vip + callBack, vip + callBack, MergeKind::Plain},
        {"colleague appended, operator typed nothing", vip, refunded, vip, refunded,
         MergeKind::ColleagueKept},
        {"both appended", vip, refunded, vip + callBack, refunded + callBack, MergeKind::Joined},
        {"both appended the same", vip, vip + callBack, vip + callBack, vip + callBack,
         MergeKind::Plain},
        {"operator wrote in front", vip, refunded, cp936("急！") + vip, cp936("急！") + refunded,
         MergeKind::Joined},
        {"colleague rewrote, operator appended", vip, cp936("已结清"), vip + callBack,
         cp936("已结清") + callBack, MergeKind::Joined},
        {"both rewrote", vip, refunded, cp936("老客户"),
         refunded + "\r\n" + mergeLine + "\r\n" + cp936("老客户"), MergeKind::BothKept},
        {"colleague cleared, operator rewrote", vip, std::string(), cp936("老客户"),
         mergeLine + "\r\n" + cp936("老客户"), MergeKind::BothKept},
        {"colleague cleared, operator appended", vip, std::string(), vip + callBack, callBack,
         MergeKind::Joined},
        {"operator cleared", vip, refunded, std::string(), refunded, MergeKind::BothKept},
        {"operator cleared, nobody else wrote", vip, vip, std::string(), std::string(),
         MergeKind::Plain},
        {"record deleted meanwhile", vip, std::nullopt, vip + callBack, vip + callBack,
         MergeKind::Plain},
        {"record created meanwhile", std::nullopt, refunded, cp936("明天回访"),
         refunded + "\r\n" + cp936("明天回访"), MergeKind::Joined},
        {"record created meanwhile, empty", std::nullopt, std::string(), cp936("明天回访"),
         cp936("明天回访"), MergeKind::Plain},
        {"record created, the colleague's on its last line already", std::nullopt,
         refunded + "\r\n", cp936("明天回访"), refunded + "\r\n" + cp936("明天回访"),
         MergeKind::Joined},
        {"no record then or now", std::nullopt, std::nullopt, vip, vip, MergeKind::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedNote merged = mergeNote(c.loaded, c.stored, c.typed, cp936("张三"));
        EXPECT_EQ(merged.text, c.want);
        EXPECT_EQ(merged.kind, c.kind);
    }
}

TEST(NoteMerge, NoAuthorName_TheMergeLineSaysColleague) {
    // Three texts with nothing in common force the merge line, where 同事 takes the place of the
    // empty author name.
    const MergedNote merged = mergeNote(std::string("a"), std::string("b"), "c", "");
    EXPECT_EQ(merged.text, "b\r\n" + cp936("——合并：以下为同事的修改——") + "\r\nc");
}

}  // namespace
}  // namespace veskaro::notes
