// Where the chat client, version 2.9.5.41, keeps what the tracker reads. These values
// belong to that one client build; another build's memory lies elsewhere, so the
// tracker reads only a client whose module carries this file version.
#pragma once

#include <cstdint>

#include "platform/ProcessMemory.h"

namespace veskaro::client::layout {

inline constexpr const char* kExecutable = "WeChat.exe";  // any case of its ASCII letters
inline constexpr const char* kModule = "WeChatWin.dll";   // exactly
inline constexpr platform::FileVersion kModuleVersion{2, 9, 5, 41};
// Offset from the module base of the pointer to the open conversation's WXID.
inline constexpr const char* kWxidPointer = "178CA34";
// The nickname chain: the first offset from the module base, the offsets after each
// further read, and the last offset, added without a read.
inline constexpr const char* kNicknameFirst = "1789D54";
inline constexpr const char* kNicknameChain[] = {"0", "110", "0", "58"};
inline constexpr const char* kNicknameLast = "3DC";

inline constexpr const char* kWindowClass = "WeChatMainWndForPC";
inline constexpr const char* kWindowCaption = "\xce\xa2\xd0\xc5" /* 微信 */;

inline constexpr int32_t kWxidBytes = 42;      // a 20-character id and its end unit
inline constexpr int32_t kNicknameBytes = 64;  // 32 UTF-16 units

}  // namespace veskaro::client::layout
