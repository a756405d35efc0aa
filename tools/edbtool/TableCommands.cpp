// Commands on a whole table: create, init, info, check.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "platform/File.h"
#include "platform/PathJoin.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tables/TableNames.h"
#include "tools/edbtool/Commands.h"
#include "tools/edbtool/RecordJson.h"
#include "tools/edbtool/TableAccess.h"
#include "tools/edbtool/ValueParse.h"

namespace veskaro::edbtool {

using tables::FieldKind;
using tables::FieldSpec;

namespace {

// Field names are at most 16 bytes in CP936; the descriptor keeps a NUL after them.
constexpr size_t kMaxNameBytes = 16;

// Splits at the last colon and lets the part after it decide. In "count:int" that part is a kind
// word. In "title:text:40" it is "40", so the name part must end in ":text" and 40 becomes the
// width. Because the search runs from the right, a name may itself contain colons: "a:b:int" is a
// field "a:b".
std::optional<FieldSpec> parseFieldArg(const Invocation& run, std::string_view arg) {
    // Reports the error and returns nullopt, so each check below can end with a single return.
    auto bad = [&](const std::string& why) {
        run.usageError("field \"" + std::string(arg) + "\": " + why);
        return std::nullopt;
    };
    size_t colon = arg.rfind(':');
    if (colon == std::string_view::npos) return bad("expected NAME:KIND or NAME:text:WIDTH");
    std::string_view name = arg.substr(0, colon);
    std::string_view tail = arg.substr(colon + 1);

    FieldSpec field;
    if (auto kind = tables::kindFromWord(tail)) {
        // Reached for "title:text", where the kind word comes last and no width follows.
        if (*kind == FieldKind::Text) return bad("a text field needs a width, NAME:text:WIDTH");
        field.kind = *kind;
    } else if (size_t kindColon = name.rfind(':');
               kindColon != std::string_view::npos && name.substr(kindColon + 1) == "text") {
        // parseIndex takes digits only, so a sign, a blank or a number beyond 32 signed bits is
        // refused. Zero passes it and is ruled out here.
        auto width = parseIndex(tail);
        if (!width || *width == 0) return bad("the width must be a number above 0");
        field.kind = FieldKind::Text;
        field.textWidth = *width;
        name = name.substr(0, kindColon);
    } else {
        return bad("unknown kind \"" + std::string(tail) + "\"");
    }

    // Converted before the length check, since the limit counts CP936 bytes: eight Chinese
    // characters of two bytes each fill the 16.
    auto cp936 = platform::cp936FromUtf8(name);
    if (!cp936) return bad("the name has characters that code page 936 cannot hold");
    if (cp936->empty() || cp936->size() > kMaxNameBytes || cp936->find('\0') != std::string::npos) {
        return bad("the name must be 1 to 16 bytes in code page 936");
    }
    field.name = std::move(*cp936);
    return field;
}

// Tests by opening the file; the error is dropped, and what counts is whether a file came back.
bool fileExists(platform::FileSystem& files, const std::string& path) {
    platform::FileError error = platform::FileError::None;
    return files.openExisting(path, error) != nullptr;
}

// The two tables of the assistant, as the schema sets them out.
struct DefaultTable {
    std::string fileName;
    std::vector<FieldSpec> fields;
};

std::vector<DefaultTable> defaultTables() {
    return {{tables::schema::kNoteFile, tables::schema::noteFields()},
            {tables::schema::kReplyFile, tables::schema::replyFields()}};
}

}  // namespace

// Needs a path and at least one field. All field arguments are parsed before createTable is
// called, so a bad one creates no file.
int runCreate(const Invocation& run) {
    if (run.args.size() < 2) return run.usageError("");
    auto path = run.pathArg(run.args[0], "file name");
    if (!path) return kExitUsage;
    std::vector<FieldSpec> fields;
    for (size_t i = 1; i < run.args.size(); ++i) {
        auto field = parseFieldArg(run, run.args[i]);
        if (!field) return kExitUsage;
        // Fields keep the order of the arguments, which is also the order in which runAdd matches
        // values to them.
        fields.push_back(std::move(*field));
    }
    // Named as open will look for it, so "create notes" and "info notes" meet.
    if (!tables::createTable(platform::nativeFileSystem(), tables::withDefaultExtension(*path),
                             fields)) {
        return run.tableFailure();
    }
    return kExitOk;
}

// Works in two passes over the same list: the first only looks for existing files, the second
// creates the tables.
int runInit(const Invocation& run) {
    if (run.args.size() != 1 || run.args[0].empty()) return run.usageError("");
    auto dir = run.pathArg(run.args[0], "directory");
    if (!dir) return kExitUsage;
    auto& files = platform::nativeFileSystem();

    auto tablesToMake = defaultTables();
    // Check all four files first, so a refusal leaves the directory as it was.
    for (const auto& table : tablesToMake) {
        // Looks for the table file and for its memo file, so a leftover memo file alone is enough
        // to refuse.
        for (const std::string& name : {table.fileName, tables::memoPathOf(table.fileName)}) {
            std::string path = platform::pathInDirectory(files, *dir, name);
            if (fileExists(files, path)) {
                return run.failure(utf8FromPath(path) + " already exists");
            }
        }
    }
    for (const auto& table : tablesToMake) {
        if (!tables::createTable(files, platform::pathInDirectory(files, *dir, table.fileName),
                                 table.fields)) {
            return run.tableFailure();
        }
    }
    return kExitOk;
}

// Opens the table without waiting for a lock, unlike runDump, and prints its description as one
// line of JSON.
int runInfo(const Invocation& run) {
    if (run.args.size() != 1) return run.usageError("");
    tables::TableRegistry tables(platform::nativeFileSystem(), platform::systemClock());
    auto opened = openAndDescribe(tables, run, run.args[0]);
    if (opened.code != kExitOk) return opened.code;
    run.out << infoJson(opened.info) << '\n';
    return kExitOk;
}

// Works on the file by path and not through a TableRegistry. It adds the default extension itself,
// as runCreate does, so both commands reach the same file from the same argument.
int runCheck(const Invocation& run) {
    if (run.args.size() != 1) return run.usageError("");
    auto path = run.pathArg(run.args[0], "file name");
    if (!path) return kExitUsage;
    auto problems =
        tables::checkTable(platform::nativeFileSystem(), tables::withDefaultExtension(*path));
    if (problems.empty()) {
        run.out << "ok\n";
        return kExitOk;
    }
    // Problems are the result of the check and go to the normal output, one a line; the exit code
    // tells a script that there were some.
    for (const auto& problem : problems) run.out << platform::utf8FromCp936(problem) << '\n';
    return kExitFailure;
}

}  // namespace veskaro::edbtool
