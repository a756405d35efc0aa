// The replies the fill measurements list, natively and under Wine: five categories and
// bodies of about 60 CP936 bytes, numbered so that each is distinct.
#pragma once

#include <cstdint>
#include <string>

namespace veskaro::bench {

inline std::string replyCategory(int32_t i) {
    static const char* const categories[] = {"\xb3\xa3\xd3\xc3\xce\xca\xba\xf2" /* 常用问候 */,
                                             "\xca\xdb\xba\xf3\xb7\xfe\xce\xf1" /* 售后服务 */,
                                             "\xbc\xdb\xb8\xf1\xcb\xb5\xc3\xf7" /* 价格说明 */,
                                             "\xce\xef\xc1\xf7\xb7\xa2\xbb\xf5" /* 物流发货 */,
                                             "\xbb\xee\xb6\xaf\xd3\xc5\xbb\xdd" /* 活动优惠 */};
    return categories[i % 5];
}

inline std::string replyBody(int32_t i) {
    return std::string(
               "\xc4\xfa\xba\xc3\xa3\xac\xb8\xd0\xd0\xbb\xc4\xfa\xb5\xc4\xd7\xc9\xd1\xaf\xa3\xa1"
               "\xc9\xcc\xc6\xb7"
               "\xbe\xf9\xce\xaa\xd5\xfd\xc6\xb7\xa3\xac\xd6\xa7\xb3\xd6\xc6\xdf\xcc\xec\xce\xde"
               "\xc0\xed"
               "\xd3\xc9\xcd\xcb\xbb\xbb\xbb\xf5\xa1\xa3" /* 您好，感谢您的咨询！商品均为正品，支持七天无理由退换货。 */) +
           "#" + std::to_string(i);
}

}  // namespace veskaro::bench
