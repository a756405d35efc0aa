// SQLite twins of the prepared tables: default journal and synchronous settings, no
// index, texts stored as the same CP936 bytes.
#include <sqlite3.h>

#include "BenchSupport.h"

namespace veskaro::bench {

namespace {

void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        die(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

void bindText(sqlite3* db, sqlite3_stmt* st, int index, const std::string& s) {
    check(db, sqlite3_bind_text(st, index, s.data(), int(s.size()), SQLITE_TRANSIENT), "bind");
}

}  // namespace

SqliteDb::SqliteDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        die("sqlite3_open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "no memory"));
    }
}

SqliteDb::~SqliteDb() { sqlite3_close(db_); }

void SqliteDb::exec(const char* sql) {
    check(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql);
}

void makeNoteDb(const std::string& path, int32_t count, bool markDeleted) {
    SqliteDb db(path);
    db.exec("CREATE TABLE notes(wxid TEXT, note TEXT, deleted INTEGER NOT NULL DEFAULT 0)");
    db.exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    check(db.handle(),
          sqlite3_prepare_v2(db.handle(), "INSERT INTO notes VALUES(?, ?, ?)", -1, &st, nullptr),
          "prepare insert");
    for (int32_t i = 0; i < count; ++i) {
        bindText(db.handle(), st, 1, noteWxid(i));
        bindText(db.handle(), st, 2, noteText(i));
        sqlite3_bind_int(st, 3, markDeleted && i % 10 == 0 ? 1 : 0);
        check(db.handle(), sqlite3_step(st), "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("COMMIT");
}

void makeReplyDb(const std::string& path, int32_t count) {
    SqliteDb db(path);
    db.exec("CREATE TABLE replies(id REAL, category TEXT, body TEXT)");
    db.exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    check(db.handle(),
          sqlite3_prepare_v2(db.handle(), "INSERT INTO replies VALUES(?, ?, ?)", -1, &st, nullptr),
          "prepare insert");
    for (int32_t i = 0; i < count; ++i) {
        sqlite3_bind_double(st, 1, double(i + 1));
        bindText(db.handle(), st, 2, replyCategory(i));
        bindText(db.handle(), st, 3, replyBody(i));
        check(db.handle(), sqlite3_step(st), "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("COMMIT");
}

}  // namespace veskaro::bench
