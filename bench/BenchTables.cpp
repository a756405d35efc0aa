// Prepared table files, made and filled only through the table layer, and their SQLite
// twins. Each set is made once per size and shared by every benchmark that reads it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"
#include "tests/support/TempDir.h"

namespace veskaro::bench {

using tables::FieldKind;
using tables::FieldValue;

namespace {

std::string cp936(const char* utf8) {
    auto s = platform::cp936FromUtf8(utf8);
    if (!s) die(std::string("not CP936: ") + utf8);
    return *s;
}

uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Tags the text with i so that rows differ, then pads it with ASCII digits to target bytes.
std::string padded(const std::string& head, int32_t i, size_t target) {
    std::string s = head + "#" + std::to_string(i);
    while (s.size() < target) s += char('0' + (s.size() % 10));
    return s;
}

void createOrDie(const std::string& path, const std::vector<tables::FieldSpec>& fields) {
    if (!tables::createTable(platform::nativeFileSystem(), path, fields)) {
        die("createTable " + path + ": " + failureText());
    }
}

void openOrDie(tables::TableRegistry& reg, const std::string& path, const char* alias) {
    if (reg.open(path, alias) != 1 || !reg.select(alias)) {
        die("open " + path + ": " + failureText());
    }
}

NoteSet makeNoteSet(int32_t count, const std::string& stem) {
    NoteSet set;
    set.table = tempDir() + "/" + stem + ".edb";
    set.memo = memoPathOf(set.table);
    set.db = tempDir() + "/" + stem + ".sqlite";
    set.count = count;
    set.lastWxid = noteWxid(count - 1);
    set.lastNote = noteText(count - 1);
    return set;
}

}  // namespace

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "tables_bench: %s\n", why.c_str());
    std::exit(1);
}

std::string failureText() {
    auto r = tables::lastFailure();
    return std::to_string(int(r.code)) + " " + platform::utf8FromCp936(r.message);
}

const Names& names() {
    static const Names n{cp936("用户WXID"), cp936("便签"), cp936("编号"), cp936("分类"),
                         cp936("正文")};
    return n;
}

const std::string& tempDir() {
    static test_support::TempDir dir("veskaro-bench");
    if (dir.path().empty()) die("cannot make a temp dir");
    return dir.path();
}

void copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) die("copy " + from + ": " + ec.message());
}

std::string memoPathOf(const std::string& tablePath) {
    return std::filesystem::path(tablePath).replace_extension("EDT").string();
}

std::string noteWxid(int32_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "wxid_%014llx",
                  static_cast<unsigned long long>(mix(uint64_t(i)) >> 8));
    return buf;
}

std::string noteText(int32_t i) {
    static const std::string head =
        cp936("客户备注：老客户，喜欢简洁回复，周末不要打扰，发货前先确认地址");
    return padded(head, i, 100);
}

std::string replyCategory(int32_t i) {
    static const std::string cats[] = {cp936("常用问候语"), cp936("售后服务类"),
                                       cp936("价格说明书"), cp936("物流与发货"),
                                       cp936("活动与优惠"), cp936("其他的回复")};
    return cats[i % 6];
}

std::string replyBody(int32_t i) {
    static const std::string head = cp936(
        "您好，感谢您的咨询！我们的商品均为正品，支持七天无理由退换货。下单后四十八小时内"
        "发货，默认顺丰快递，偏远地区请联系客服确认运费。如有其他问题请随时留言，我们会尽快"
        "回复您。");
    return padded(head, i, 200);
}

const NoteSet& noteSet(int32_t count) {
    static std::map<int32_t, std::unique_ptr<NoteSet>> made;
    auto& slot = made[count];
    if (slot) return *slot;
    NoteSet set = makeNoteSet(count, "notes_" + std::to_string(count));
    const Names& n = names();
    createOrDie(set.table, {{n.wxid, FieldKind::Text, 40}, {n.note, FieldKind::Memo, 0}});
    {
        tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
        openOrDie(reg, set.table, "mark");
        for (int32_t i = 0; i < count; ++i) {
            if (!reg.addRecord({FieldValue::text(noteWxid(i)), FieldValue::text(noteText(i))})) {
                die("addRecord " + std::to_string(i) + ": " + failureText());
            }
        }
    }
    makeNoteDb(set.db, count, false);
    slot = std::make_unique<NoteSet>(std::move(set));
    return *slot;
}

const NoteSet& purgeSet(int32_t count) {
    static std::map<int32_t, std::unique_ptr<NoteSet>> made;
    auto& slot = made[count];
    if (slot) return *slot;
    const NoteSet& full = noteSet(count);
    NoteSet set = makeNoteSet(count, "purge_" + std::to_string(count));
    copyFile(full.table, set.table);
    copyFile(full.memo, set.memo);
    {
        tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
        openOrDie(reg, set.table, "mark");
        reg.goToFirst();
        for (int32_t i = 0; i < count; ++i) {
            if (i % 10 == 0 && !reg.deleteRecord()) {
                die("deleteRecord " + std::to_string(i) + ": " + failureText());
            }
            if (!reg.skip()) die("skip " + std::to_string(i) + ": " + failureText());
        }
    }
    makeNoteDb(set.db, count, true);
    slot = std::make_unique<NoteSet>(std::move(set));
    return *slot;
}

const ReplySet& replySet(int32_t count) {
    static std::map<int32_t, std::unique_ptr<ReplySet>> made;
    auto& slot = made[count];
    if (slot) return *slot;
    ReplySet set;
    set.table = tempDir() + "/replies_" + std::to_string(count) + ".edb";
    set.memo = memoPathOf(set.table);
    set.db = tempDir() + "/replies_" + std::to_string(count) + ".sqlite";
    set.count = count;
    const Names& n = names();
    createOrDie(set.table, {{n.number, FieldKind::Double, 0},
                            {n.category, FieldKind::Memo, 0},
                            {n.body, FieldKind::Memo, 0}});
    {
        tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
        openOrDie(reg, set.table, "reply");
        for (int32_t i = 0; i < count; ++i) {
            if (!reg.addRecord({FieldValue::real(double(i + 1)), FieldValue::text(replyCategory(i)),
                                FieldValue::text(replyBody(i))})) {
                die("addRecord " + std::to_string(i) + ": " + failureText());
            }
        }
    }
    makeReplyDb(set.db, count);
    slot = std::make_unique<ReplySet>(std::move(set));
    return *slot;
}

}  // namespace veskaro::bench
