// The program: common controls, the run directory as the current directory, then the
// application over the Win32 window layer.
#include "platform/win32/Win32Api.h"  // before the other Windows headers
#include <commctrl.h>

#include "app/Startup.h"
#include "app/win32/Win32RunDirectory.h"
#include "app/win32/Win32UiText.h"
#include "app/win32/Win32WindowLayer.h"
#include "client/ConversationTracker.h"
#include "platform/Desktop.h"
#include "tables/TableRegistry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    using namespace veskaro;
    std::wstring runDir = app::win32::runDirectory();
    if (!runDir.empty()) SetCurrentDirectoryW(app::win32::currentDirectoryForm(runDir).c_str());

    app::Win32WindowLayer layer;
    platform::Desktop& desktop = platform::systemDesktop();
    client::RemoteReader reader(desktop);
    client::DockController dock(layer, desktop);
    client::ConversationTracker tracker(layer, reader, dock, {});

    app::CreationSeams seams;
    seams.resolveProbe = [&tracker] { tracker.resolveProbe(); };
    seams.tick = [&tracker] { tracker.tick(); };
    // The exit code goes through exit(), so the exit cleanup runs.
    return app::runApplication(layer, tables::TableRegistry::process(),
                               app::win32::cp936FromWide(runDir), seams);
}
