// WeChatWin.dll: keeps the open conversation's WXID and nickname where a reader that
// knows only the module base finds them. The module is linked at a fixed base below
// 4 GB without ASLR, and every node and buffer lies in its own image, so each pointer
// fits the 32-bit slots in the 64-bit build too.
#include "WeChatWin.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr uintptr_t kWxidSlot = 0x178CA34;       // [base + this] -> WXID text
constexpr uintptr_t kNicknameChain = 0x1789D54;  // [[[[[base + this]+0]+0x110]+0]+0x58]+0x3DC
constexpr size_t kWxidUnits = 64;
constexpr size_t kNicknameUnits = 128;

// The image has to reach past both slots. A zero-initialised array costs address space
// only, not file size; the slots are found inside it from the base at load time.
constexpr size_t kSpanBytes = 0x1800000;
alignas(16) unsigned char g_span[kSpanBytes];

// The chain's nodes, each just big enough for the field the next step reads.
alignas(16) unsigned char g_node1[4];                                         // +0     -> node2
alignas(16) unsigned char g_node2[0x110 + 4];                                 // +0x110 -> node3
alignas(16) unsigned char g_node3[4];                                         // +0     -> node4
alignas(16) unsigned char g_node4[0x58 + 4];                                  // +0x58  -> node5
alignas(16) unsigned char g_node5[0x3DC + kNicknameUnits * sizeof(wchar_t)];  // text at +0x3DC
alignas(16) wchar_t g_wxid[kWxidUnits];

bool g_ready = false;
unsigned char* g_base = nullptr;  // the module's load address, from DllMain

unsigned char* base() { return g_base; }

uint32_t read32(const unsigned char* at) {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

const unsigned char* follow(const unsigned char* at) {
    return reinterpret_cast<const unsigned char*>(uintptr_t(read32(at)));
}

bool below4G(const void* p, size_t size) { return uint64_t(uintptr_t(p)) + size <= 0x100000000ull; }

bool inSpan(const unsigned char* p, size_t size) {
    return p >= g_span && p + size <= g_span + kSpanBytes;
}

// A pointer stored the way the reader takes it: 32 bits, little-endian.
void link(unsigned char* at, const void* target) {
    uint32_t v = uint32_t(uintptr_t(target));
    std::memcpy(at, &v, sizeof v);
}

wchar_t* nicknameBuffer() { return reinterpret_cast<wchar_t*>(g_node5 + 0x3DC); }

void put(wchar_t* buffer, size_t units, const wchar_t* text) {
    std::memset(buffer, 0, units * sizeof(wchar_t));
    if (!g_ready || !text) return;
    size_t n = 0;
    while (n < units - 1 && text[n]) ++n;
    // A cut between the halves of a surrogate pair would leave half a character.
    if (n == units - 1 && text[n] && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
    std::memcpy(buffer, text, n * sizeof(wchar_t));
}

// Sets the two slots and the chain once; false if the image does not hold them, which
// fails the module's load rather than leave a reader with wrong addresses.
bool layOut() {
    unsigned char* wxidSlot = base() + kWxidSlot;
    unsigned char* chainSlot = base() + kNicknameChain;
    if (!inSpan(wxidSlot, 4) || !inSpan(chainSlot, 4)) return false;
    if (!below4G(g_span + kSpanBytes, 0) || !below4G(g_wxid, sizeof g_wxid) ||
        !below4G(g_node5, sizeof g_node5))
        return false;
    link(wxidSlot, g_wxid);
    link(chainSlot, g_node1);
    link(g_node1, g_node2);
    link(g_node2 + 0x110, g_node3);
    link(g_node3, g_node4);
    link(g_node4 + 0x58, g_node5);
    g_ready = true;
    return true;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_base = reinterpret_cast<unsigned char*>(self);
        return layOut() ? TRUE : FALSE;
    }
    return TRUE;
}

extern "C" {

void DemoSetConversation(const wchar_t* wxid, const wchar_t* nickname) {
    put(g_wxid, kWxidUnits, wxid);
    put(nicknameBuffer(), kNicknameUnits, nickname);
}

void DemoClearConversation(void) { DemoSetConversation(nullptr, nullptr); }

const wchar_t* DemoOpenWxid(void) {
    if (!g_ready) return L"";
    return reinterpret_cast<const wchar_t*>(follow(base() + kWxidSlot));
}

const wchar_t* DemoOpenNickname(void) {
    if (!g_ready) return L"";
    const unsigned char* p = follow(base() + kNicknameChain);
    p = follow(p);
    p = follow(p + 0x110);
    p = follow(p);
    p = follow(p + 0x58);
    return reinterpret_cast<const wchar_t*>(p + 0x3DC);
}

}  // extern "C"
