// The forms checked for what makes a window work, not against a second copy of their
// rows: every control inside its window's client area, names unique and every control a
// handler addresses present, shown controls apart but where one is laid over another on
// purpose, and the list and 标签2 where the docking puts them. A last table breaks the
// forms one way at a time to show each check finds its fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Cp936.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::ui {
namespace {

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }
std::string utf8(const std::string& cp936Text) { return platform::utf8FromCp936(cp936Text); }

using Faults = std::vector<std::string>;

// The frame the Win32 back end puts round a form (WindowBuilder::create): a fixed single
// border with a title bar, no sizing border, and a menu bar only where a top-level menu
// item is visible. The form's size is the outer one, so the client area is that less the
// frame. The border is 3 pixels under Wine and on Windows; the title bar 19 under Wine
// and 23 on Windows 10 at 96 DPI, a menu bar 19 and 20: the larger of each leaves the
// smaller client area, which every control has to fit.
constexpr int32_t kBorder = 3;
constexpr int32_t kTitleBar = 23;
constexpr int32_t kMenuBar = 20;

// How DockController::dock places them: the list's bottom this far above the window's
// outer bottom edge, 标签2 this far below the list.
constexpr int32_t kListAboveWindowBottom = 50;
constexpr int32_t kLabelBelowList = 3;

struct Box {
    int32_t left, top, right, bottom;
};

Box boxOf(const ControlForm& c) { return {c.left, c.top, c.left + c.width, c.top + c.height}; }

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool hasMenuBar(const WindowForm& form) {
    return std::any_of(form.menu.begin(), form.menu.end(),
                       [](const MenuItemForm& item) { return item.visible; });
}

// In client coordinates, which start at its top left corner.
Box clientArea(const WindowForm& form) {
    return {0, 0, form.outerWidth - 2 * kBorder,
            form.outerHeight - 2 * kBorder - kTitleBar - (hasMenuBar(form) ? kMenuBar : 0)};
}

// A timer is no window: it has no place.
bool isWindow(const ControlForm& c) { return c.kind != ControlKind::Timer; }
bool isShown(const ControlForm& c) { return isWindow(c) && c.shown; }

enum Edge { kLeft, kTop, kRight, kBottom };
constexpr const char* kEdgeNames[] = {"left", "top", "right", "bottom"};

// How far b reaches past each edge of area, by Edge; 0 or less is inside.
std::vector<int32_t> pastEdges(const Box& area, const Box& b) {
    return {area.left - b.left, area.top - b.top, b.right - area.right, b.bottom - area.bottom};
}

bool isIn(const char* window, std::string_view wanted) { return wanted == window; }

// The windows, by the name the handlers address them by.
struct Window {
    const char* name;
    WindowForm (*form)();
};
constexpr Window kWindows[] = {{names::kMainWindow, mainWindowForm},
                               {names::kReplyEditor, replyEditorForm},
                               {names::kSettingsWindow, settingsForm},
                               {names::kNoteHistoryWindow, noteHistoryForm}};

