// Picture files decoded by the Windows Imaging Component under Wine: PNG, BMP, GIF and
// JPEG as the clipboard's DIB, and files that must not be offered.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/PathText.h"
#include "platform/PictureFile.h"
#include "tests/platform/PictureFixtures.h"
#include "tests/support/TempDir.h"

namespace veskaro::platform {
namespace {

template <size_t N>
std::string bytesOf(const unsigned char (&data)[N]) {
    return std::string(reinterpret_cast<const char*>(data), N);
}

void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A BMP file: its headers, a palette of 0xRRGGBB colours, and the pixel data as given.
std::string bmpFile(uint32_t width, uint32_t height, uint16_t bitCount, uint32_t compression,
                    const std::vector<uint32_t>& palette, const std::string& data) {
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
    std::string file = "BM";
    putLe(file, offset + static_cast<uint32_t>(data.size()), 4);
    putLe(file, 0, 4);
    putLe(file, offset, 4);
    putLe(file, 40, 4);
    putLe(file, width, 4);
    putLe(file, height, 4);
    putLe(file, 1, 2);
    putLe(file, bitCount, 2);
    putLe(file, compression, 4);
    putLe(file, static_cast<uint32_t>(data.size()), 4);
    putLe(file, 2835, 4);  // 72 DPI
    putLe(file, 2835, 4);
    putLe(file, static_cast<uint32_t>(palette.size()), 4);
    putLe(file, 0, 4);
    for (uint32_t colour : palette) putLe(file, colour, 4);  // B, G, R, 0
    return file + data;
}

// 3x2, 24 bits, bottom-up: red, green, blue / white, black, 102040.
std::string bmp3x2() {
    const uint32_t rows[2][3] = {{0xFFFFFF, 0x000000, 0x102040}, {0xFF0000, 0x00FF00, 0x0000FF}};
    std::string data;
    for (const auto& row : rows) {
        for (uint32_t colour : row) putLe(data, colour, 3);
        data.append(3, '\0');  // rows padded to 4 bytes
    }
    return bmpFile(3, 2, 24, BI_RGB, {}, data);
}

// An 8-bit run-length BMP of any size in a few bytes: its bottom row two red pixels and
// then 102040, the rows above left out.
std::string rleBmp(uint32_t width, uint32_t height) {
    std::string data("\x02\x01", 2);  // two pixels of colour 1
    for (uint32_t left = width - 2; left > 0;) {
        const uint32_t run = left < 255 ? left : 255;
        data += {static_cast<char>(run), '\0'};  // colour 0
        left -= run;
    }
    data.append("\x00\x00\x00\x01", 4);  // end of the row; end of the bitmap
    return bmpFile(width, height, 8, BI_RLE8, {0x102040, 0xFF0000}, data);
}

class Win32PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    test_support::TempDir dir{"veskaro-pictures"};
};

// The colour at (x, y) counted from the top left, as 0xRRGGBB; the DIB's rows are
// bottom-up, 4 bytes a pixel.
uint32_t colourAt(const ClipboardPicture& picture, uint32_t x, uint32_t y) {
    const size_t at = 40 + ((picture.height - 1 - y) * size_t{picture.width} + x) * 4;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(picture.dib[at + i]); };
    return uint32_t{byte(2)} << 16 | uint32_t{byte(1)} << 8 | byte(0);
}

bool allOpaque(const ClipboardPicture& picture) {
    for (size_t at = 40 + 3; at < picture.dib.size(); at += 4) {
        if (static_cast<unsigned char>(picture.dib[at]) != 0xFF) return false;
    }
    return true;
}

