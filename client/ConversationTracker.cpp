#include "client/ConversationTracker.h"

#include "client/ClientLayout.h"
#include "client/VersionLabel.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::client {

namespace {

namespace names = ui::names;
using ui::Property;

constexpr const char* kLoading = "\xbc\xd3\xd4\xd8\xd6\xd0..." /* 加载中... */;
constexpr const char* kNoteUnsaved =
    "\xa3\xa8\xb1\xb8\xd7\xa2\xce\xb4\xb1\xa3\xb4\xe6\xa3\xa9" /* （备注未保存） */;

}  // namespace

void ConversationTracker::resolveProbe() { resolveFor(reader_.findProcessId(layout::kExecutable)); }

// With another client build the offsets lead into unrelated memory, whose bytes would
// show as a contact and key its note: such a client is not read at all.
void ConversationTracker::resolveFor(platform::ProcessId process) {
    const platform::WindowHandle window = probe_.clientWindow;
    probe_ = ClientProbe{};
    probe_.processId = process;
    probe_.clientWindow = window;
    if (process == 0) return;  // no client: 标签2 keeps what it says
    probe_.version = reader_.findModuleVersion(process, layout::kModule);
    probe_.layoutApplies = probe_.version == layout::kModuleVersion;
    showVersion();
    if (!probe_.layoutApplies) return;
    const uint32_t base = reader_.findModuleHandle(probe_.processId, layout::kModule);
    auto offset = [](const char* hex) {
        return static_cast<uint32_t>(RemoteReader::parseHexText(hex));
    };
    auto read = [this](uint32_t address) {
        return static_cast<uint32_t>(reader_.readInt32(probe_.processId, address));
    };
    // Addresses are the client's 32 bits: every sum wraps.
    probe_.wxidAddress = read(base + offset(layout::kWxidPointer));
    uint32_t p = read(base + offset(layout::kNicknameFirst));
    for (const char* step : layout::kNicknameChain) p = read(p + offset(step));
    probe_.nicknameAddress = p + offset(layout::kNicknameLast);
}

void ConversationTracker::showVersion() {
    if (probe_.layoutApplies) {
        showSupportedVersion(layer_, followed_);
    } else {
        showUnsupportedVersion(layer_, probe_.version, followed_);
    }
}

// Written only when it changes: a steady tick writes nothing.
void ConversationTracker::showFollowedClient() {
    const size_t count = client_.windows().size();
    const bool changed = count != placeCount_ || probe_.clientWindow != placeFollowed_;
    if (!changed && ++ticksSincePlace_ < kPlaceEveryTicks) return;
    ticksSincePlace_ = 0;
    placeCount_ = count;
    placeFollowed_ = probe_.clientWindow;
    const std::string followed =
        count > 1 ? followedClientText(client_.placeOfFollowed(), int(count)) : std::string();
    if (followed == followed_) return;
    followed_ = followed;
    // With no client resolved 标签2 keeps what it says.
    if (probe_.processId != 0) showVersion();
}

void ConversationTracker::tick() {
    probe_.clientWindow = client_.find();
    dock_.follow(probe_.clientWindow);
    followWindowProcess();
    showFollowedClient();

    const std::string id = probe_.layoutApplies ? readOpenConversationId() : std::string();
    if (layer_.text(names::kMainWindow, names::kWxidLabel, Property::Caption) == id) {
        endHeld();  // the client shows the held contact again
        if (notes_.sameContact) notes_.sameContact();
        return;
    }
    // A note typed for the contact shown and not yet saved keeps that contact.
    switch (notes_.beforeChange ? notes_.beforeChange() : BeforeChange::Change) {
        case BeforeChange::Change:
            showContact(id);
            return;
        case BeforeChange::Wait:
            return;
        case BeforeChange::Hold:
            showHeld();
            return;
    }
}

