#include <gtest/gtest.h>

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
