// The process's open record tables, the current table and its cursor, and every record
// operation. Operations other than open and select work on the current table.
//
// Threads. The registry takes no lock of its own. Once more than one thread uses it, every
// call is made holding the tables' turn (sequences(), taken through TableTurn): the UI
// thread takes it with takeTablesOnUiThread, which serves the window layer while it
// waits, a worker with takeTablesOnWorker, the tick with tryTakeTables. The turn is held
// for a whole sequence (select, go to first, then find, read or write), since each call
// works on the current table and cursor the calls before it left. find's predicate and
// walk's visit run on the calling thread, inside the call. A registry used by one thread
// alone (the table tool, a test) needs no turn.
//
// Failure reasons (tables/Failure.h) are the calling thread's own: each call sets the
// reason when it fails and None when it succeeds, except cursor(), sequences() and
// process(), which set none, and a walk that visit stopped. The reasons many calls share:
//   NoCurrentTable   no open has succeeded yet.
//   LockConflict     another process holds a byte the call must lock (LockProtocol.h);
//   LockFailed       the system failed the lock. Only recordCount, skip, isAfterLast and
//                    walk wait for a lock, the header's, up to locking::kHeaderRetryMs;
//                    every other lock that is refused fails the call at once. A lock
//                    call on a file whose device went away (a dropped share's handle)
//                    fails with HardwareFault instead, as its reads do.
//   CountReadFailed  the header's record count could not be read.
//   a disk's reason  a read or write the file failed, as failureOf says it (HardwareFault,
//                    DiskFull, AccessDenied, LockConflict ...).
// No call holds a lock of the table or memo file once it returns, failed or not.
//
// The cursor is the current table's record index: -1 before the first record, the count
// after the last. Each table keeps its own through select. Another process's purge may
// leave it past the count.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/FieldValue.h"
#include "tables/TableInfo.h"

namespace veskaro::tables {

class RecordTable;

class TableRegistry {
public:
    // No table open, none current.
    TableRegistry(platform::FileSystem& files, platform::Clock& clock);
    ~TableRegistry();
    TableRegistry(const TableRegistry&) = delete;
    TableRegistry& operator=(const TableRegistry&) = delete;

    // The registry of this process, on the platform's files and clock; never destroyed.
    static TableRegistry& process();

    // The tables' turn: held by a thread for each whole sequence of operations (see above),
    // so that sequences of several threads never interleave.
    std::mutex& sequences() { return sequences_; }

    // Opens an existing table file (and its memo file) under an alias, which may be empty
    // (then only the title or path selects it); a path without an extension gets ".EDB".
    // 1 with the table current and its cursor 0. 0 with the current table as it was and:
    // FileNotFound (an empty path), InvalidPath, AlreadyOpen (the same full path, in any
    // letter case), InvalidAlias, or openTableFiles' reason (TableOpen.h; its repairs
    // stay). Its whole-file locks are not waited for: another process's lock on either
    // file refuses it with LockConflict.
    int open(std::string_view path, std::string_view alias);
    // Makes current the newest open table whose alias is name, else whose file title,
    // else whose full path, letter case ignored. False with TableNotOpen (an empty name
    // too) and the current table as it was. Touches no file.
    bool select(std::string_view name);
    // Closes the table that select(name) would make current, releasing its files with
    // every lock of theirs: for a table opened again (its handles dead once a share
    // dropped, say), or done with. True, with no table current when it was, else the
    // current table and every other one's cursor as they were; the name and path are free
    // for the next open. False with TableNotOpen (an empty name too) and nothing closed.
    // Reads and writes nothing, so a file whose device went away closes all the same.
    bool close(std::string_view name);
    // The cursor to 0: the first record, or after the last when there is none. Touches no
    // file. NoCurrentTable.
    void goToFirst();
    // Moves the cursor by step records, stopping at -1 and at the count (from past the
    // count, back from where it is); true when it moves, to an end too. Step 0 is true
    // without reading the count. False with the cursor as it was and: NoCurrentTable; the
    // count's reasons, as recordCount's; AfterLast (step > 0 on an empty table or with the
    // cursor at or past the count); BeforeFirst (step < 0 on an empty table or with the
    // cursor at -1).
    bool skip(int32_t step = 1);
    // Whether the cursor is at or past the count (on an empty table always; at -1 never).
    // True also when the count cannot be read, with its reason as recordCount's. False
    // with NoCurrentTable, so a loop on it alone never ends without a current table.
    bool isAfterLast();
    // Offers each record from the cursor (from the first when before it) to the last,
    // marked ones too, in storage order, to predicate with the cursor on it, until
    // predicate says true. predicate reads the record with readField, readFieldAt,
    // readSerial and cursor and calls no other operation. The header lock is held through
    // the scan, taken at once; each run of records is locked while predicate tests it
    // (record by record where another process holds one of them).
    // True with the cursor on the record found. False with the cursor as it was and: None
    // when no record matched (the reasons of predicate's own reads are not kept:
    // CheckedReads.h tells them); NoCurrentTable; LockConflict or LockFailed (the header,
    // before any record is offered; a record, after those before it were); CountReadFailed;
    // RecordReadFailed (a record cut short by the file's end) or a disk's reason.
    bool find(const std::function<bool()>& predicate);
    // Offers each record from the cursor (from the first when before it) to the last,
    // marked ones too, in storage order, to visit with the cursor on it, until visit says
    // false. visit reads the record as find's predicate does and calls no other operation.
    // Records are read in runs, each under the header lock (waited for as the count's) and
    // one lock over all of its record bytes, both released before its records are offered:
    // visit runs with no lock held, on copies, and sees what other processes changed
    // between runs. A run in which another process holds a record goes record by record.
    // True when visit said false, with the cursor on its record and the reason as visit
    // left it, or when every record was offered, with the cursor at the count and None
    // (visit's own reasons are not kept). False with the cursor on the record it failed
    // at, those before it offered, and: NoCurrentTable; LockConflict or LockFailed;
    // CountReadFailed; RecordReadFailed (a record cut short) or a disk's reason.
    bool walk(const std::function<bool()>& visit);
    // The value of the first field whose name matches, letter case ignored, in the record
    // at the cursor, read from the file under the record's lock; inside find or walk, of
    // the record offered, from its copy. A memo field's value is read from its chain (in a
    // run, the chains of all its records together); read again in the same visit, from the
    // record and chain as they stand then. Changes nothing.
    // On failure kind None when there is no such field, else the empty value of the
    // field's kind, with: NoTableForField (no current table); NoSuchField; NoCurrentRecord
    // (the cursor at -1); LockConflict or LockFailed (the record's lock, or a memo block's);
    // SeekFailed (the field lies past the file's end, as at the count); FieldReadFailed
    // (the field cut short by the file's end); a disk's reason for the record's read;
    // MemoAccessFailed (a chain that is not sound, or any other failure of its read).
    FieldValue readField(std::string_view name);
    // The current table's record count as stored (0 for a negative one), read under the
    // header lock, which is waited for up to locking::kHeaderRetryMs. 0 with:
    // NoCurrentTable; LockConflict (held throughout the wait) or LockFailed; CountReadFailed.
    int32_t recordCount();

