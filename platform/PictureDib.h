// The device-independent bitmap a picture is offered as (CF_DIB): a BITMAPINFOHEADER and
// then 32-bit pixels, rows bottom-up, opaque. Portable, so the layout is tested natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veskaro::platform {

// The largest picture offered: a damaged or hostile file must not take the memory.
inline constexpr uint32_t kPictureMaxSide = 16384;
inline constexpr size_t kPictureMaxDibBytes = size_t{64} << 20;
inline constexpr size_t kDibHeaderBytes = 40;  // sizeof(BITMAPINFOHEADER)

// Whether a picture of this size is offered: neither side 0 nor over kPictureMaxSide, and
// its DIB within kPictureMaxDibBytes.
bool pictureFitsOffer(uint32_t width, uint32_t height);

// The DIB of a picture that fits, from its pixels as premultiplied BGRA, rows top-down
// (width * height * 4 bytes). Each pixel is laid over white and made opaque: readers
// that ignore the alpha byte of a 32-bit BI_RGB DIB would show transparent parts black.
std::string dibFromPremultipliedBgra(uint32_t width, uint32_t height, std::string_view pixels);

}  // namespace veskaro::platform
