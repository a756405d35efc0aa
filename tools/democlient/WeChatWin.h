// The C API of WeChatWin.dll, the demo client's memory module: WeChat.exe writes the open
// conversation through it, and a reader in another process finds the same texts at fixed
// offsets from the module's base (see main.cpp for the layout).
#pragma once

#ifdef WECHATWIN_BUILD
#define WECHATWIN_API __declspec(dllexport)
#else
#define WECHATWIN_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Makes (wxid, nickname) the open conversation: both buffers are zero-filled, then take
// the texts, cut to fit. A null text counts as empty.
WECHATWIN_API void DemoSetConversation(const wchar_t* wxid, const wchar_t* nickname);

// No open conversation: both buffers zero-filled.
WECHATWIN_API void DemoClearConversation(void);

// The texts as an outside reader finds them, by following the 32-bit pointers from the
// module base; never null.
WECHATWIN_API const wchar_t* DemoOpenWxid(void);
WECHATWIN_API const wchar_t* DemoOpenNickname(void);

#ifdef __cplusplus
}
#endif