bool closeTo(uint32_t got, uint32_t want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(got >> shift & 0xFF),
                  b = static_cast<int>(want >> shift & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

std::string hexColour(uint32_t colour) {
    char text[8];
    snprintf(text, sizeof text, "%06X", colour);
    return text;
}

struct Pixel {
    uint32_t x, y, colour;
};

TEST_F(Win32PictureFileTest, Load_DecodesEachKindToAnOpaqueBottomUpDib) {
    const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, navy = 0x102040;
    struct Case {
        std::string name, bytes;
        uint32_t width, height;
        bool keepsPng;
        std::vector<Pixel> pixels;
        int tolerance;
    };
    const std::string png = bytesOf(fixtures::kPng3x2);
    const std::string jpeg = bytesOf(fixtures::kJpeg4x3Solid);
    const std::vector<Pixel> opaque3x2 = {{0, 0, red},      {1, 0, green}, {2, 0, blue},
                                          {0, 1, 0xFFFFFF}, {1, 1, 0},     {2, 1, navy}};
    const Case cases[] = {
        // transparent over white; half-transparent red as pink
        {"reply.png",
         png,
         3,
         2,
         true,
         {{0, 0, red},
          {1, 0, green},
          {2, 0, blue},
          {0, 1, 0xFFFFFF},
          {1, 1, 0xFF7F7F},
          {2, 1, navy}},
         1},
        {"reply.bmp", bmp3x2(), 3, 2, false, opaque3x2, 0},
        {"two-frames.gif", bytesOf(fixtures::kGif3x2TwoFrames), 3, 2, false, opaque3x2, 0},
        {"solid.jpg", jpeg, 4, 3, false, {{0, 0, 0xC86432}, {3, 2, 0xC86432}}, 8},
        // a PNG is told by its first bytes, not by its name
        {"png-named.jpg", png, 3, 2, true, {{2, 1, navy}}, 1},
        {"jpeg-named.png", jpeg, 4, 3, false, {{1, 1, 0xC86432}}, 8},
        // as wide as an offer takes
        {"wide.bmp",
         rleBmp(16384, 1),
         16384,
         1,
         false,
         {{0, 0, red}, {1, 0, red}, {2, 0, navy}, {16383, 0, navy}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ClipboardPicture> picture = loadPictureFile(write(c.name, c.bytes));
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        ASSERT_EQ(picture->dib.size(), 40 + size_t{c.width} * c.height * 4);
        EXPECT_EQ(picture->dib.substr(0, 4), std::string("\x28\0\0\0", 4));
        EXPECT_TRUE(allOpaque(*picture));
        EXPECT_EQ(picture->png, c.keepsPng ? c.bytes : std::string());
        for (const Pixel& p : c.pixels) {
            const uint32_t got = colourAt(*picture, p.x, p.y);
            EXPECT_TRUE(closeTo(got, p.colour, c.tolerance))
                << "at " << p.x << "," << p.y << ": " << hexColour(got) << ", want "
                << hexColour(p.colour);
        }
    }
}

TEST_F(Win32PictureFileTest, Load_RefusesFilesThatAreNoPictureOrTooLargeToOffer) {
    const std::string png = bytesOf(fixtures::kPng3x2);
    struct Case {
        std::string name, bytes;
    };
    const Case cases[] = {
        {"truncated.png", png.substr(0, 40)},  // cut inside its pixel data
        {"text.png", "not a picture\r\n"},
        {"empty.png", ""},
        {"claims-100000-square.png", bytesOf(fixtures::kPngClaiming100000Square)},
        {"claims-100000-square.bmp", rleBmp(100000, 100000)},
        {"too-wide.bmp", rleBmp(16385, 1)},
        {"too-many-bytes.bmp", rleBmp(4097, 4096)},  // sides allowed, the DIB over 64 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadPictureFile(write(c.name, c.bytes)), std::nullopt);
    }
    EXPECT_EQ(loadPictureFile(dir.file("missing.png")), std::nullopt);
}

// A file whose name CP936 cannot hold (a Korean name), given as path text.
TEST_F(Win32PictureFileTest, Load_TakesAPathOutsideCp936) {
    const std::u16string name = u"\uC0AC\uC9C4.png";  // 사진.png
    const std::wstring widePath = std::wstring(dir.path().begin(), dir.path().end()) + L"/" +
                                  std::wstring(name.begin(), name.end());
    const std::string png = bytesOf(fixtures::kPng3x2);
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, png.size());

    const std::optional<std::string> pathText =
        pathTextFromUtf16(std::u16string(dir.path().begin(), dir.path().end()) + u"/" + name);
    ASSERT_TRUE(pathText.has_value());
    const std::optional<ClipboardPicture> picture = loadPictureFile(*pathText);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 3u);
    EXPECT_EQ(picture->png, png);
}

// A thread that runs COM in either mode already still loads, and keeps its COM.
TEST_F(Win32PictureFileTest, Load_WorksOnAThreadWhoseComIsAlreadyStarted) {
    const std::string path = write("reply.png", bytesOf(fixtures::kPng3x2));
    for (DWORD mode : {COINIT_MULTITHREADED, COINIT_APARTMENTTHREADED}) {
        SCOPED_TRACE(mode == COINIT_MULTITHREADED ? "multithreaded" : "apartment-threaded");
        bool loaded = false;
        HRESULT afterwards = E_FAIL;
        std::thread([&] {
            if (FAILED(CoInitializeEx(nullptr, mode))) return;
            loaded = loadPictureFile(path).has_value();
            afterwards = CoInitializeEx(nullptr, mode);  // S_FALSE: still started, same mode
            CoUninitialize();
            CoUninitialize();
        }).join();
        EXPECT_TRUE(loaded);
        EXPECT_EQ(afterwards, S_FALSE);
    }
}

}  // namespace
}  // namespace veskaro::platform
