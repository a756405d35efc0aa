// byte_lock FILE OFFSET: another process that holds one byte of a file locked, as a
// second program on the same table would. It opens FILE shared for reading and writing,
// locks the byte at OFFSET, prints "locked", and holds it until a line (or the end) on
// standard input; then it unlocks, prints "released" and exits 0. Exit 1 when the file
// cannot be opened or the byte locked.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: byte_lock FILE OFFSET\n");
        return 2;
    }
    HANDLE file =
        CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the file (error %lu)\n", GetLastError());
        return 1;
    }
    const unsigned long long offset = std::wcstoull(argv[2], nullptr, 10);
    if (!LockFile(file, DWORD(offset), DWORD(offset >> 32), 1, 0)) {
        std::fprintf(stderr, "cannot lock byte %llu (error %lu)\n", offset, GetLastError());
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    char line[64];
    std::fgets(line, sizeof line, stdin);
    UnlockFile(file, DWORD(offset), DWORD(offset >> 32), 1, 0);
    CloseHandle(file);
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