// The controls a handler (app/, client/, notes/, replies/) addresses by their names in
// ui/forms/Names.h, each with the kind whose operations it uses.
constexpr struct {
    const char* window;
    const char* name;
    ControlKind kind;
} kAddressed[] = {
    {names::kMainWindow, names::kNoteBox, ControlKind::RichEditBox},
    {names::kMainWindow, names::kAddButton, ControlKind::Button},
    {names::kMainWindow, names::kWxidLabel, ControlKind::Label},
    {names::kMainWindow, names::kNoteStatus, ControlKind::Label},
    {names::kMainWindow, names::kPasteStatus, ControlKind::Label},
    {names::kMainWindow, names::kNicknameLabel, ControlKind::Label},
    {names::kMainWindow, names::kCategoryCombo, ControlKind::ComboBox},
    {names::kMainWindow, names::kSearchBox, ControlKind::EditBox},
    {names::kMainWindow, names::kReplyList, ControlKind::ListControl},
    {names::kMainWindow, names::kTimer, ControlKind::Timer},
    {names::kMainWindow, names::kRefreshButton, ControlKind::Button},
    {names::kMainWindow, names::kVersionLabel, ControlKind::Label},
    {names::kReplyEditor, names::kEditorBody, ControlKind::EditBox},
    {names::kReplyEditor, names::kEditorSave, ControlKind::Button},
    {names::kReplyEditor, names::kEditorInsertPicture, ControlKind::Button},
    {names::kReplyEditor, names::kEditorCategory, ControlKind::EditBox},
    {names::kReplyEditor, names::kEditorNumber, ControlKind::EditBox},
    {names::kSettingsWindow, names::kSettingsName, ControlKind::EditBox},
    {names::kSettingsWindow, names::kSettingsHotKey, ControlKind::EditBox},
    {names::kSettingsWindow, names::kSettingsStatus, ControlKind::Label},
    {names::kSettingsWindow, names::kSettingsSave, ControlKind::Button},
    {names::kSettingsWindow, names::kSettingsCancel, ControlKind::Button},
    {names::kNoteHistoryWindow, names::kNoteHistoryContact, ControlKind::Label},
    {names::kNoteHistoryWindow, names::kNoteHistoryList, ControlKind::ListControl},
    {names::kNoteHistoryWindow, names::kNoteHistoryText, ControlKind::EditBox},
    {names::kNoteHistoryWindow, names::kNoteHistoryRestore, ControlKind::Button},
    {names::kNoteHistoryWindow, names::kNoteHistoryClose, ControlKind::Button},
};

// Controls placed past an edge of the client area on purpose, and how far at most.
constexpr int32_t kAnyDepth = INT32_MAX;
struct Bleed {
    const char* window;
    const char* control;
    Edge edge;
    int32_t pixels;
};
constexpr Bleed kBleeds[] = {
    // The note box's side borders lie under the frame: the box meets it.
    {names::kMainWindow, names::kNoteBox, kLeft, 1},
    {names::kMainWindow, names::kNoteBox, kRight, 1},
    // 当前WX： is centred in its height: the row cut off is background.
    {names::kMainWindow, names::kCurrentLabel, kTop, 1},
    // Until the docking sets the list's height (checked below) it runs under the frame.
    {names::kMainWindow, names::kReplyList, kBottom, kAnyDepth},
};

// Two controls of a window, in the order their relation names them.
struct Pair {
    const char* window;
    const char* first;
    const char* second;
};

// Shown controls laid one over the other on purpose, the first on top: it comes first in
// the stored order, which is the stacking order.
constexpr Pair kOverlaps[] = {
    // Until a client window is found 标签2 covers the list's lower part (the README's
    // line at the bottom); the docking then puts it below the list.
    {names::kMainWindow, names::kVersionLabel, names::kReplyList},
};

// Controls the operator finds side by side, the first on the left in the same rows.
constexpr Pair kLeftOf[] = {
    {names::kMainWindow, names::kCurrentLabel, names::kNicknameLabel},       // README
    {names::kReplyEditor, names::kEditorInsertPicture, names::kEditorSave},  // README
    {names::kSettingsWindow, names::kSettingsNameLabel, names::kSettingsName},
    {names::kSettingsWindow, names::kSettingsHotKeyLabel, names::kSettingsHotKey},
    {names::kNoteHistoryWindow, names::kNoteHistoryRestore, names::kNoteHistoryClose},
};
// And one above the other, the first above in the same columns.
constexpr Pair kAbove[] = {
    {names::kMainWindow, names::kSearchBox, names::kReplyList},  // README
    {names::kMainWindow, names::kNoteBox, names::kPasteStatus},  // README
    // The form: so the window keeps its size.
    {names::kReplyEditor, names::kEditorBody, names::kEditorInsertPicture},
    // The contact named over its versions, the chosen one's text below them.
    {names::kNoteHistoryWindow, names::kNoteHistoryContact, names::kNoteHistoryList},
    {names::kNoteHistoryWindow, names::kNoteHistoryList, names::kNoteHistoryText},
    {names::kNoteHistoryWindow, names::kNoteHistoryText, names::kNoteHistoryRestore},
};

