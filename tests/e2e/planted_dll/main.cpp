// A riched20.dll planted beside the program: when anything loads it, it leaves the file
// "planted-dll-was-loaded" beside itself and refuses to load.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 32];
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    DWORD cut = n;
    while (cut > 0 && path[cut - 1] != L'\\' && path[cut - 1] != L'/') --cut;
    lstrcpyW(path + cut, L"planted-dll-was-loaded");
    HANDLE f =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    return FALSE;
}
