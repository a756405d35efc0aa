// The program: common controls, the run directory as the current directory, then the
// application over the Win32 window layer with every component wired in.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>

#include "app/ProcessEnd.h"
#include "app/Startup.h"
#include "client/ConversationTracker.h"
#include "notes/NoteKeeper.h"
#include "notes/history/NoteHistoryWindow.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "platform/Desktop.h"
#include "platform/Identity.h"
#include "platform/PictureFile.h"
#include "platform/UserDirectory.h"
#include "replies/Replies.h"
#include "settings/OperatorSettings.h"
#include "tables/TableRegistry.h"
#include "ui/forms/Names.h"
#include "ui/win32/Win32RunDirectory.h"
#include "ui/win32/Win32UiText.h"
#include "ui/win32/Win32WindowLayer.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    using namespace veskaro;
    std::wstring runDir = ui::win32::runDirectory();
    if (!runDir.empty()) SetCurrentDirectoryW(ui::win32::currentDirectoryForm(runDir).c_str());

    ui::Win32WindowLayer layer;
    tables::TableRegistry& tables = tables::TableRegistry::process();
    const platform::Desktop desktop = platform::systemDesktop();
    ui::ProcessEnder endProcess = [&layer, &tables](int code) {
        app::endBetweenSequences(layer, tables, code);
    };

    platform::FileSystem& files = platform::nativeFileSystem();
    // Who saves a note, asked at each save: 客服 from 设置, else the Windows user.
    const std::optional<std::string> userDir = platform::userDirectory();
    auto author = [&files, userDir] {
        std::string name = platform::cp936FromUtf16(settings::operatorNameIn(files, userDir));
        if (name.empty()) name = platform::windowsUserName();
        return notes::Author{name, platform::computerName()};
    };
    notes::NoteKeeper notes(layer, tables, platform::systemClock(), endProcess,
                            tablework::detachedWorker, author);
    notes::NoteHistoryWindow noteHistory(
        layer, [&notes](const std::string& contact) { return notes.versionsOf(contact); },
        [&notes](const std::string& contact, const std::string& text) {
            return notes.restore(contact, text);
        },
        [&layer, &noteHistory] {
            namespace names = ui::names;
            noteHistory.open(
                layer.text(names::kMainWindow, names::kWxidLabel, ui::Property::Caption),
                layer.text(names::kMainWindow, names::kNicknameLabel, ui::Property::Caption));
        });
    replies::Replies replies(layer, tables, desktop, platform::systemClipboard(),
                             platform::systemClock(), files, endProcess);
    client::RemoteReader reader(desktop.processes);
    client::DockController dock(layer, desktop.windows);
    client::ConversationTracker tracker(
        layer, reader, replies.clientWindow, dock,
        {[&notes] { return notes.saveBeforeChange(); }, [&notes] { notes.startLoad(); },
         [&notes] { notes.retryFailed(); }});

    replies.sender.readNicknameWith([&tracker] { return tracker.nicknameNow(); });
    replies.sender.followConversationWith([&tracker] { return tracker.conversationNow(); });
    const std::string runDirText = ui::win32::runDirectoryText(runDir);
    replies.keepPicturesIn(
        runDirText + platform::kDirectorySeparator + std::string(replies::kPictureFolder),
        platform::loadPictureFile);

    app::CreationSeams seams;
    seams.resolveProbe = [&tracker] { tracker.resolveProbe(); };
    seams.tick = [&tracker] { tracker.tick(); };
    seams.endProcess = endProcess;
    seams.openNoteHistory = [&notes, &files, runDirText] { notes.openHistory(files, runDirText); };
    seams.userDirectory = platform::userDirectory;
    return app::runApplication(layer, tables, runDirText, seams, {&notes, &replies, &noteHistory});
}
