// Other processes as the client bridge reads them: process and module lists, a module's
// file version, reads of a process's memory, and whether a process runs with more rights
// than this one. The Win32 implementation is the product's (platform/win32); the
// simulated desktop (platform/sim) plays processes in tests.
//
// Threads: an implementation keeps no state between calls that a caller can see, so
// calls may come from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veskaro::platform {

using ProcessId = uint32_t;  // 0: no process

struct ProcessEntry {
    ProcessId id = 0;
    std::string exeName;  // CP936, as the snapshot names it
};

// A file's version, as its version resource gives it: major.minor.build.revision.
struct FileVersion {
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

struct ModuleEntry {
    std::string name;  // CP936, as the snapshot names it
    uint64_t base = 0;
};

// Return false from a visitor to stop the walk.
using ProcessVisitor = std::function<bool(const ProcessEntry&)>;
using ModuleVisitor = std::function<bool(const ModuleEntry&)>;

class ProcessMemory {
public:
    virtual ~ProcessMemory() = default;

    // Takes a fresh process snapshot and walks it in its order; false when no snapshot
    // could be taken. The snapshot is closed before the call returns.
    virtual bool walkProcesses(const ProcessVisitor& visit) = 0;
    // The same for the modules of one process; process 0 lists the caller's own.
    virtual bool walkModules(ProcessId process, const ModuleVisitor& visit) = 0;

    // The file version of the first module named exactly moduleName in that process, read
    // from the version resource of the file it was loaded from; nullopt when there is no
    // such module or its file holds no readable version.
    virtual std::optional<FileVersion> moduleFileVersion(ProcessId process,
                                                         std::string_view moduleName) = 0;

    // Opens the process for reading only, reads count bytes at a 32-bit address, closes
    // it. True only when all count bytes were read; out is then filled.
    virtual bool readMemory(ProcessId process, uint32_t address, void* out, size_t count) = 0;

    // Whether the process runs with more rights than this one (a program run as
    // administrator seen from one that is not): the system drops input injected into
    // its windows without telling the sender.
    virtual bool runsAboveUs(ProcessId process) = 0;
    // This process's own id.
    virtual ProcessId ownProcess() = 0;
};

// The platform's own (Windows builds).
ProcessMemory& systemProcessMemory();

}  // namespace veskaro::platform
