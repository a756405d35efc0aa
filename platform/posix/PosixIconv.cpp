#include "platform/posix/PosixIconv.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace veskaro::platform {

namespace {

// iconv state must not be shared between threads: each thread keeps its own descriptors.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() {
        if (ok()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }

    // Converts as much of the input as it can into out. Returns 0, or the errno that
    // stopped it with in pointing at the offending byte.
    int run(const char*& in, size_t& inLeft, std::string& out) {
        while (inLeft > 0) {
            char buffer[4096];
            char* inPtr = const_cast<char*>(in);
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            int err = errno;
            in = inPtr;
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (result != static_cast<size_t>(-1)) continue;
            if (err == E2BIG) continue;  // buffer full; it holds output, so we progressed
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            return err;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

// This thread's converter between two encodings, opened on first use (opening one costs
// more than converting a field), in its initial state.
Converter& converterFor(const char* to, const char* from) {
    struct Entry {
        std::string to, from;
        std::unique_ptr<Converter> converter;
    };
    thread_local std::vector<Entry> opened;
    for (Entry& e : opened) {
        if (e.to == to && e.from == from) {
            e.converter->reset();
            return *e.converter;
        }
    }
    opened.push_back({to, from, std::make_unique<Converter>(to, from)});
    return *opened.back().converter;
}

}  // namespace

std::optional<std::string> convertExactly(const char* to, const char* from, std::string_view text) {
    Converter& converter = converterFor(to, from);
    if (!converter.ok()) return std::nullopt;
    std::string out;
    const char* in = text.data();
    size_t inLeft = text.size();
    if (converter.run(in, inLeft, out) != 0) return std::nullopt;
    return out;
}

std::string convertReplacing(const char* to, const char* from, std::string_view text,
                             std::string_view replacement) {
    Converter& converter = converterFor(to, from);
    std::string out;
    const char* in = text.data();
    size_t inLeft = text.size();
    while (inLeft > 0) {
        if (!converter.ok() || converter.run(in, inLeft, out) != 0) {
            out += replacement;
            ++in;
            --inLeft;
        }
    }
    return out;
}

}  // namespace veskaro::platform
