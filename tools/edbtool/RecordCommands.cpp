// Commands on records: dump, find, add, set, delete, purge.
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "tables/Failure.h"
#include "tools/edbtool/Commands.h"
#include "tools/edbtool/RecordJson.h"
#include "tools/edbtool/TableAccess.h"
#include "tools/edbtool/ValueParse.h"

namespace veskaro::edbtool {

using tables::FieldArgs;
using tables::TableInfo;
using tables::TableRegistry;

namespace {

// Names a field and its kind for an error message. The stored name is CP936 and has to be
// converted for output.
std::string fieldLabel(const tables::Field& field) {
    return platform::utf8FromCp936(field.name) + " (" + std::string(tables::kindWord(field.kind)) +
           ")";
}

// The value for a field, or nullopt after a usage error that names the field.
std::optional<tables::FieldValue> valueFor(const Invocation& run, const tables::Field& field,
                                           std::string_view utf8) {
    auto value = parseFieldValue(field.kind, utf8);
    if (!value) {
        run.usageError("\"" + std::string(utf8) + "\" is not a value for field " +
                       fieldLabel(field));
    }
    return value;
}

// The record index argument; nullopt after a usage error.
std::optional<int32_t> indexArg(const Invocation& run, std::string_view text) {
    auto index = parseIndex(text);
    if (!index) run.usageError("INDEX must be a record number from 0");
    return index;
}

// The field named by a UTF-8 argument; nullopt after a usage error.
std::optional<size_t> fieldArg(const Invocation& run, const TableInfo& info,
                               std::string_view utf8Name) {
    auto name = run.cp936Arg(utf8Name, "field name");
    if (!name) return std::nullopt;
    // The lookup uses the converted name, because the table keeps its field names in CP936.
    auto index = fieldIndex(info, *name);
    if (!index) run.usageError("the table has no field \"" + std::string(utf8Name) + "\"");
    return index;
}

}  // namespace

// Prints one JSON object a line while the walk goes on, so a failure partway leaves the lines of
// the earlier records already written.
int runDump(const Invocation& run) {
    if (run.args.size() != 1) return run.usageError("");
    TableRegistry tables(platform::nativeFileSystem(), platform::systemClock());
    // A writer on a shared table locks it for a moment at a time: a listing waits.
    auto opened = openAndDescribeWaiting(tables, run, run.args[0], platform::systemClock());
    if (opened.code != kExitOk) return opened.code;

    tables.goToFirst();
    // The callback returns false to stop the walk. This flag records that it stopped over a failed
    // read, so the check after the walk doesn't depend on what walk returns in that case.
    bool readFailed = false;
    const bool walked = tables.walk([&] {
        auto serial = tables.readSerial();
        if (!serial) {
            readFailed = true;
            return false;
        }
        // The sign of the serial carries the deleted mark: a serial of -7 prints as "serial":-7
        // with "deleted":true.
        std::string line = "{\"index\":" + std::to_string(tables.cursor()) +
                           ",\"serial\":" + std::to_string(*serial) +
                           ",\"deleted\":" + (*serial < 0 ? "true" : "false") + ",\"values\":[";
        for (size_t i = 0; i < opened.info.fields.size(); ++i) {
            auto value = tables.readFieldAt(i);
            // The returned value is not what tells of a failed read, so the layer is asked after
            // each field, before the value is used.
            if (layerFailed()) {
                readFailed = true;
                return false;
            }
            if (i > 0) line += ',';
            line += valueJson(value);
        }
        line += "]}\n";
        // Written only once all fields have been read, so a record that fails halfway prints
        // nothing of itself.
        run.out << line;
        return true;
    });
    if (!walked || readFailed) return run.tableFailure();
    return kExitOk;
}

// Prints the index of the first match, or -1 when no record matches; both count as success.
int runFind(const Invocation& run) {
    if (run.args.size() != 3) return run.usageError("");
    TableRegistry tables(platform::nativeFileSystem(), platform::systemClock());
    auto opened = openAndDescribe(tables, run, run.args[0]);
    if (opened.code != kExitOk) return opened.code;
    auto field = fieldArg(run, opened.info, run.args[1]);
    if (!field) return kExitUsage;
    // The text can be parsed only after the table is open, since the field's kind decides how it
    // is read.
    auto wanted = valueFor(run, opened.info.fields[*field], run.args[2]);
    if (!wanted) return kExitUsage;

    // Reads inside the predicate go by name, as the assistant's own finds do; a read that
    // fails there is kept, since find itself clears the reason when it returns.
    const std::string& name = opened.info.fields[*field].name;
    tables::FailureReason readFailure;
    auto matches = [&] {
        auto stored = tables.readField(name);
        if (layerFailed()) {
            // Keeps the first failure only; later ones in the same search don't replace it.
            if (readFailure.code == tables::Failure::None) readFailure = tables::lastFailure();
            return false;
        }
        return sameValue(stored, *wanted);
    };
    tables.goToFirst();
    bool found = tables.find(matches);
    // Tested before found: a read failure makes the command fail even if another record matched,
    // since the unreadable record might have matched too.
    if (readFailure.code != tables::Failure::None) {
        // Puts the kept code back as the layer's last failure before tableFailure() is called
        // without a code of its own.
        tables::setFailure(readFailure.code);
        return run.tableFailure();
    }
    // A false result can mean no match or a failed search, and only the layer's failure state
    // tells them apart.
    if (!found && layerFailed()) return run.tableFailure();
    run.out << (found ? tables.cursor() : -1) << '\n';
    return kExitOk;
}

// Values are matched to fields by position. With four fields and two values given, entries 0 and 1
// are filled and entries 2 and 3 go to addRecord empty.
int runAdd(const Invocation& run) {
    if (run.args.empty()) return run.usageError("");
    TableRegistry tables(platform::nativeFileSystem(), platform::systemClock());
    auto opened = openAndDescribe(tables, run, run.args[0]);
    if (opened.code != kExitOk) return opened.code;
    const auto& fields = opened.info.fields;
    // The first argument is the table's path. The check for empty arguments above keeps this
    // subtraction from wrapping.
    size_t given = run.args.size() - 1;
    if (given > fields.size()) {
        return run.usageError(std::to_string(given) + " values for " +
                              std::to_string(fields.size()) + " fields");
    }
    FieldArgs values(fields.size());
    for (size_t i = 0; i < given; ++i) {
        // Parses all values before addRecord is called, so one bad value means that no record is
        // added.
        values[i] = valueFor(run, fields[i], run.args[i + 1]);
        if (!values[i]) return kExitUsage;
    }
    if (!tables.addRecord(values)) return run.tableFailure();
    return kExitOk;
}

// Checks the index before opening the table and parses all the assignments before moving the
// cursor, so a usage error changes no record.
int runSet(const Invocation& run) {
    if (run.args.size() < 3) return run.usageError("");
    auto index = indexArg(run, run.args[1]);
    if (!index) return kExitUsage;
    TableRegistry tables(platform::nativeFileSystem(), platform::systemClock());
    auto opened = openAndDescribe(tables, run, run.args[0]);
    if (opened.code != kExitOk) return opened.code;

    const auto& fields = opened.info.fields;
    // One entry for each field of the table; those not named on the command line stay empty.
    FieldArgs values(fields.size());
    for (size_t i = 2; i < run.args.size(); ++i) {
        std::string_view assignment = run.args[i];
        // Splits at the first equals sign, so a value may hold more of them: "note=a=b" gives the
        // field note the value "a=b".
        size_t equals = assignment.find('=');
        if (equals == std::string_view::npos) {
            return run.usageError("\"" + std::string(assignment) + "\" is not NAME=VALUE");
        }
        auto field = fieldArg(run, opened.info, assignment.substr(0, equals));
        if (!field) return kExitUsage;
        // A field named twice keeps the later value, though both values must parse.
        values[*field] = valueFor(run, fields[*field], assignment.substr(equals + 1));
        if (!values[*field]) return kExitUsage;
    }
    // The order matters: modifyRecord acts on the record under the cursor, so it runs only if the
    // move succeeded.
    if (!moveToRecord(tables, *index) || !tables.modifyRecord(values)) {
        return run.tableFailure();
    }
    return kExitOk;
}

int runDelete(const Invocation& run) {
    if (run.args.size() != 2) return run.usageError("");
    auto index = indexArg(run, run.args[1]);
    if (!index) return kExitUsage;
    TableRegistry tables(platform::nativeFileSystem(), platform::systemClock());
    // Deleting needs no field list, so the table is opened without reading its description.
    if (int code = openTable(tables, run, run.args[0]); code != kExitOk) return code;
    if (!moveToRecord(tables, *index) || !tables.deleteRecord()) return run.tableFailure();
    return kExitOk;
}

int runPurge(const Invocation& run) {
    if (run.args.size() != 1) return run.usageError("");
    TableRegistry tables(platform::nativeFileSystem(), platform::systemClock());
    if (int code = openTable(tables, run, run.args[0]); code != kExitOk) return code;
    if (!tables.purgeDeleted()) return run.tableFailure();
    return kExitOk;
}

}  // namespace veskaro::edbtool
