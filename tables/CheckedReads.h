// Reads that tell "no such record" apart from a lock or read that failed. A caller
// that takes a failed scan for an absence adds a second record or shows an empty one.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "tables/TableRegistry.h"

namespace veskaro::tables {

// A search's answer, and a predicate's answer for one record: Yes and No, or a reason
// that ends the search (a value read inside it failed, or has the wrong kind).
enum class Found { Yes, No, Failed, WrongKind };

// find on the current table. Failed when a lock or read ended the scan, or the
// predicate said so; the failure reason is then the one that ended it.
Found findChecked(TableRegistry& tables, const std::function<Found()>& predicate);

// readField; nullopt when the field could not be read.
std::optional<FieldValue> readFieldChecked(TableRegistry& tables, std::string_view name);

// Visits each record from the cursor to the last (TableRegistry::walk). Yes once every
// record was visited; Failed when a count, lock or read failed; otherwise whatever visit
// returned other than Yes, which ends the walk there.
Found walkChecked(TableRegistry& tables, const std::function<Found()>& visit);

}  // namespace veskaro::tables