void outsideFaults(const std::string& where, const char* window, const Box& area,
                   const ControlForm& c, Faults& faults) {
    const std::vector<int32_t> past = pastEdges(area, boxOf(c));
    for (int edge = kLeft; edge <= kBottom; ++edge) {
        int32_t allowed = 0;
        for (const Bleed& bleed : kBleeds) {
            if (isIn(bleed.window, window) && c.name == bleed.control && bleed.edge == edge) {
                allowed = bleed.pixels;
            }
        }
        if (past[edge] > allowed) {
            faults.push_back(where + utf8(c.name) + " past the " + kEdgeNames[edge] + " edge by " +
                             std::to_string(past[edge]));
        }
    }
}

Faults clientAreaFaults(const char* window, const WindowForm& form) {
    Faults faults;
    const Box area = clientArea(form);
    for (const ControlForm& c : form.controls) {
        if (isWindow(c)) outsideFaults("", window, area, c, faults);
    }
    return faults;
}

Faults nameFaults(const char* window, const WindowForm& form) {
    Faults faults;
    if (form.name != window) faults.push_back("window named " + form.name);
    std::set<std::string> seen;
    for (const ControlForm& c : form.controls) {
        if (!seen.insert(c.name).second) faults.push_back(utf8(c.name) + " named twice");
    }
    for (const auto& a : kAddressed) {
        if (!isIn(a.window, window)) continue;
        const ControlForm* c = form.control(a.name);
        if (c == nullptr) {
            faults.push_back(utf8(a.name) + " missing");
        } else if (c->kind != a.kind) {
            faults.push_back(utf8(a.name) + " of a kind its handlers do not use");
        }
    }
    return faults;
}

// The main window's pop-up menus, which the handlers bind by name, each with its items
// in the order the operator sees them: 回复 pops up over the list (ReplyMenu), 便签 over
// the note box (NoteHistoryWindow).
const struct {
    const char* menu;
    std::vector<std::string> items;
    const char* itemsText;  // UTF-8
} kPopups[] = {
    {names::kReplyMenu,
     {names::kSendItem, names::kEditItem, names::kDeleteItem},
     "发送, 编辑, 删除"},
    {names::kNoteMenu, {names::kNoteHistoryItem}, "备注历史…"},
};

// The back end makes a pop-up only of a top-level item not shown in a menu bar; 设置…
// opens the settings window from the system menu.
Faults menuFaults(const WindowForm& form) {
    Faults faults;
    for (const auto& wanted : kPopups) {
        auto popup =
            std::find_if(form.menu.begin(), form.menu.end(),
                         [&](const MenuItemForm& item) { return item.name == wanted.menu; });
        if (popup == form.menu.end()) {
            faults.push_back(utf8(wanted.menu) + " missing");
            continue;
        }
        if (popup->visible) faults.push_back(utf8(wanted.menu) + " in a menu bar");
        std::vector<std::string> items;
        for (const MenuItemForm& item : popup->children) items.push_back(item.name);
        if (items != wanted.items) {
            faults.push_back(utf8(wanted.menu) + " items other than " + wanted.itemsText);
        }
    }
    // 设置… last: the keyboard's way to it (and the end-to-end cases) is the last item.
    const std::vector<std::string> system = form.systemMenuItems;
    const std::vector<std::string> wanted = {names::kImportRepliesItem, names::kExportRepliesItem,
                                             names::kBackupItem, names::kSettingsItem};
    for (const std::string& item : wanted) {
        if (std::find(system.begin(), system.end(), item) == system.end()) {
            faults.push_back(utf8(item) + " missing from the system menu");
        }
    }
    if (system != wanted)
        faults.push_back("system menu items other than 导入回复…, 导出回复…, 备份数据…, 设置…");
    return faults;
}