    // Writes. values[i] is the value of field i: an omitted one (nullopt), a missing one
    // and those past the field list write nothing; every value is checked against its
    // field before anything is locked or written (KindMismatch). A new memo value goes into
    // blocks no record names (free ones first), so the one record write switches every
    // memo field at once; a write that then fails frees the new chains again. A failed
    // write is taken to have stored nothing: one that stored part of its bytes before it
    // failed is not told apart.

    // Appends a record with serial nextSerial, behind the last; then the count and
    // nextSerial, one up each, in one write. Omitted fields are zero (an empty value).
    // True with the cursor on the new record. False with the cursor, the count and every
    // record as they were and: NoCurrentTable; KindMismatch; LockConflict or LockFailed
    // (the header or the new record's place, at once; the memo header or a block);
    // CountReadFailed; Unknown (the count or nextSerial at INT32_MAX); MemoAccessFailed
    // (the memo header not sound, or the memo file full); a disk's reason. Bytes it wrote
    // behind the last record are cut by the next open.
    bool addRecord(const FieldArgs& values);
    // Rewrites the given fields of the record at the cursor, a marked one too; the serial
    // and every other field stay. One write of the bytes that differ; then the old chains
    // of the memo fields given a value are freed (should that fail, the next open takes
    // them back). A lone memo value that fits the field's one-block chain is written over that
    // block instead, with no record write. True with the cursor in place. False with the
    // record and its values as they were and: NoCurrentTable; NoCurrentRecord (the cursor
    // at -1, or the record past the file's end), checked before KindMismatch; LockConflict
    // or LockFailed (the record, at once; the memo header or a block); RecordReadFailed
    // (the record cut short); MemoAccessFailed; a disk's reason.
    bool modifyRecord(const FieldArgs& values);
    // Marks the record at the cursor deleted, the sign of its serial in one 4-byte write;
    // it stays counted and readable, its memo values stay, until purgeDeleted. True also
    // when its serial is 0 or below already, with nothing written. False with the record
    // as it was and: NoCurrentTable; NoCurrentRecord (the cursor at -1, or the record past
    // the file's end); LockConflict or LockFailed (at once); RecordReadFailed; a disk's
    // reason. The cursor stays.
    bool deleteRecord();
    // Removes the marked records under the table file's whole-file lock (taken at once, so
    // any lock another process holds on the table file refuses it): the kept records
    // move forward in order with their serials, then the count is written (nextSerial
    // stays), the file cut behind the last, and the chains of the removed records that no
    // kept record names freed (one that cannot be freed is left for the next open).
    // Nothing is written when no record is marked. True with the cursor 0.
    // False with: NoCurrentTable; LockConflict or LockFailed (the whole-file lock: nothing
    // done, the cursor as it was); or, with the cursor 0, CountReadFailed, RecordReadFailed
    // or a disk's reason, and no chain freed. A failed read or move leaves the records
    // moved so far in front, each place behind them that it had read and that held a live
    // record marked deleted naming no chain, the rest as they were and the count as it
    // was; a failed count write leaves the moved records stored twice, which the next open
    // repairs (RecordRepair.h); a failed cut leaves bytes behind the last record, which
    // the next open cuts.
    bool purgeDeleted();