// A window of another process is a client restarted or started later. A version that
// could not be read is asked again: the module may still have been loading.
// When the window found before is gone, the client has quit or logged out: its process
// id may go to another process, which must not be read as the client. Nothing is read
// until a window is found again, whose process is then resolved and checked anew.
void ConversationTracker::followWindowProcess() {
    if (probe_.clientWindow == 0) {
        if (probe_.windowSeen) resolveFor(0);
        return;
    }
    const platform::ProcessId owner = client_.process(probe_.clientWindow);
    if (owner == 0) return;
    if (owner != probe_.processId || !probe_.version) resolveFor(owner);
    probe_.windowSeen = true;
}

std::u16string ConversationTracker::nicknameNow() {
    if (!probe_.layoutApplies || readOpenConversationId().empty()) return {};
    const ByteBuffer raw =
        reader_.readBytes(probe_.processId, probe_.nicknameAddress, layout::kNicknameBytes);
    std::u16string units;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto unit = static_cast<char16_t>(raw[i] | raw[i + 1] << 8);
        if (unit == 0) break;
        units.push_back(unit);
    }
    return units;
}

ClientConversation ConversationTracker::conversationNow() {
    ClientConversation now;
    now.window = client_.find();
    if (now.window == 0) return now;
    now.process = client_.process(now.window);
    // Another process than the one resolved has its conversation elsewhere: unread.
    if (now.process != 0 && now.process == probe_.processId && probe_.layoutApplies)
        now.wxid = readOpenConversationId();
    return now;
}

// The id is ASCII stored as UTF-16LE and ended by a zero unit. The first 00 00 starts
// at the high byte of its last character; cutting there and dropping every zero byte
// leaves one byte per character. An id that fills the 42 bytes without an end reads
// as the empty id.
std::string ConversationTracker::readOpenConversationId() {
    const ByteBuffer raw =
        reader_.readBytes(probe_.processId, probe_.wxidAddress, layout::kWxidBytes);
    const int32_t end = RemoteReader::findBytes(raw, ByteBuffer{0, 0});
    const ByteBuffer cut = RemoteReader::leftBytes(raw, end - 1);
    return RemoteReader::bytesToText(RemoteReader::removeZeroBytes(cut));
}

void ConversationTracker::showContact(const std::string& id) {
    endHeld();
    layer_.set(names::kMainWindow, names::kWxidLabel, Property::Caption, id);
    const std::string nickname =
        probe_.layoutApplies
            ? RemoteReader::utf16LeToCp936(reader_.readBytes(
                  probe_.processId, probe_.nicknameAddress, layout::kNicknameBytes))
            : std::string();
    layer_.set(names::kMainWindow, names::kNicknameLabel, Property::Caption, nickname);
    layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string());
    layer_.set(names::kMainWindow, names::kNoteBox, Property::Disabled, true);
    layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, std::string(kLoading));
    if (notes_.startLoad) notes_.startLoad();
}

// Written once when the hold begins: a steady tick writes nothing.
void ConversationTracker::showHeld() {
    if (heldNickname_) return;
    heldNickname_ = layer_.text(names::kMainWindow, names::kNicknameLabel, Property::Caption);
    layer_.set(names::kMainWindow, names::kNicknameLabel, Property::Caption,
               *heldNickname_ + kNoteUnsaved);
    layer_.set(names::kMainWindow, names::kNicknameLabel, Property::TextColor,
               ui::colorValue(ui::kRed));
}

void ConversationTracker::endHeld() {
    if (!heldNickname_) return;
    layer_.set(names::kMainWindow, names::kNicknameLabel, Property::Caption, *heldNickname_);
    heldNickname_.reset();
    const ui::WindowForm form = ui::mainWindowForm();
    if (const ui::ControlForm* label = form.control(names::kNicknameLabel)) {
        layer_.set(names::kMainWindow, names::kNicknameLabel, Property::TextColor,
                   ui::colorValue(label->textColor));
    }
}

}  // namespace veskaro::client