// Shown controls only: no property shows a hidden one, so 微信用户WXID, which holds the
// contact's WXID where the nickname and the note box are, covers nothing. A combo box's
// list drops over what lies below it only while open.
Faults overlapFaults(const char* window, const WindowForm& form) {
    Faults faults;
    const std::vector<ControlForm>& cs = form.controls;
    for (size_t i = 0; i < cs.size(); ++i) {
        for (size_t j = i + 1; j < cs.size(); ++j) {
            if (!isShown(cs[i]) || !isShown(cs[j]) || !overlap(boxOf(cs[i]), boxOf(cs[j]))) {
                continue;
            }
            const char* upper = nullptr;
            for (const Pair& o : kOverlaps) {
                if (isIn(o.window, window) && ((cs[i].name == o.first && cs[j].name == o.second) ||
                                               (cs[i].name == o.second && cs[j].name == o.first))) {
                    upper = o.first;
                }
            }
            if (upper == nullptr) {
                faults.push_back(utf8(cs[i].name) + " overlaps " + utf8(cs[j].name));
            } else if (cs[i].name != upper) {
                faults.push_back(utf8(cs[j].name) + " lies under " + utf8(cs[i].name));
            }
        }
    }
    for (const Pair& o : kOverlaps) {
        if (!isIn(o.window, window)) continue;
        const ControlForm* upper = form.control(o.first);
        const ControlForm* lower = form.control(o.second);
        if (upper == nullptr || lower == nullptr || !isShown(*upper) || !isShown(*lower) ||
            !overlap(boxOf(*upper), boxOf(*lower))) {
            faults.push_back(utf8(o.first) + " no longer over " + utf8(o.second));
        }
    }
    return faults;
}

Faults placementFaults(const char* window, const WindowForm& form) {
    Faults faults;
    auto check = [&](const Pair& p, const char* relation, auto placed) {
        if (!isIn(p.window, window)) return;
        const ControlForm* first = form.control(p.first);
        const ControlForm* second = form.control(p.second);
        if (first == nullptr || second == nullptr) return;  // a name fault
        if (!placed(boxOf(*first), boxOf(*second))) {
            faults.push_back(utf8(p.first) + relation + utf8(p.second));
        }
    };
    for (const Pair& p : kLeftOf) {
        check(p, " not left of ", [](const Box& a, const Box& b) {
            return a.right <= b.left && a.top < b.bottom && b.top < a.bottom;
        });
    }
    for (const Pair& p : kAbove) {
        check(p, " not above ", [](const Box& a, const Box& b) {
            return a.bottom <= b.top && a.left < b.right && b.left < a.right;
        });
    }
    return faults;
}

// The main window docked to a client window windowHeight tall: the list's bottom and
// 标签2 inside the client area, the list still showing rows, and every other control
// above 标签2, the window's last line; both span the window's width, so the line's
// centred text stands in the middle.
Faults dockingFaults(const WindowForm& form, int32_t windowHeight) {
    const ControlForm* listForm = form.control(names::kReplyList);
    const ControlForm* labelForm = form.control(names::kVersionLabel);
    if (listForm == nullptr || labelForm == nullptr) return {};  // a name fault
    WindowForm docked = form;
    docked.outerHeight = windowHeight;
    ControlForm list = *listForm, label = *labelForm;
    list.height = std::max(0, windowHeight - list.top - kListAboveWindowBottom);
    label.top = list.top + list.height + kLabelBelowList;

    const std::string where = "docked to " + std::to_string(windowHeight) + ": ";
    Faults faults;
    const Box area = clientArea(docked);
    for (const ControlForm* c : {&list, &label}) {
        outsideFaults(where, names::kMainWindow, area, *c, faults);
        if (c->left != area.left || c->left + c->width != area.right) {
            faults.push_back(where + utf8(c->name) + " not across the client area");
        }
    }
    if (list.height == 0) faults.push_back(where + utf8(list.name) + " shows no row");
    for (const ControlForm& c : form.controls) {
        if (c.name == label.name || !isShown(c)) continue;
        const ControlForm& placed = c.name == list.name ? list : c;
        if (boxOf(placed).bottom > label.top) {
            faults.push_back(where + utf8(c.name) + " not above " + utf8(label.name));
        }
    }
    return faults;
}

// Heights of client windows: the main window's own, the e2e's client and a maximised one
// on a 1080-line screen.
Faults allDockingFaults(const WindowForm& form) {
    Faults faults;
    for (int32_t height : {form.outerHeight, 600, 1040}) {
        for (std::string& fault : dockingFaults(form, height)) faults.push_back(std::move(fault));
    }
    return faults;
}

