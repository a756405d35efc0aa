#include "UiTables.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "platform/File.h"
#include "replies/ReplyTable.h"
#include "tables/Failure.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tables/TableRegistry.h"
#include "tests/support/TempDir.h"

namespace veskaro::bench::uirig {

using tables::FieldValue;

namespace {

// Point TMPDIR at a real disk, not tmpfs, to measure file access.
const std::string& tempDir() {
    static test_support::TempDir dir("veskaro-uibench");
    if (dir.path().empty()) die("cannot make a temp dir");
    return dir.path();
}

void createOrDie(const std::string& path, const std::vector<tables::FieldSpec>& fields) {
    if (!tables::createTable(platform::nativeFileSystem(), path, fields)) {
        die("createTable " + path + ": " + failureText());
    }
}

void openOrDie(tables::TableRegistry& reg, const std::string& path, const char* alias) {
    if (reg.open(path, alias) != 1 || !reg.select(alias))
        die("open " + path + ": " + failureText());
}

std::string noteWxid(int32_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "wxid_%010d", static_cast<int>(i) * 7919 + 12345);
    return buf;
}

std::string noteText(int32_t i) {
    return std::string(
               "\xc0\xcf\xbf\xcd\xbb\xa7\xa3\xac\xd6\xdc\xc4\xa9\xb2\xbb\xd2\xaa\xb4\xf2\xc8\xc5"
               "\xa3\xac"
               "\xb7\xa2\xbb\xf5\xc7\xb0\xcf\xc8\xc8\xb7\xc8\xcf\xb5\xd8\xd6\xb7" /* 老客户，周末不要打扰，发货前先确认地址 */) +
           "#" + std::to_string(i);
}

}  // namespace

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "notes_replies_bench: %s\n", why.c_str());
    std::exit(1);
}

std::string failureText() {
    auto r = tables::lastFailure();
    return std::to_string(int(r.code)) + " " + platform::utf8FromCp936(r.message);
}

const NoteTable& noteTable(int32_t count) {
    static std::map<int32_t, NoteTable> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    NoteTable t{tempDir() + "/notes_" + std::to_string(count) + ".edb", noteWxid(count - 1),
                noteText(count - 1)};
    createOrDie(t.path, tables::schema::noteFields());
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    openOrDie(reg, t.path, "mark");
    for (int32_t i = 0; i < count; ++i) {
        if (!reg.addRecord({FieldValue::text(noteWxid(i)), FieldValue::text(noteText(i))})) {
            die("addRecord " + std::to_string(i) + ": " + failureText());
        }
    }
    return made.emplace(count, std::move(t)).first->second;
}

const std::string& replyTable(int32_t count) {
    static std::map<int32_t, std::string> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    const std::string path = tempDir() + "/replies_" + std::to_string(count) + ".edb";
    createOrDie(path, tables::schema::replyFields());
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    openOrDie(reg, path, replies::kReplyAlias);
    for (int32_t i = 0; i < count; ++i) {
        if (!reg.addRecord({FieldValue::real(double(i + 1)), FieldValue::text(replyCategory(i)),
                            FieldValue::text(replyBody(i))})) {
            die("addRecord " + std::to_string(i) + ": " + failureText());
        }
    }
    return made.emplace(count, path).first->second;
}

}  // namespace veskaro::bench::uirig
