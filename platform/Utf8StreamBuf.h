// A standard stream of a console tool that writes UTF-8: to a console as characters, so
// a Chinese console shows them whatever its code page, and to anything else (a file, a
// pipe) as the bytes. The platform supplies where they go (a TextSink); the choice and
// the cutting into whole characters are here, the same on every platform.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace veskaro::platform {

class TextSink {
public:
    virtual ~TextSink() = default;
    // Whether the stream is a console, which takes characters; asked once.
    virtual bool isConsole() const = 0;
    virtual bool writeCharacters(std::u16string_view units) = 0;
    virtual bool writeBytes(std::string_view bytes) = 0;
};

// Collects what is written and hands it on at each flush, and whenever kBufferBytes have
// piled up: as bytes, unchanged, when the sink is no console; else as UTF-16, whole
// characters only (a character cut by the flush waits for its other bytes, which a
// later flush brings), and each byte that is no UTF-8 as U+FFFD. The destructor flushes
// what is left.
class Utf8StreamBuf final : public std::streambuf {
public:
    static constexpr size_t kBufferBytes = 4096;

    explicit Utf8StreamBuf(TextSink& sink) : sink_(sink), console_(sink.isConsole()) {}
    ~Utf8StreamBuf() override;
    Utf8StreamBuf(const Utf8StreamBuf&) = delete;
    Utf8StreamBuf& operator=(const Utf8StreamBuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    // Hands on all that can go; with finish, also a cut character's bytes, as U+FFFD.
    bool pass(bool finish);

    TextSink& sink_;
    const bool console_;
    std::string pending_;
};

}  // namespace veskaro::platform
