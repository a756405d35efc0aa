// Picture files through the Windows Imaging Component: the first frame converted to
// premultiplied BGRA, then laid out as the clipboard's DIB (PictureDib.h).
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <objbase.h>
#include <wincodec.h>

#include <memory>
#include <string>

#include "platform/File.h"
#include "platform/PathText.h"
#include "platform/PictureDib.h"
#include "platform/PictureFile.h"

namespace veskaro::platform {

namespace {

// COM for one call: apartment-threaded where the thread has none yet. A thread that
// already runs in the other mode keeps it; WIC works in either.
class ComForCall {
public:
    ComForCall() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComForCall() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComForCall(const ComForCall&) = delete;
    ComForCall& operator=(const ComForCall&) = delete;
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Releases the interface it holds.
template <class Interface>
class Held {
public:
    Held() = default;
    ~Held() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Interface** out() { return &pointer_; }
    void** outVoid() { return reinterpret_cast<void**>(&pointer_); }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }

private:
    Interface* pointer_ = nullptr;
};

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t kPngSignatureBytes = 8;

// The file's bytes when it starts as a PNG does, whatever its name; "" for other files.
// nullopt when it cannot be read, or is too large to offer.
std::optional<std::string> pngBytes(std::string_view path) {
    FileError error = FileError::None;
    std::unique_ptr<File> file = nativeFileSystem().openForReading(path, error);
    if (file == nullptr) return std::nullopt;
    const int64_t length = file->length();
    if (length < 0) return std::nullopt;
    char head[kPngSignatureBytes] = {};
    if (length < static_cast<int64_t>(kPngSignatureBytes) ||
        file->readAt(0, head, kPngSignatureBytes) != static_cast<int64_t>(kPngSignatureBytes) ||
        std::string_view(head, kPngSignatureBytes) != std::string_view(kPngSignature, 8)) {
        return std::string();
    }
    if (static_cast<uint64_t>(length) > kPictureMaxDibBytes) return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (file->readAt(0, bytes.data(), bytes.size()) != length) return std::nullopt;
    return bytes;
}

// The first frame's size and premultiplied BGRA pixels, rows top-down; nullopt when the
// file cannot be decoded or is larger than an offer takes (asked before any pixel is).
std::optional<ClipboardPicture> decode(const std::wstring& path) {
    Held<IWICImagingFactory> factory;
    // The first factory: the one every Windows since 7 has.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.outVoid())))
        return std::nullopt;
    Held<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out())))
        return std::nullopt;
    Held<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return std::nullopt;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || !pictureFitsOffer(width, height))
        return std::nullopt;
    Held<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    const UINT stride = width * 4;
    std::string pixels(size_t{stride} * height, '\0');
    if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()),
                                     reinterpret_cast<BYTE*>(pixels.data()))))
        return std::nullopt;
    ClipboardPicture picture;
    picture.width = width;
    picture.height = height;
    picture.dib = dibFromPremultipliedBgra(width, height, pixels);
    return picture;
}

}  // namespace

std::optional<ClipboardPicture> loadPictureFile(std::string_view path) {
    const std::optional<std::u16string> units = utf16FromPathText(path);
    if (!units) return std::nullopt;
    const std::wstring widePath(units->begin(), units->end());
    ComForCall com;
    if (!com.usable()) return std::nullopt;
    std::optional<ClipboardPicture> picture = decode(widePath);
    if (!picture) return std::nullopt;
    std::optional<std::string> png = pngBytes(path);
    if (!png) return std::nullopt;
    picture->png = std::move(*png);
    return picture;
}

}  // namespace veskaro::platform
