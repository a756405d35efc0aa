// One keystroke of the reply search over 20000 replies: ReplySearch::find for typical
// queries (pinyin initials, characters, initials then characters, an English word),
// each beside a plain memmem of the query's CP936 bytes over the same rows' text, the
// floor of any search that reads every row. Also the load that a fill costs once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/search/ReplySearch.h"

namespace veskaro::bench {

namespace {

constexpr int32_t kReplies = 20000;
constexpr int64_t kNow = 1700000000;
constexpr const char* kTableKey = "C:\\veskaro\\reply.edb";

std::string gbk(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

// Deterministic, so every run searches the same rows.
struct Lcg {
    uint32_t state = 12345;
    uint32_t next(uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// Bodies of 20 to 200 characters from phrases of a shop's service desk, Chinese with
// some ASCII; half the categories Chinese.
replies::ReplySnapshot makeReplies() {
    const char* const chinese[] = {"您好，",
                                   "亲，",
                                   "感谢您的耐心等待。",
                                   "您的订单已发货，",
                                   "请提供订单号，",
                                   "我们会尽快为您处理。",
                                   "售后服务请联系客服，",
                                   "支持七天无理由退换货。",
                                   "运费由我们承担，",
                                   "商品均为正品，",
                                   "物流信息可在订单详情查看，",
                                   "退款将在三个工作日内到账。",
                                   "如有问题请随时联系我们，",
                                   "祝您生活愉快！",
                                   "活动期间满减优惠，",
                                   "发票可在收货后申请，",
                                   "颜色以实物为准，",
                                   "尺码请参考详情页，",
                                   "快递一般两到三天送达，",
                                   "已为您登记，"};
    const char* const ascii[] = {"OK ",        "VIP ",      "App ",        "order #A1023 ",
                                 "refund ",    "tracking ", "SF Express ", "7x24 ",
                                 "iPhone 15 ", "Wi-Fi ",    "size XL ",    "www.example.com "};
    const char* const chineseCategories[] = {"常用问候", "售后服务", "价格说明", "物流发货",
                                             "活动优惠", "订单问题", "退换货"};
    const char* const otherCategories[] = {"", "FAQ", "English", "VIP", "misc"};
    std::vector<std::string> chineseBytes, asciiBytes;
    for (const char* p : chinese) chineseBytes.push_back(gbk(p));
    for (const char* p : ascii) asciiBytes.push_back(p);

    Lcg random;
    replies::ReplySnapshot rows;
    rows.reserve(kReplies);
    for (int32_t i = 0; i < kReplies; ++i) {
        replies::ReplyRow row;
        row.number = i + 1;
        row.serial = i + 1;
        row.category = i % 2 == 0 ? gbk(chineseCategories[random.next(7)])
                                  : std::string(otherCategories[random.next(5)]);
        const size_t characters = 20 + random.next(181);
        while (platform::cp936CharacterCount(row.body) < characters) {
            row.body +=
                random.next(5) == 0 ? asciiBytes[random.next(12)] : chineseBytes[random.next(20)];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

const replies::ReplySnapshot& sampleReplies() {
    static const replies::ReplySnapshot rows = makeReplies();
    return rows;
}

const char* const kQueries[] = {"n", "nh", "订单", "sh售后", "refund", "退款 三天"};

struct Searched {
    Searched() {
        search.load(sampleReplies(), kTableKey);
        uses.load("/sim/appdata");
        Lcg random;
        for (int i = 0; i < 300; ++i)
            uses.recordUse(kTableKey, int32_t(1 + random.next(kReplies)), kNow);
    }
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    replies::ReplyUses uses{files, clock};
    replies::ReplySearch search;
};

Searched& searched() {
    static Searched s;
    return s;
}

void BM_Find(benchmark::State& state) {
    const std::string query = gbk(kQueries[state.range(0)]);
    state.SetLabel(kQueries[state.range(0)]);
    Searched& s = searched();
    size_t found = 0;
    for (auto _ : state) {
        auto rows = s.search.find(query, s.uses, kNow);
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_Find)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The rows' CP936 text, category and body of each row in one buffer as the list holds
// them, searched for the query's bytes as they are.
void BM_Memmem(benchmark::State& state) {
    const std::string query = gbk(kQueries[state.range(0)]);
    state.SetLabel(kQueries[state.range(0)]);
    std::string text;
    std::vector<size_t> ends;
    for (const auto& row : sampleReplies()) {
        text += row.category;
        text += '\n';
        text += row.body;
        ends.push_back(text.size());
        text += '\0';
    }
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        size_t start = 0;
        for (size_t end : ends) {
            if (::memmem(text.data() + start, end - start, query.data(), query.size())) ++found;
            start = end + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_Memmem)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        replies::ReplySearch search;
        search.load(sampleReplies(), kTableKey);
        benchmark::DoNotOptimize(search.size());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace veskaro::bench
