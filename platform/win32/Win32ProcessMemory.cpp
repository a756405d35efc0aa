// Other processes, for real: Toolhelp snapshots, module file versions, ReadProcessMemory
// and process integrity levels. Names travel as CP936 whatever the system's ANSI code page
// is, so the snapshots are read through their UTF-16 forms.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <tlhelp32.h>
#include <winver.h>

#include <cwchar>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "platform/ProcessMemory.h"
#include "platform/win32/Win32Text.h"

namespace veskaro::platform {

namespace {

constexpr DWORD kSnapAll = TH32CS_SNAPALL;
constexpr DWORD kSnapModules = TH32CS_SNAPMODULE;
// Windows asks for a module snapshot to be taken again while the process is still
// loading modules (ERROR_BAD_LENGTH); a few tries are enough.
constexpr int kSnapshotTries = 4;

HANDLE takeSnapshot(DWORD what, DWORD process) {
    HANDLE snapshot = INVALID_HANDLE_VALUE;
    for (int i = 0; i < kSnapshotTries; ++i) {
        snapshot = CreateToolhelp32Snapshot(what, process);
        if (snapshot != INVALID_HANDLE_VALUE || GetLastError() != ERROR_BAD_LENGTH) break;
    }
    return snapshot;
}

// A snapshot name in CP936. A character CP936 cannot hold becomes '?', as the ANSI
// Toolhelp calls give it on a CP936 system, rather than the entry being lost.
std::string cp936Name(const wchar_t* name, size_t capacity) {
    std::wstring_view wide(name, wcsnlen(name, capacity));
    if (auto exact = codePageFromWide(kCp936, wide)) return *exact;
    return cp936FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// The fixed part of a file's version resource; nullopt when the file has none.
std::optional<FileVersion> fileVersion(const wchar_t* path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data())) return std::nullopt;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
        info == nullptr || length < sizeof(VS_FIXEDFILEINFO) ||
        info->dwSignature != VS_FFI_SIGNATURE) {
        return std::nullopt;
    }
    return FileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                       HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

// The mandatory integrity level of a process's token (its label's last sub-authority);
// nullopt when the token cannot be read.
std::optional<DWORD> integrityLevel(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
    std::optional<DWORD> level;
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    auto* label = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data());
    if (size >= sizeof(TOKEN_MANDATORY_LABEL) &&
        GetTokenInformation(token, TokenIntegrityLevel, label, size, &size) &&
        label->Label.Sid != nullptr && IsValidSid(label->Label.Sid)) {
        UCHAR count = *GetSidSubAuthorityCount(label->Label.Sid);
        if (count > 0) level = *GetSidSubAuthority(label->Label.Sid, count - 1);
    }
    CloseHandle(token);
    return level;
}

class Win32ProcessMemory final : public ProcessMemory {
public:
    bool walkProcesses(const ProcessVisitor& visit) override {
        HANDLE snapshot = takeSnapshot(kSnapAll, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return false;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more;
             more = Process32NextW(snapshot, &entry)) {
            ProcessEntry process{entry.th32ProcessID,
                                 cp936Name(entry.szExeFile, std::size(entry.szExeFile))};
            if (!visit(process)) break;
        }
        CloseHandle(snapshot);
        return true;
    }

    // Process 0 is passed through: Toolhelp reads it as the calling process.
    bool walkModules(ProcessId process, const ModuleVisitor& visit) override {
        HANDLE snapshot = takeSnapshot(kSnapModules, process);
        if (snapshot == INVALID_HANDLE_VALUE) return false;
        MODULEENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Module32FirstW(snapshot, &entry); more;
             more = Module32NextW(snapshot, &entry)) {
            ModuleEntry module{cp936Name(entry.szModule, std::size(entry.szModule)),
                               static_cast<uint64_t>(reinterpret_cast<uintptr_t>(entry.hModule))};
            if (!visit(module)) break;
        }
        CloseHandle(snapshot);
        return true;
    }

    // The path comes from the same snapshot entry that names the module, so the file is
    // the one the process loaded, wherever it lies.
    std::optional<FileVersion> moduleFileVersion(ProcessId process,
                                                 std::string_view moduleName) override {
        if (process == 0) return std::nullopt;
        HANDLE snapshot = takeSnapshot(kSnapModules, process);
        if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
        MODULEENTRY32W entry{};
        entry.dwSize = sizeof entry;
        std::optional<std::wstring> path;
        for (BOOL more = Module32FirstW(snapshot, &entry); more;
             more = Module32NextW(snapshot, &entry)) {
            if (cp936Name(entry.szModule, std::size(entry.szModule)) != moduleName) continue;
            path =
                std::wstring(entry.szExePath, wcsnlen(entry.szExePath, std::size(entry.szExePath)));
            break;
        }
        CloseHandle(snapshot);
        if (!path) return std::nullopt;
        return fileVersion(path->c_str());
    }

    // Read access only: a process that grants no more still serves its memory.
    bool readMemory(ProcessId process, uint32_t address, void* out, size_t count) override {
        if (process == 0) return false;
        HANDLE handle = OpenProcess(PROCESS_VM_READ, FALSE, process);
        if (handle == nullptr) return false;
        SIZE_T read = 0;
        BOOL ok = ReadProcessMemory(handle, reinterpret_cast<LPCVOID>(uintptr_t{address}), out,
                                    count, &read);
        CloseHandle(handle);
        return ok && read == count;
    }

    // FindWindowExW compares class and caption without regard to case. An empty caption
    // is passed as "", not as "any", so it finds only a window whose caption is empty.
    // A process that lets us open it but not read its token runs above us; one we
    // cannot open at all tells nothing (it may be gone), so it is not taken for one.
    ProcessId ownProcess() override { return GetCurrentProcessId(); }

    bool runsAboveUs(ProcessId process) override {
        if (process == 0) return false;
        HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
        if (handle == nullptr) return false;
        std::optional<DWORD> theirs = integrityLevel(handle);
        CloseHandle(handle);
        if (!theirs) return true;
        std::optional<DWORD> ours = integrityLevel(GetCurrentProcess());
        return ours && *theirs > *ours;
    }
};

}  // namespace

ProcessMemory& systemProcessMemory() {
    static Win32ProcessMemory instance;
    return instance;
}

}  // namespace veskaro::platform
