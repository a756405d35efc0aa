#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {
namespace {

using namespace names;

// Rows "r0", "r1"… in column 0, the column number elsewhere; values 100 + row, keys 200 + row.
class CountingRows : public RowSource {
public:
    explicit CountingRows(int32_t count) : count_(count) {}
    int32_t rowCount() const override { return count_; }
    std::string cell(int32_t row, int32_t column) const override {
        ++reads;
        return column == 0 ? "r" + std::to_string(row) : std::to_string(column);
    }
    int32_t value(int32_t row) const override { return 100 + row; }
    int32_t key(int32_t row) const override { return 200 + row; }
    mutable int reads = 0;

private:
    int32_t count_;
};

class HeadlessRowSource : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(layer.load(mainWindowForm())); }
    HeadlessWindowLayer layer;
};

TEST_F(HeadlessRowSource, ShownRows_AreReadFromTheSource_WithinTheColumns) {
    auto rows = std::make_shared<CountingRows>(3);
    layer.showRows(kMainWindow, kReplyList, rows);
    EXPECT_EQ(rows->reads, 0);  // nothing is copied in
    EXPECT_EQ(layer.rowCount(kMainWindow, kReplyList), 3);
    EXPECT_EQ(layer.cell(kMainWindow, kReplyList, 2, 0), "r2");
    EXPECT_EQ(layer.cell(kMainWindow, kReplyList, 2, 2), "2");
    EXPECT_EQ(layer.cell(kMainWindow, kReplyList, 2, 3), "");  // three columns
    EXPECT_EQ(layer.cell(kMainWindow, kReplyList, 3, 0), "");
    EXPECT_EQ(layer.cell(kMainWindow, kReplyList, -1, 0), "");
    EXPECT_EQ(layer.rowValue(kMainWindow, kReplyList, 1), 101);
    EXPECT_EQ(layer.rowKey(kMainWindow, kReplyList, 1), 201);
    EXPECT_EQ(layer.rowValue(kMainWindow, kReplyList, 3), 0);
    EXPECT_EQ(layer.rowKey(kMainWindow, kReplyList, 3), 0);
}

TEST_F(HeadlessRowSource, SelectionIsWithinTheShownRows_AndGoesWithANewSource) {
    layer.showRows(kMainWindow, kReplyList, std::make_shared<CountingRows>(3));
    layer.set(kMainWindow, kReplyList, Property::SelectedRow, 2);
    EXPECT_EQ(layer.integer(kMainWindow, kReplyList, Property::SelectedRow), 2);
    layer.set(kMainWindow, kReplyList, Property::SelectedRow, 3);
    EXPECT_EQ(layer.integer(kMainWindow, kReplyList, Property::SelectedRow), -1);
    layer.set(kMainWindow, kReplyList, Property::SelectedRow, 1);
    layer.showRows(kMainWindow, kReplyList, std::make_shared<CountingRows>(5));
    EXPECT_EQ(layer.integer(kMainWindow, kReplyList, Property::SelectedRow), -1);
    layer.showRows(kMainWindow, kReplyList, nullptr);
    EXPECT_EQ(layer.rowCount(kMainWindow, kReplyList), 0);
}

// The list's own rows and the program's never mix.
TEST_F(HeadlessRowSource, OwnRowsAndSource_ReplaceEachOther) {
    layer.setCell(kMainWindow, kReplyList, layer.appendRow(kMainWindow, kReplyList, 7), 0, "own");
    layer.showRows(kMainWindow, kReplyList, std::make_shared<CountingRows>(2));
    EXPECT_EQ(layer.rowCount(kMainWindow, kReplyList), 2);
    EXPECT_EQ(layer.cell(kMainWindow, kReplyList, 0, 0), "r0");
    EXPECT_EQ(layer.appendRow(kMainWindow, kReplyList, 8), 0);
    EXPECT_EQ(layer.rowCount(kMainWindow, kReplyList), 1);
    EXPECT_EQ(layer.rowValue(kMainWindow, kReplyList, 0), 8);
    layer.showRows(kMainWindow, kReplyList, std::make_shared<CountingRows>(2));
    layer.clearRows(kMainWindow, kReplyList);
    EXPECT_EQ(layer.rowCount(kMainWindow, kReplyList), 0);
    // Not a list: nothing shows.
    layer.showRows(kMainWindow, kNoteBox, std::make_shared<CountingRows>(2));
    EXPECT_EQ(layer.rowCount(kMainWindow, kNoteBox), 0);
}

}  // namespace
}  // namespace veskaro::ui
