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

// Which failed opens are damage in the files: a table file whose header or field
// descriptors are not the format's, a memo file that is missing or not sound, or what a
// read above calls damage. Another process's lock, a newer version, a password or a disk
// that refuses access is none: such a table is left where it is.
inline bool isDamagedTableFile(tables::Failure code) {
    using tables::Failure;
    return code == Failure::NotATable || code == Failure::MemoFileUnreadable ||
           code == Failure::MemoVersionMismatch || isTableDamage(code);
}

// Which failed opens and reads say the table cannot be had now, neither because of
// another process's lock nor damage in a record: the file or its folder missing, a
// network error, a handle the system invalidated when a share dropped. Opening the table
// again may mend it; until then the operator works from the offline copy.
inline bool isTableAway(tables::Failure code) {
    return !tables::isLockRefusal(code) && !isTableDamage(code);
}

}  // namespace veskaro::tablework
