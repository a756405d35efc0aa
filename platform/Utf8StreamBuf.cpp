#include "platform/Utf8StreamBuf.h"

#include "platform/Utf8.h"

namespace veskaro::platform {

Utf8StreamBuf::~Utf8StreamBuf() { pass(true); }

Utf8StreamBuf::int_type Utf8StreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kBufferBytes && !pass(false)) return traits_type::eof();
    return c;
}

std::streamsize Utf8StreamBuf::xsputn(const char* data, std::streamsize count) {
    pending_.append(data, static_cast<size_t>(count));
    if (pending_.size() >= kBufferBytes && !pass(false)) return 0;
    return count;
}

int Utf8StreamBuf::sync() { return pass(false) ? 0 : -1; }

bool Utf8StreamBuf::pass(bool finish) {
    if (pending_.empty()) return true;
    if (!console_) {
        bool written = sink_.writeBytes(pending_);
        pending_.clear();
        return written;
    }
    const size_t ready = pending_.size() - (finish ? 0 : unfinishedUtf8Tail(pending_));
    if (ready == 0) return true;
    bool written =
        sink_.writeCharacters(utf16FromUtf8Replacing(std::string_view(pending_).substr(0, ready)));
    pending_.erase(0, ready);
    return written;
}

}  // namespace veskaro::platform
