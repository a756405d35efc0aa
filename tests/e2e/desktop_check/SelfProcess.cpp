#include "tests/e2e/desktop_check/SelfProcess.h"

#include <vector>

#include "tests/e2e/desktop_check/ShownWindows.h"

namespace veskaro::desktop_check {

std::optional<Child> startSelf(const std::wstring& args) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(path) + L"\" " + args;
    std::vector<wchar_t> writable(line.begin(), line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return std::nullopt;
    }
    CloseHandle(info.hThread);
    return Child{info.hProcess, info.dwProcessId};
}

std::optional<DWORD> awaitChild(const Child& child, DWORD ms) {
    std::optional<DWORD> code;
    if (pumpUntil(child.process, ms)) {
        DWORD exitCode = 0;
        if (GetExitCodeProcess(child.process, &exitCode)) code = exitCode;
    } else {
        TerminateProcess(child.process, 99);
    }
    CloseHandle(child.process);
    return code;
}

}  // namespace veskaro::desktop_check