Faults allFaults(const char* window, const WindowForm& form) {
    Faults faults;
    auto append = [&](Faults more) {
        for (std::string& fault : more) faults.push_back(std::move(fault));
    };
    append(clientAreaFaults(window, form));
    append(nameFaults(window, form));
    append(overlapFaults(window, form));
    append(placementFaults(window, form));
    if (isIn(names::kMainWindow, window)) {
        append(menuFaults(form));
        append(allDockingFaults(form));
    }
    return faults;
}

TEST(Forms, EveryControl_LiesInsideItsWindowsClientArea) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(clientAreaFaults(w.name, w.form()), Faults{});
    }
}

TEST(Forms, Names_UniqueInTheirWindow_EveryAddressedControlAndMenuItemPresent) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(nameFaults(w.name, w.form()), Faults{});
    }
    EXPECT_EQ(menuFaults(mainWindowForm()), Faults{});
}

TEST(Forms, ShownControls_OverlapOnlyWhereLaidOverOnPurpose_InTheirPlaces) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        const WindowForm form = w.form();
        EXPECT_EQ(overlapFaults(w.name, form), Faults{});
        EXPECT_EQ(placementFaults(w.name, form), Faults{});
    }
}

TEST(Forms, MainWindow_Docked_ListAndVersionLineAtTheBottomOfTheClientArea) {
    EXPECT_EQ(allDockingFaults(mainWindowForm()), Faults{});
}

// What others rely on, each once.
TEST(Forms, FactsOthersRelyOn) {
    const WindowForm main = mainWindowForm();
    const WindowForm editor = replyEditorForm();
    const WindowForm settings = settingsForm();
    const WindowForm history = noteHistoryForm();
    // The e2e driver finds each window by its caption; the manual names them.
    EXPECT_EQ(main.caption, "Veskaro");
    EXPECT_EQ(editor.caption, cp936("常用回复"));
    EXPECT_EQ(settings.caption, cp936("设置"));
    EXPECT_EQ(history.caption, cp936("备注历史"));
    // Until a client window is found the window stands at this size (the e2e checks it
    // there); the docking keeps the width.
    EXPECT_EQ(main.outerWidth, 342);
    EXPECT_EQ(main.outerHeight, 750);
    // Its taskbar button shows the program's icon.
    EXPECT_TRUE(main.ownIcon);
    // The settings window goes with the main window (README: owned by it).
    EXPECT_EQ(settings.owner, names::kMainWindow);
    EXPECT_EQ(history.owner, names::kMainWindow);
    // The note box's context menu as the operator reads it; a menu item's name is its text.
    EXPECT_EQ(names::kNoteMenu, cp936("便签"));
    EXPECT_EQ(names::kNoteHistoryItem, cp936("备注历史…"));

    // Texts the README and the manual give the operator.
    const struct {
        const WindowForm& form;
        const char* control;
        const char* text;
    } texts[] = {
        {main, names::kRefreshButton, "刷新"},
        {main, names::kAddButton, "新增"},
        {main, names::kVersionLabel, "适用于微信 2.9.5.41"},
        {editor, names::kEditorSave, "保存"},
        {editor, names::kEditorInsertPicture, "插入图片"},
        {settings, names::kSettingsSave, "保存"},
        {settings, names::kSettingsCancel, "取消"},
        {history, names::kNoteHistoryRestore, "恢复"},
        {history, names::kNoteHistoryClose, "关闭"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const ControlForm* c = t.form.control(t.control);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text, cp936(t.text));
    }
    // VersionLabel shows the form's line for the build it reads; the README says grey.
    EXPECT_EQ(main.control(names::kVersionLabel)->textColor, kGrey);
    // The README's grey hints: the search keys and the default hot key.
    EXPECT_EQ(main.control(names::kSearchBox)->cueText, cp936("搜索回复 (Ctrl+F)"));
    EXPECT_EQ(settings.control(names::kSettingsHotKey)->cueText, "Ctrl+Alt+Space");

    // The manual: a note of at most 512 characters; a retry every half second.
    EXPECT_EQ(main.control(names::kNoteBox)->maxChars, 512);
    EXPECT_EQ(main.control(names::kTimer)->intervalMs, 500);
    // Enter breaks a line in the note and in a reply's body (which may span lines); in
    // the search box it pastes the row, in the editor's category box it does nothing.
    EXPECT_TRUE(main.control(names::kNoteBox)->multiLine);
    EXPECT_TRUE(editor.control(names::kEditorBody)->multiLine);
    EXPECT_FALSE(main.control(names::kSearchBox)->multiLine);
    EXPECT_FALSE(editor.control(names::kEditorCategory)->multiLine);
    // Only the editor writes a reply's number.
    EXPECT_TRUE(editor.control(names::kEditorNumber)->disabled);
    // A row gives three texts, one a column, under the headers the manual names.
    const ControlForm& list = *main.control(names::kReplyList);
    ASSERT_EQ(list.columns.size(), 3u);
    EXPECT_EQ(list.columns[0].header, cp936("序号"));
    EXPECT_EQ(list.columns[1].header, cp936("分类"));
    EXPECT_EQ(list.columns[2].header, cp936("正文"));
    // A version's row: when, by whom, on which computer. Its whole text, of any number of
    // lines, is only read there.
    const ControlForm& versions = *history.control(names::kNoteHistoryList);
    ASSERT_EQ(versions.columns.size(), 3u);
    EXPECT_EQ(versions.columns[0].header, cp936("时间"));
    EXPECT_EQ(versions.columns[1].header, cp936("客服"));
    EXPECT_EQ(versions.columns[2].header, cp936("电脑"));
    EXPECT_TRUE(history.control(names::kNoteHistoryText)->multiLine);
    EXPECT_TRUE(history.control(names::kNoteHistoryText)->readOnly);
}

