// Which failed reads are damage in the files, as opposed to another process's lock. A
// lock goes away and the read is tried again; a record cut short or a memo chain that
// cannot be followed reads the same every time, so the record is passed over and the
// operator told, until `edbtool check` repairs the file.
#pragma once

#include "tables/Failure.h"

namespace veskaro::tablework {

inline bool isTableDamage(tables::Failure code) {
    using tables::Failure;
    return code == Failure::RecordReadFailed || code == Failure::FieldReadFailed ||
           code == Failure::MemoAccessFailed || code == Failure::SeekFailed;
}

}  // namespace veskaro::tablework
