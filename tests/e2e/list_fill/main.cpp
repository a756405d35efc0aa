// list_fill: times the reply list's fill into the real list-view of the main window
// with 2000 and with 20000 replies in tables made in a temp directory, and beside it the
// bare table scan the fill is made of. The list-view holds no rows (it asks for a row's
// texts as it draws it), so the fill is the scan and one count for the list (the rows
// shown, timed alone). Also the paint that the first dispatch after a fill does, and a
// keystroke in the search box (a search of the fill's rows, shown anew).
//
// The fill's shares are timed apart as well: the walk that reads the rows, the search's
// preparation of them, and within that the decoding of their text.
//
// Prints one line per figure, "NAME_COUNT MILLISECONDS ms", each the median of five
// rounds. Exits 1 when a table cannot be made or the list does not show it.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/SampleReplies.h"
#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "platform/File.h"
#include "replies/ReplyTable.h"
#include "replies/list/ReplyList.h"
#include "replies/list/ShownReplies.h"
#include "replies/search/ReplySearch.h"
#include "tables/CheckedReads.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tables/TableRegistry.h"
#include "tests/support/TempDir.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/win32/Win32WindowLayer.h"

using namespace veskaro;

namespace {

namespace names = ui::names;
using tables::FieldValue;

constexpr int32_t kCounts[] = {2000, 20000};
constexpr int kRounds = 5;

using bench::replyBody;
using bench::replyCategory;

bool makeReplyTable(tables::TableRegistry& reg, const std::string& path, int32_t count) {
    if (!tables::createTable(platform::nativeFileSystem(), path, tables::schema::replyFields())) {
        return false;
    }
    if (reg.open(path, replies::kReplyAlias) != 1 || !reg.select(replies::kReplyAlias))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!reg.addRecord({FieldValue::real(double(i + 1)), FieldValue::text(replyCategory(i)),
                            FieldValue::text(replyBody(i))})) {
            return false;
        }
    }
    return true;
}

double nowMillis() {
    static const double ticksPerMilli = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / ticksPerMilli;
}

double median(std::vector<double> rounds) {
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

void figure(const char* name, int32_t count, double millis) {
    std::printf("%s_%d %.2f ms\n", name, static_cast<int>(count), millis);
    std::fflush(stdout);
}

int fail(const char* why) {
    std::printf("list_fill: %s\n", why);
    return 1;
}

// Whether the list shows every reply, in record order.
bool listIsTable(ui::WindowLayer& layer, int32_t count) {
    const int32_t last = count - 1;
    return layer.rowCount(names::kMainWindow, names::kReplyList) == count &&
           layer.rowValue(names::kMainWindow, names::kReplyList, last) == count &&
           layer.cell(names::kMainWindow, names::kReplyList, last, 0) == std::to_string(count) &&
           layer.cell(names::kMainWindow, names::kReplyList, last, 1) == replyCategory(last) &&
           layer.cell(names::kMainWindow, names::kReplyList, last, 2) == replyBody(last);
}

void search(ui::WindowLayer& layer, const std::string& text) {
    layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, text);
}