ControlForm& controlIn(WindowForm& form, const char* name) {
    return *std::find_if(form.controls.begin(), form.controls.end(),
                         [&](const ControlForm& c) { return c.name == name; });
}

// Each check, shown to find a fault: a form broken one way, and the fault it gives.
TEST(Forms, Checks_FindTheFaultOfABrokenForm) {
    namespace n = names;
    const struct {
        const char* window;
        std::function<void(WindowForm&)> breakForm;
        const char* fault;  // UTF-8
    } cases[] = {
        {n::kMainWindow, [](WindowForm& f) { controlIn(f, n::kRefreshButton).left += 20; },
         "按钮1 past the right edge by 12"},
        {n::kReplyEditor, [](WindowForm& f) { controlIn(f, n::kEditorSave).top = 460; },
         "按钮1 past the bottom edge by 16"},
        {n::kSettingsWindow, [](WindowForm& f) { controlIn(f, n::kSettingsCancel).width += 30; },
         "按钮2 past the right edge by 12"},
        {n::kSettingsWindow, [](WindowForm& f) { controlIn(f, n::kSettingsNameLabel).top = -2; },
         "标签1 past the top edge by 2"},
        {n::kMainWindow,
         [](WindowForm& f) {
             ControlForm& note = controlIn(f, n::kNoteBox);
             note.left -= 1, note.width += 1;
         },
         "编辑框1 past the left edge by 2"},
        {n::kMainWindow, [](WindowForm& f) { f.outerWidth -= 10; },
         "超级列表框1 past the right edge by 10"},
        {n::kSettingsWindow,
         [](WindowForm& f) { controlIn(f, n::kSettingsCancel).name = n::kSettingsSave; },
         "按钮1 named twice"},
        {n::kSettingsWindow,
         [](WindowForm& f) { controlIn(f, n::kSettingsCancel).name = n::kSettingsSave; },
         "按钮2 missing"},
        {n::kReplyEditor,
         [](WindowForm& f) { controlIn(f, n::kEditorBody).name = cp936("编辑框4"); },
         "编辑框3 missing"},
        {n::kMainWindow,
         [](WindowForm& f) { controlIn(f, n::kSearchBox).kind = ControlKind::RichEditBox; },
         "搜索框 of a kind its handlers do not use"},
        {n::kReplyEditor, [](WindowForm& f) { f.name = "editor"; }, "window named editor"},
        {n::kMainWindow, [](WindowForm& f) { f.menu[0].visible = true; }, "回复 in a menu bar"},
        {n::kMainWindow,
         [](WindowForm& f) { std::swap(f.menu[0].children[0], f.menu[0].children[1]); },
         "回复 items other than 发送, 编辑, 删除"},
        {n::kMainWindow, [](WindowForm& f) { f.systemMenuItems.clear(); },
         "设置… missing from the system menu"},
        {n::kMainWindow, [](WindowForm& f) { f.systemMenuItems.erase(f.systemMenuItems.begin()); },
         "导入回复… missing from the system menu"},
        {n::kMainWindow,
         [](WindowForm& f) { std::swap(f.systemMenuItems[2], f.systemMenuItems[3]); },
         "system menu items other than 导入回复…, 导出回复…, 备份数据…, 设置…"},
        {n::kMainWindow, [](WindowForm& f) { f.menu[1].visible = true; }, "便签 in a menu bar"},
        {n::kMainWindow,
         [](WindowForm& f) {
             f.menu[1].children.push_back({"x", true, {}});
         },
         "便签 items other than 备注历史…"},
        {n::kMainWindow, [](WindowForm& f) { f.menu.pop_back(); }, "便签 missing"},
        {n::kNoteHistoryWindow,
         [](WindowForm& f) { controlIn(f, n::kNoteHistoryClose).left += 20; },
         "按钮2 past the right edge by 8"},
        {n::kNoteHistoryWindow,
         [](WindowForm& f) { controlIn(f, n::kNoteHistoryText).kind = ControlKind::Label; },
         "编辑框1 of a kind its handlers do not use"},
        {n::kNoteHistoryWindow,
         [](WindowForm& f) { controlIn(f, n::kNoteHistoryList).height += 20; },
         "超级列表框1 overlaps 编辑框1"},
        {n::kNoteHistoryWindow, [](WindowForm& f) { controlIn(f, n::kNoteHistoryClose).top = 340; },
         "按钮1 not left of 按钮2"},
        {n::kMainWindow, [](WindowForm& f) { controlIn(f, n::kCategoryCombo).width = 200; },
         "按钮2 overlaps 组合框1"},
        {n::kReplyEditor, [](WindowForm& f) { controlIn(f, n::kEditorBodyLabel).height = 48; },
         "编辑框3 overlaps 标签3"},
        {n::kMainWindow,
         [](WindowForm& f) {
             std::rotate(f.controls.begin(), f.controls.begin() + 1, f.controls.end());
         },
         "标签2 lies under 超级列表框1"},
        {n::kMainWindow, [](WindowForm& f) { controlIn(f, n::kReplyList).height = 270; },
         "标签2 no longer over 超级列表框1"},
        {n::kReplyEditor,
         [](WindowForm& f) {
             std::swap(controlIn(f, n::kEditorSave).left,
                       controlIn(f, n::kEditorInsertPicture).left);
         },
         "按钮2 not left of 按钮1"},
        {n::kMainWindow, [](WindowForm& f) { controlIn(f, n::kSearchBox).top = 420; },
         "搜索框 not above 超级列表框1"},
        {n::kMainWindow, [](WindowForm& f) { controlIn(f, n::kVersionLabel).height = 24; },
         "docked to 750: 标签2 past the bottom edge by 6"},
        {n::kMainWindow, [](WindowForm& f) { controlIn(f, n::kVersionLabel).width = 300; },
         "docked to 600: 标签2 not across the client area"},
        {n::kMainWindow, [](WindowForm& f) { f.menu[0].visible = true; },
         "docked to 750: 标签2 past the bottom edge by 18"},
        {n::kMainWindow, [](WindowForm& f) { controlIn(f, n::kReplyList).top = 560; },
         "docked to 600: 超级列表框1 shows no row"},
        {n::kMainWindow,
         [](WindowForm& f) {
             ControlForm& refresh = controlIn(f, n::kRefreshButton);
             refresh.top = 690, refresh.left = 0;
         },
         "docked to 750: 按钮1 not above 标签2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto w = std::find_if(std::begin(kWindows), std::end(kWindows),
                              [&](const Window& window) { return isIn(window.name, c.window); });
        ASSERT_NE(w, std::end(kWindows));
        WindowForm form = w->form();
        c.breakForm(form);
        const Faults faults = allFaults(w->name, form);
        EXPECT_TRUE(std::find(faults.begin(), faults.end(), c.fault) != faults.end())
            << ::testing::PrintToString(faults);
    }
}

}  // namespace
}  // namespace veskaro::ui
