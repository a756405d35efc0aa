// Synthetic keys, for real: SendInput, a posted key-down and the keyboard's state.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <vector>

#include "platform/KeyInput.h"

namespace veskaro::platform {

namespace {

class Win32KeyInput final : public KeyInput {
public:
    // One call, so no other input can come between the events.
    size_t injectKeys(std::span<const KeyEvent> events) override {
        std::vector<INPUT> inputs(events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = events[i].virtualKey;
            inputs[i].ki.wScan = 0;
            inputs[i].ki.dwFlags = events[i].down ? 0 : KEYEVENTF_KEYUP;
            inputs[i].ki.time = 0;
            inputs[i].ki.dwExtraInfo = 0;
        }
        if (inputs.empty()) return 0;
        return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }

    void postKeyDown(WindowHandle window, uint32_t virtualKey) override {
        PostMessageW(reinterpret_cast<HWND>(window), WM_KEYDOWN, virtualKey, 0);
    }

    bool keyHeld(uint8_t virtualKey) override {
        return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
    }
};

}  // namespace

KeyInput& systemKeyInput() {
    static Win32KeyInput instance;
    return instance;
}

}  // namespace veskaro::platform
