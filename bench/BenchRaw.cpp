// Raw-file yardsticks: plain POSIX calls on the layer's own files. Offsets come from
// the layer's description of the table; nothing here is used by the product.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "platform/File.h"

namespace veskaro::bench {

Layout layoutOf(const std::string& tablePath) {
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (reg.open(tablePath, "raw") != 1) die("open " + tablePath + ": " + failureText());
    auto info = reg.describe();
    if (!info) die("describe " + tablePath + ": " + failureText());
    Layout layout;
    layout.recordSize = uint32_t(info->recordSize);
    layout.dataStart = 116 + 72 * uint64_t(info->fields.size());
    for (const auto& f : info->fields) {
        layout.offsets.push_back(uint32_t(f.offset));
        layout.widths.push_back(uint32_t(f.width));
    }
    return layout;
}

RawFile::RawFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) die("open " + path + ": " + std::strerror(errno));
}

RawFile::~RawFile() { ::close(fd_); }

namespace {

void setLock(int fd, short type, uint64_t offset) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = off_t(offset);
    range.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) die(std::string("fcntl: ") + std::strerror(errno));
}

}  // namespace

void RawFile::lockByte(uint64_t offset) { setLock(fd_, F_WRLCK, offset); }
void RawFile::unlockByte(uint64_t offset) { setLock(fd_, F_UNLCK, offset); }

void RawFile::readExact(uint64_t offset, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd_, bytes + done, size - done, off_t(offset + done));
        if (got <= 0) die("pread: short read");
        done += size_t(got);
    }
}

void RawFile::writeExact(uint64_t offset, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t put = ::pwrite(fd_, bytes + done, size - done, off_t(offset + done));
        if (put <= 0) die(std::string("pwrite: ") + std::strerror(errno));
        done += size_t(put);
    }
}

int32_t loadI32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void storeI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

bool textFieldEquals(const uint8_t* field, uint32_t width, const std::string& key) {
    if (key.size() > width || std::memcmp(field, key.data(), key.size()) != 0) return false;
    return key.size() == width || field[key.size()] == 0;
}

std::string readChain(RawFile& memo, int32_t first, bool withLocks) {
    std::string out;
    uint8_t block[kBlockSize];
    for (int32_t b = first; b > 0;) {
        const uint64_t at = uint64_t(b) * kBlockSize;
        if (withLocks) memo.lockByte(at);
        memo.readExact(at, block, kBlockSize);
        if (withLocks) memo.unlockByte(at);
        out.append(reinterpret_cast<const char*>(block + 12), size_t(loadI32(block + 8)));
        b = loadI32(block + 4);
    }
    return out;
}

std::string chainFromImage(const std::vector<uint8_t>& image, int32_t first) {
    std::string out;
    for (int32_t b = first; b > 0;) {
        const uint8_t* block = image.data() + uint64_t(b) * kBlockSize;
        out.append(reinterpret_cast<const char*>(block + 12), size_t(loadI32(block + 8)));
        b = loadI32(block + 4);
    }
    return out;
}

}  // namespace veskaro::bench

namespace veskaro::bench {

benchmark::internal::Benchmark* addBench(const std::string& name, void (*fn)(benchmark::State&),
                                         int64_t arg) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond);
    if (arg >= 0) b->Arg(arg);
    return b;
}

}  // namespace veskaro::bench
