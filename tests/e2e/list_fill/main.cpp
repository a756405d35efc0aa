// list_fill: times the reply list's fill into the real list-view of the main window
// with 2000 replies in a table made in a temp directory, and beside it what the fill is
// made of: the bare table scan, the rows alone (the same layer calls with the texts
// already in memory) and the same rows sent straight to the list-view, without the
// layer. Also the paint that the first dispatch after a fill does.
//
// Prints one line per figure, "NAME MILLISECONDS ms", each the median of five rounds.
// Exits 1 when the table cannot be made or the list does not show it.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/SampleReplies.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "replies/ReplyList.h"
#include "replies/ReplyTable.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tables/TableRegistry.h"
#include "tests/support/TempDir.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/win32/Win32UiText.h"
#include "ui/win32/Win32WindowLayer.h"

using namespace veskaro;

namespace {

namespace names = ui::names;
using tables::FieldValue;

constexpr int32_t kReplies = 2000;
constexpr int kRounds = 5;

using bench::replyBody;
using bench::replyCategory;

bool makeReplyTable(tables::TableRegistry& reg, const std::string& path) {
    if (!tables::createTable(platform::nativeFileSystem(), path, tables::schema::replyFields())) {
        return false;
    }
    if (reg.open(path, replies::kReplyAlias) != 1 || !reg.select(replies::kReplyAlias))
        return false;
    for (int32_t i = 0; i < kReplies; ++i) {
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

void figure(const char* name, double millis) {
    std::printf("%s_%d %.2f ms\n", name, static_cast<int>(kReplies), millis);
    std::fflush(stdout);
}

int fail(const char* why) {
    std::printf("list_fill: %s\n", why);
    return 1;
}

// Whether the list shows every reply, in record order.
bool listIsTable(ui::WindowLayer& layer) {
    const int32_t last = kReplies - 1;
    return layer.rowCount(names::kMainWindow, names::kReplyList) == kReplies &&
           layer.rowValue(names::kMainWindow, names::kReplyList, last) == kReplies &&
           layer.cell(names::kMainWindow, names::kReplyList, last, 0) == std::to_string(kReplies) &&
           layer.cell(names::kMainWindow, names::kReplyList, last, 1) == replyCategory(last) &&
           layer.cell(names::kMainWindow, names::kReplyList, last, 2) == replyBody(last);
}

BOOL CALLBACK findListChild(HWND hwnd, LPARAM found) {
    wchar_t cls[64];
    if (GetClassNameW(hwnd, cls, 64) && lstrcmpiW(cls, WC_LISTVIEWW) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findListIn(HWND top, LPARAM found) {
    EnumChildWindows(top, findListChild, found);
    return *reinterpret_cast<HWND*>(found) == nullptr;
}

// The reply list's list-view: the only one among this thread's windows.
HWND replyListView() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findListIn, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    test_support::TempDir dir("veskaro-list-fill");
    if (dir.path().empty()) return fail("cannot make a temp directory");
    // The registry closes its files before the directory goes.
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (!makeReplyTable(reg, dir.file("replies.edb"))) {
        return fail("cannot make the reply table");
    }

    ui::Win32WindowLayer layer;
    if (!layer.load(ui::mainWindowForm())) return fail("cannot load the main window form");
    layer.dispatchPending();
    int exits = 0;
    replies::ReplyList list(layer, reg, [&exits](int) { ++exits; });

    std::vector<double> fills, paints;
    for (int r = 0; r < kRounds; ++r) {
        const double start = nowMillis();
        list.fill();
        const double filled = nowMillis();
        layer.dispatchPending();  // the list paints here, once drawing is let go
        const double painted = nowMillis();
        fills.push_back(filled - start);
        paints.push_back(painted - filled);
        if (exits != 0 || !listIsTable(layer)) return fail("the list does not show the table");
    }

    std::vector<double> scans;
    for (int r = 0; r < kRounds; ++r) {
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
        if (rows != kReplies || numbers != double(kReplies) * (kReplies + 1) / 2 || bytes == 0) {
            return fail("the scan missed records");
        }
        layer.dispatchPending();
    }

    // The fill's layer calls with the table's texts read beforehand.
    std::vector<std::string> categories, bodies;
    for (int32_t i = 0; i < kReplies; ++i) {
        categories.push_back(replyCategory(i));
        bodies.push_back(replyBody(i));
    }
    std::vector<double> rowsOnly;
    for (int r = 0; r < kRounds; ++r) {
        const double start = nowMillis();
        layer.holdRedraw(names::kMainWindow, names::kReplyList, true);
        layer.clearRows(names::kMainWindow, names::kReplyList);
        for (int32_t i = 0; i < kReplies; ++i) {
            const int32_t row = layer.appendRow(names::kMainWindow, names::kReplyList, i + 1);
            layer.setCell(names::kMainWindow, names::kReplyList, row, 0, std::to_string(row + 1));
            layer.setCell(names::kMainWindow, names::kReplyList, row, 1, categories[size_t(i)]);
            layer.setCell(names::kMainWindow, names::kReplyList, row, 2, bodies[size_t(i)]);
        }
        layer.holdRedraw(names::kMainWindow, names::kReplyList, false);
        rowsOnly.push_back(nowMillis() - start);
        layer.dispatchPending();
        if (!listIsTable(layer)) return fail("the rows alone do not show the table");
    }

    // The list-view's own share: the messages the layer sends for the rows, straight, with
    // the texts already UTF-16 and without the layer's lookups and row checks.
    HWND listView = replyListView();
    if (listView == nullptr) return fail("no list-view among the windows");
    std::vector<std::wstring> wideCategories, wideBodies;
    for (int32_t i = 0; i < kReplies; ++i) {
        wideCategories.push_back(ui::win32::wideFromCp936(categories[size_t(i)]));
        wideBodies.push_back(ui::win32::wideFromCp936(bodies[size_t(i)]));
    }
    std::vector<double> direct;
    for (int r = 0; r < kRounds; ++r) {
        const double start = nowMillis();
        SendMessageW(listView, WM_SETREDRAW, FALSE, 0);
        SendMessageW(listView, LVM_DELETEALLITEMS, 0, 0);
        for (int32_t i = 0; i < kReplies; ++i) {
            wchar_t empty[] = L"";
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = empty;
            item.lParam = i + 1;
            const auto row = static_cast<WPARAM>(
                SendMessageW(listView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
            std::wstring position = std::to_wstring(i + 1);
            LVITEMW cell{};
            cell.pszText = position.data();
            SendMessageW(listView, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
            cell.iSubItem = 1;
            cell.pszText = wideCategories[size_t(i)].data();
            SendMessageW(listView, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
            cell.iSubItem = 2;
            cell.pszText = wideBodies[size_t(i)].data();
            SendMessageW(listView, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
        }
        SendMessageW(listView, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(listView, nullptr, TRUE);
        direct.push_back(nowMillis() - start);
        layer.dispatchPending();
        if (!listIsTable(layer)) return fail("the straight rows do not show the table");
    }

    figure("fill", median(fills));
    figure("table_scan", median(scans));
    figure("rows_only", median(rowsOnly));
    figure("listview_direct", median(direct));
    figure("paint_after_fill", median(paints));
    return 0;
}
