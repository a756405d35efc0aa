// The DIB a picture is offered as: its header, its rows bottom-up, laid over white; and
// the sizes an offer takes.
#include <gtest/gtest.h>

#include <string>

#include "platform/PictureDib.h"

namespace veskaro::platform {
namespace {

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

uint16_t le16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(PictureDibTest, PictureFitsOffer_TakesBothSidesUpTo16384AndTheDibUpTo64MB) {
    struct Case {
        uint32_t width, height;
        bool fits;
    };
    const Case cases[] = {
        {1, 1, true},
        {0, 5, false},
        {5, 0, false},
        {16384, 1, true},
        {16385, 1, false},
        {1, 16385, false},
        {4096, 4095, true},    // 64 MB less one row, with its header
        {4096, 4096, false},   // 64 MB of pixels and the header beyond it
        {16384, 1024, false},  // the same bytes, long and flat
        {100000, 100000, false},
        {0xFFFFFFFF, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureFitsOffer(c.width, c.height), c.fits) << c.width << "x" << c.height;
    }
}

TEST(PictureDibTest, Dib_HasABitmapInfoHeaderFor32BitBottomUpRgbRows) {
    const std::string pixels(3 * 2 * 4, '\xFF');
    const std::string dib = dibFromPremultipliedBgra(3, 2, pixels);
    ASSERT_EQ(dib.size(), 40u + 24u);
    EXPECT_EQ(le32(dib, 0), 40u);   // biSize
    EXPECT_EQ(le32(dib, 4), 3u);    // biWidth
    EXPECT_EQ(le32(dib, 8), 2u);    // biHeight, positive: bottom-up
    EXPECT_EQ(le16(dib, 12), 1u);   // biPlanes
    EXPECT_EQ(le16(dib, 14), 32u);  // biBitCount
    EXPECT_EQ(le32(dib, 16), 0u);   // BI_RGB
    EXPECT_EQ(le32(dib, 20), 24u);  // biSizeImage
    EXPECT_EQ(dib.substr(24, 16), std::string(16, '\0'));
}

// Pixels premultiplied BGRA, top-down; the DIB holds the bottom row first, each pixel
// laid over white and opaque.
TEST(PictureDibTest, Dib_PutsTheBottomRowFirstAndLaysEachPixelOverWhite) {
    const unsigned char topDown[] = {
        0x10, 0x20, 0x30, 0xFF, /**/ 0x00, 0x00, 0x00, 0x00,  // opaque; fully transparent
        0x40, 0x00, 0x00, 0x80, /**/ 0x01, 0x02, 0x03, 0xFF,  // half-transparent blue; opaque
    };
    const std::string dib = dibFromPremultipliedBgra(
        2, 2, std::string_view(reinterpret_cast<const char*>(topDown), sizeof topDown));
    const unsigned char want[] = {
        0xBF, 0x7F, 0x7F, 0xFF, /**/ 0x01, 0x02, 0x03, 0xFF,  // bottom row first
        0x10, 0x20, 0x30, 0xFF, /**/ 0xFF, 0xFF, 0xFF, 0xFF,
    };
    ASSERT_EQ(dib.size(), 40u + sizeof want);
    EXPECT_EQ(dib.substr(40), std::string(reinterpret_cast<const char*>(want), sizeof want));
}

}  // namespace
}  // namespace veskaro::platform