// The figures of one table of count replies.
int measure(ui::WindowLayer& layer, const std::string& path, int32_t count) {
    // Closes its files before the directory goes.
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (!makeReplyTable(reg, path, count)) return fail("cannot make a table");
    int exits = 0;
    replies::ReplyList list(layer, reg, [&exits](int) { ++exits; });
    layer.bind(names::kMainWindow, names::kSearchBox, ui::Event::TextChanged, [&layer, &list] {
        list.showSearch(layer.text(names::kMainWindow, names::kSearchBox, ui::Property::Text));
    });
    search(layer, "");

    std::vector<double> fills, paints;
    for (int r = 0; r < kRounds; ++r) {
        const double start = nowMillis();
        list.fill();
        const double filled = nowMillis();
        layer.dispatchPending();  // the list paints the rows it shows here
        const double painted = nowMillis();
        fills.push_back(filled - start);
        paints.push_back(painted - filled);
        if (exits != 0 || !listIsTable(layer, count))
            return fail("the list does not show the table");
    }

    // The fill's shares: the walk that reads what the fill reads, and the search's
    // preparation of the rows it read, with the text's decoding alone beside it.
    std::vector<double> walks, loads, decodes;
    for (int r = 0; r < kRounds; ++r) {
        replies::ReplySnapshot entries;
        int32_t damaged = 0;
        const double start = nowMillis();
        reg.select(replies::kReplyAlias);
        reg.goToFirst();
        const tables::Found walked = replies::walkPastDamage(
            reg,
            [&] {
                std::optional<int32_t> serial = reg.readSerial();
                std::optional<FieldValue> number =
                    tables::readFieldChecked(reg, replies::kNumberField);
                std::optional<FieldValue> category =
                    tables::readFieldChecked(reg, replies::kCategoryField);
                std::optional<FieldValue> body = tables::readFieldChecked(reg, replies::kBodyField);
                if (!serial || !number || !category || !body) return tables::Found::Failed;
                entries.push_back(
                    {int32_t(number->asNumber()), *serial, category->asBytes(), body->asBytes()});
                return tables::Found::Yes;
            },
            damaged);
        const double read = nowMillis();
        if (walked != tables::Found::Yes || int32_t(entries.size()) != count)
            return fail("the walk missed records");
        size_t units = 0;
        std::u16string buffer;
        for (const replies::ReplyRow& e : entries) {
            buffer.clear();
            platform::appendUtf16FromCp936(e.category, buffer);
            platform::appendUtf16FromCp936(e.body, buffer);
            units += buffer.size();
        }
        const double decoded = nowMillis();
        replies::ReplySearch prepared;
        prepared.load(entries, "");
        const double loaded = nowMillis();
        if (units == 0 || prepared.size() != size_t(count))
            return fail("the search did not take the rows");
        walks.push_back(read - start);
        decodes.push_back(decoded - read);
        loads.push_back(loaded - decoded);
    }

    // Record by record the scan takes seconds for the larger table: once is enough there.
    std::vector<double> scans;
    for (int r = 0; r < (count > 2000 ? 1 : kRounds); ++r) {
        int32_t rows = 0;
        double numbers = 0;
        size_t bytes = 0;
        const double start = nowMillis();
        reg.select(replies::kReplyAlias);
        reg.goToFirst();
        while (!reg.isAfterLast()) {
            FieldValue number = reg.readField(replies::kNumberField);
            FieldValue category = reg.readField(replies::kCategoryField);
            FieldValue body = reg.readField(replies::kBodyField);
            numbers += number.asNumber();
            bytes += category.asBytes().size() + body.asBytes().size();
            ++rows;
            reg.skip();
        }
        scans.push_back(nowMillis() - start);
        if (rows != count || numbers != double(count) * (count + 1) / 2 || bytes == 0) {
            return fail("the scan missed records");
        }
        layer.dispatchPending();
    }

    // A keystroke that leaves one row of ten ("#1…" and "#…1" bodies), then the box
    // emptied again: each a search pass over every row and a new count for the list.
    std::vector<double> keystrokes;
    for (int r = 0; r < kRounds; ++r) {
        const double start = nowMillis();
        search(layer, "1");
        keystrokes.push_back(nowMillis() - start);
        layer.dispatchPending();
        if (layer.rowCount(names::kMainWindow, names::kReplyList) == count)
            return fail("the search let every row through");
        search(layer, "");
        layer.dispatchPending();
        if (!listIsTable(layer, count)) return fail("the emptied search does not show the table");
    }

    // The list's share of a fill or a keystroke: the rows, already in memory, shown anew.
    auto snapshot = std::make_shared<replies::ReplySnapshot>();
    std::vector<int32_t> all;
    for (int32_t i = 0; i < count; ++i) {
        snapshot->push_back({i + 1, i + 1, replyCategory(i), replyBody(i)});
        all.push_back(i);
    }
    std::vector<double> shows;
    for (int r = 0; r < kRounds; ++r) {
        auto rows = std::make_shared<const replies::ShownReplies>(snapshot, all);
        const double start = nowMillis();
        layer.showRows(names::kMainWindow, names::kReplyList, rows);
        shows.push_back(nowMillis() - start);
        layer.dispatchPending();
        if (!listIsTable(layer, count)) return fail("the rows shown are not the table");
    }

    figure("fill", count, median(fills));
    figure("fill_walk", count, median(walks));
    figure("fill_search_load", count, median(loads));
    figure("fill_text_decode", count, median(decodes));
    figure("rows_shown", count, median(shows));
    figure("table_scan", count, median(scans));
    figure("paint_after_fill", count, median(paints));
    figure("search_keystroke", count, median(keystrokes));
    layer.bind(names::kMainWindow, names::kSearchBox, ui::Event::TextChanged, {});
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    test_support::TempDir dir("veskaro-list-fill");
    if (dir.path().empty()) return fail("cannot make a temp directory");
    ui::Win32WindowLayer layer;
    if (!layer.load(ui::mainWindowForm())) return fail("cannot load the main window form");
    layer.dispatchPending();
    for (int32_t count : kCounts) {
        const int code =
            measure(layer, dir.file("replies" + std::to_string(count) + ".edb"), count);
        if (code != 0) return code;
    }
    return 0;
}
