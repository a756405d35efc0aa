#include <gtest/gtest.h>

#include <optional>

#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {
namespace {

using namespace names;

// A layer whose get can be made to answer with a value of any kind.
class AnsweringLayer : public HeadlessWindowLayer {
public:
    Value get(std::string_view w, std::string_view c, Property p) override {
        return answer ? *answer : HeadlessWindowLayer::get(w, c, p);
    }
    std::optional<Value> answer;
};

TEST(TypedGet, ValuesOfTheReadKind_PassThrough) {
    AnsweringLayer layer;
    ASSERT_TRUE(layer.load(mainWindowForm()));
    layer.set(kMainWindow, kWxidLabel, Property::Caption, std::string("wxid_1"));
    layer.set(kMainWindow, kReplyList, Property::Top, 77);
    layer.set(kMainWindow, kNoteBox, Property::Disabled, true);
    EXPECT_EQ(layer.text(kMainWindow, kWxidLabel, Property::Caption), "wxid_1");
    EXPECT_EQ(layer.integer(kMainWindow, kReplyList, Property::Top), 77);
    EXPECT_TRUE(layer.flag(kMainWindow, kNoteBox, Property::Disabled));
    EXPECT_FALSE(layer.flag(kMainWindow, kReplyList, Property::Disabled));
}

TEST(TypedGet, AValueOfAnotherKind_ReadsAsNothing) {
    AnsweringLayer layer;
    ASSERT_TRUE(layer.load(mainWindowForm()));
    struct Case {
        Value answer;
        std::string text;
        int32_t integer, selectedRow;
        bool flag;
    };
    const Case cases[] = {
        {std::string("7"), "7", 0, -1, false},
        {int32_t{7}, "", 7, 7, false},
        {true, "", 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.index());
        layer.answer = c.answer;
        EXPECT_EQ(layer.text(kMainWindow, kNoteBox, Property::Text), c.text);
        EXPECT_EQ(layer.integer(kMainWindow, kReplyList, Property::Height), c.integer);
        EXPECT_EQ(layer.integer(kMainWindow, kReplyList, Property::SelectedRow), c.selectedRow);
        EXPECT_EQ(layer.flag(kMainWindow, kNoteBox, Property::Disabled), c.flag);
    }
}

}  // namespace
}  // namespace veskaro::ui
