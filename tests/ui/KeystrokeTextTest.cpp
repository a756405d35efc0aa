#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/KeystrokeText.h"

namespace veskaro::ui {
namespace {

TEST(KeystrokeText, Parse_ModifiersAndOneKey) {
    const struct {
        const char* text;
        std::optional<Keystroke> key;
    } cases[] = {
        {"Ctrl+Alt+Space", Keystroke{keys::kSpace, kCtrl | kAlt}},
        {"Ctrl+Shift+F", Keystroke{'F', kCtrl | kShift}},
        {" control + shift + f ", Keystroke{'F', kCtrl | kShift}},
        {"ALT+9", Keystroke{'9', kAlt}},
        {"Win+F12", Keystroke{keys::kF1 + 11, kWin}},
        {"Ctrl+F24", Keystroke{keys::kF24, kCtrl}},
        {"Alt+Shift+Ctrl+Q", Keystroke{'Q', kCtrl | kAlt | kShift}},
        {"Shift+F", std::nullopt},  // would take a typed capital
        {"F", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"", std::nullopt},
        {"Ctrl+Ctrl+F", std::nullopt},
        {"Ctrl+F+G", std::nullopt},
        {"Ctrl+F25", std::nullopt},
        {"Ctrl+F0", std::nullopt},
        {"Ctrl+F01", std::nullopt},
        {"Ctrl+Enter", std::nullopt},
        {"Ctrl+Alt+空格", std::nullopt},
        {"Hyper+F", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseKeystroke(c.text), c.key) << c.text;
}

// The text is the view alone: what lies behind it in the buffer (no NUL there) is
// never read, so a key cut off after its last '+' names none.
TEST(KeystrokeText, Parse_ReadsTheViewAlone_NotTheBufferBehindIt) {
    const struct {
        const char* buffer;
        size_t length;
        std::optional<Keystroke> key;
    } cases[] = {
        {"Ctrl+F1", 5, std::nullopt},                // "Ctrl+"
        {"Alt+Shift+F9", 10, std::nullopt},          // "Alt+Shift+"
        {"Ctrl+F10", 6, Keystroke{'F', kCtrl}},      // "Ctrl+F"
        {"Win+F12", 6, Keystroke{keys::kF1, kWin}},  // "Win+F1"
        {"Ctrl+Alt+Space!", 14, Keystroke{keys::kSpace, kCtrl | kAlt}},
    };
    for (const auto& c : cases) {
        // Copied into a buffer of its own length, so that a read past the view is past
        // the buffer too.
        const std::vector<char> bytes(c.buffer, c.buffer + std::strlen(c.buffer));
        EXPECT_EQ(parseKeystroke(std::string_view(bytes.data(), c.length)), c.key) << c.buffer;
    }
}

TEST(KeystrokeText, Text_WritesModifiersInOneOrder_AndParsesBack) {
    const struct {
        Keystroke key;
        const char* text;
    } cases[] = {
        {{keys::kSpace, kCtrl | kAlt}, "Ctrl+Alt+Space"},
        {{'F', kShift | kCtrl}, "Ctrl+Shift+F"},
        {{'7', kWin | kAlt}, "Alt+Win+7"},
        {{keys::kF1 + 9, kCtrl}, "Ctrl+F10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keystrokeText(c.key), c.text);
        EXPECT_EQ(parseKeystroke(c.text), c.key) << c.text;
    }
}

}  // namespace
}  // namespace veskaro::ui
