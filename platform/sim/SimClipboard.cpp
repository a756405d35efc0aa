#include "platform/sim/SimClipboard.h"

#include "platform/Cp936.h"

namespace veskaro::platform {

namespace {

// The system makes these from the Unicode text; a save leaves them out.
bool madeBySystem(uint32_t format) {
    return format == kClipboardText || format == kClipboardOemText || format == kClipboardLocale;
}

std::string utf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

}  // namespace

bool SimClipboard::open() {
    if (failingOpens_ == 0) return true;
    --failingOpens_;
    return false;
}

void SimClipboard::note(std::string entry) {
    if (log_) log_->addToLog(std::move(entry));
}

std::optional<ClipboardContents> SimClipboard::save() {
    std::unique_lock lock(mutex_);
    if (!open()) return std::nullopt;
    ClipboardContents kept;
    for (const auto& item : contents_) {
        if (!madeBySystem(item.format)) kept.push_back(item);
    }
    lock.unlock();
    note("clipboard save");
    return kept;
}

bool SimClipboard::offerText(std::u16string_view text) {
    std::unique_lock lock(mutex_);
    if (!open()) return false;
    offerReader_.reset();
    if (failingPuts_ > 0) {
        --failingPuts_;
        contents_.clear();  // emptied by the offer, then the text refused
        offerHeld_ = true;
        ++sequence_;
        return false;
    }
    contents_ = {{kClipboardUnicodeText, utf16Bytes(text)}};
    lastPutHidden_ = true;
    offerHeld_ = true;
    ++sequence_;
    lock.unlock();
    note("clipboard offer " + cp936FromUtf16(text));
    return true;
}

bool SimClipboard::offerPicture(const ClipboardPicture& picture) {
    std::unique_lock lock(mutex_);
    if (!open()) return false;
    offerReader_.reset();
    if (failingPuts_ > 0) {
        --failingPuts_;
        contents_.clear();
        offerHeld_ = true;
        ++sequence_;
        return false;
    }
    contents_ = {{kClipboardDib, picture.dib}};
    if (!picture.png.empty()) contents_.push_back({kPngFormat, picture.png});
    offeredPicture_ = picture;
    lastPutHidden_ = true;
    offerHeld_ = true;
    ++sequence_;
    lock.unlock();
    note("clipboard offer picture " + std::to_string(picture.width) + "x" +
         std::to_string(picture.height));
    return true;
}

std::optional<ProcessId> SimClipboard::offerReader() {
    std::lock_guard lock(mutex_);
    return offerReader_;
}

bool SimClipboard::holdsOffer() {
    std::lock_guard lock(mutex_);
    return offerHeld_;
}

bool SimClipboard::noteRead(ProcessId reader) {
    std::unique_lock lock(mutex_);
    const bool first = offerHeld_ && !offerReader_;
    if (first && failingRenders_ > 0) {
        --failingRenders_;
        return false;
    }
    if (first) offerReader_ = reader;
    lock.unlock();
    if (first) note("clipboard read");
    return true;
}

std::optional<std::u16string> SimClipboard::readUnits(ProcessId reader) {
    if (!noteRead(reader)) return std::nullopt;
    return units();
}

std::optional<ClipboardPicture> SimClipboard::readPicture(ProcessId reader) {
    if (!noteRead(reader)) return std::nullopt;
    std::lock_guard lock(mutex_);
    std::optional<ClipboardPicture> read;
    for (const auto& item : contents_) {
        if (item.format == kClipboardDib) {
            read = offeredPicture_;
            read->dib = item.bytes;
            read->png.clear();
        }
    }
    if (!read) return std::nullopt;
    for (const auto& item : contents_) {
        if (item.format == kPngFormat) read->png = item.bytes;
    }
    return read;
}

std::optional<std::string> SimClipboard::readText(ProcessId reader) {
    const std::optional<std::u16string> read = readUnits(reader);
    if (!read) return std::nullopt;
    return cp936FromUtf16(*read);
}

uint32_t SimClipboard::sequenceNumber() {
    std::lock_guard lock(mutex_);
    return sequence_;
}

bool SimClipboard::restore(const ClipboardContents& contents) {
    std::unique_lock lock(mutex_);
    if (!open()) return false;
    contents_ = contents;
    lastPutHidden_ = false;
    offerHeld_ = false;
    ++sequence_;
    lock.unlock();
    note("clipboard restore");
    return true;
}

void SimClipboard::copy(ClipboardContents contents) {
    std::lock_guard lock(mutex_);
    contents_ = std::move(contents);
    lastPutHidden_ = false;
    offerHeld_ = false;
    ++sequence_;
}

ClipboardContents SimClipboard::contents() const {
    std::lock_guard lock(mutex_);
    return contents_;
}

std::optional<std::u16string> SimClipboard::units() const {
    std::lock_guard lock(mutex_);
    for (const auto& item : contents_) {
        if (item.format != kClipboardUnicodeText) continue;
        std::u16string units;
        for (size_t i = 0; i + 1 < item.bytes.size(); i += 2) {
            auto u = static_cast<char16_t>(static_cast<unsigned char>(item.bytes[i]) |
                                           static_cast<unsigned char>(item.bytes[i + 1]) << 8);
            if (u == 0) break;
            units.push_back(u);
        }
        return units;
    }
    return std::nullopt;
}

std::optional<std::string> SimClipboard::text() const {
    const std::optional<std::u16string> all = units();
    if (!all) return std::nullopt;
    return cp936FromUtf16(*all);
}

bool SimClipboard::lastPutHidden() const {
    std::lock_guard lock(mutex_);
    return lastPutHidden_;
}

void SimClipboard::failPuts(int n) {
    std::lock_guard lock(mutex_);
    failingPuts_ = n;
}

void SimClipboard::failRenders(int n) {
    std::lock_guard lock(mutex_);
    failingRenders_ = n;
}

void SimClipboard::failOpens(int n) {
    std::lock_guard lock(mutex_);
    failingOpens_ = n;
}

}  // namespace veskaro::platform