    // Sequences that read and then write as one step to other processes. Holds a lock of
    // the current table through sequence, which works on the registry as any caller
    // does: the header lock (other processes' finds and adds are refused meanwhile, their
    // counts wait) or the lock of the record at the cursor (their reads and writes of
    // it are refused). Taken at once, and released when sequence returns, whichever table
    // it left current. False without running sequence with: NoCurrentTable;
    // NoCurrentRecord (Record with the cursor at -1); LockConflict or LockFailed.
    // Otherwise sequence's answer, with the reason as it left it.
    enum class Hold { Header, Record };
    bool holding(Hold lock, const std::function<bool()>& sequence);

    // A cheap look at whether something changed since it was read: a place in the
    // current table's files and the bytes it held then.
    struct ChangeMark {
        bool inMemo = false;  // in the memo file, else the table file
        uint64_t offset = 0;
        std::string bytes;
    };
    // The mark of a field of the record at the cursor, read under their locks: for a memo
    // or byte-array field that names a chain, the chain's first block, which every write
    // of another value changes (a one-block value is written over it, a longer one leaves
    // it freed, zeroed); else the record itself, whose bytes every write of it changes.
    // Read it before the value, so a write in between shows as a change. nullopt with:
    // NoCurrentTable; NoSuchField; NoCurrentRecord (the cursor at -1, or the record past
    // the file's end); LockConflict or LockFailed; RecordReadFailed; MemoAccessFailed (the
    // block cut short); a disk's reason.
    std::optional<ChangeMark> markOf(std::string_view field);
    // The mark of the current table's count and nextSerial, which every add changes, read
    // under the header lock (taken at once). nullopt with NoCurrentTable, LockConflict,
    // LockFailed or CountReadFailed.
    std::optional<ChangeMark> countMark();
    // Whether the bytes at mark's place in the current table's files now differ from the
    // mark's, in one read and no lock (the system refuses a read of bytes another process
    // holds locked: then nullopt, as for any read that failed, with its reason, or
    // NoCurrentTable). A write under way shows at the next look.
    std::optional<bool> markMoved(const ChangeMark& mark);

    // For tools. The current table's cursor (0 without one); sets no reason.
    int32_t cursor() const;
    // readField of the field at a position of the field list; NoSuchField past its end.
    FieldValue readFieldAt(size_t fieldIndex);
    // The serial of the record at the cursor (inside find or walk, of the record offered),
    // negative when it is marked deleted. nullopt with: NoCurrentTable; NoCurrentRecord
    // (the cursor at -1, or the record past the file's end); LockConflict or LockFailed;
    // RecordReadFailed (the record cut short, or its read failed).
    std::optional<int32_t> readSerial();
    // The header as it stands in the file: the count (a negative one too) and nextSerial
    // under the header lock, then the memo header under its lock, both taken at once; the
    // version, record size and fields as open read them. nullopt with: NoCurrentTable;
    // LockConflict or LockFailed; CountReadFailed; MemoAccessFailed (the memo header
    // cannot be read or is not sound).
    std::optional<TableInfo> describe();

    // For backups. One file a copy made.
    struct CopiedFile {
        std::string path;  // the copy's
        uint64_t bytes = 0;
    };
    // Copies the files of the open table that name selects (as select finds it), the table
    // file and then its memo file when it has one, into the directory folder under their
    // own file names, byte for byte as no write of any process is under way: under both
    // files' whole-file locks (taken at once, the table file's first, so any lock another
    // process holds on either file refuses it), read through the table's own files, which
    // alone may read bytes they hold locked where locks are mandatory (Windows). Each copy
    // is a new file (FileSystem::createNew). Touches no cursor and leaves the current
    // table as it was. The copies, in that order. nullopt with: TableNotOpen (an empty
    // name too); LockConflict or LockFailed (nothing copied); a disk's reason for a read of
    // the table's files or the making or writing of a copy (AccessDenied, as createNew
    // gives it, when a name is taken in folder): every copy made is removed again.
    std::optional<std::vector<CopiedFile>> copyFilesTo(std::string_view name,
                                                       std::string_view folder);

private:
    RecordTable* current();
    // The newest open table whose alias, else title, else full path is name, as select
    // finds it; nullopt for none and for an empty name.
    std::optional<size_t> named(std::string_view name) const;
    FieldValue readFieldOf(RecordTable& table, size_t fieldIndex);
    std::optional<int32_t> countWithRetry(RecordTable& table);

    platform::FileSystem& files_;
    platform::Clock& clock_;
    std::vector<std::unique_ptr<RecordTable>> tables_;
    std::optional<size_t> current_;
    std::mutex sequences_;
};

}  // namespace veskaro::tables
