#include "platform/PictureDib.h"

namespace veskaro::platform {

namespace {

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool pictureFitsOffer(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kPictureMaxSide || height > kPictureMaxSide)
        return false;
    const uint64_t bytes = uint64_t{width} * height * 4 + kDibHeaderBytes;
    return bytes <= kPictureMaxDibBytes;
}

std::string dibFromPremultipliedBgra(uint32_t width, uint32_t height, std::string_view pixels) {
    const size_t stride = size_t{width} * 4;  // already a multiple of 4, as DIB rows must be
    std::string dib;
    dib.reserve(kDibHeaderBytes + stride * height);
    putLittleEndian(dib, kDibHeaderBytes, 4);  // biSize
    putLittleEndian(dib, width, 4);            // biWidth
    putLittleEndian(dib, height, 4);           // biHeight > 0: bottom-up rows
    putLittleEndian(dib, 1, 2);                // biPlanes
    putLittleEndian(dib, 32, 2);               // biBitCount
    putLittleEndian(dib, 0, 4);                // biCompression = BI_RGB
    putLittleEndian(dib, static_cast<uint32_t>(stride * height), 4);  // biSizeImage
    dib.append(16, '\0');  // resolution, colours used and important: none
    for (uint32_t row = height; row-- > 0;) {
        const std::string_view line = pixels.substr(row * stride, stride);
        for (size_t at = 0; at + 4 <= line.size(); at += 4) {
            const auto alpha = static_cast<unsigned char>(line[at + 3]);
            for (size_t channel = 0; channel < 3; ++channel) {
                // Premultiplied over white: colour + (1 - alpha) * white.
                const unsigned value =
                    static_cast<unsigned char>(line[at + channel]) + (255u - alpha);
                dib.push_back(static_cast<char>(value > 255 ? 255 : value));
            }
            dib.push_back(static_cast<char>(0xFF));
        }
    }
    return dib;
}

}  // namespace veskaro::platform
