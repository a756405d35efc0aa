// A window's form: its settings and its controls in stored (stacking) order, as data.
// Texts are CP936.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veskaro::ui {

enum class ControlKind { Label, Button, EditBox, RichEditBox, ComboBox, ListControl, Timer };

enum class Align { Left, Center, Right };

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};
constexpr Color kBlack{0, 0, 0};
constexpr Color kGrey{128, 128, 128};
constexpr Color kBlue{0, 136, 255};
constexpr Color kWhite{255, 255, 255};
constexpr Color kRed{255, 0, 0};

// A colour as one property value, 0xRRGGBB, and back (the top byte is ignored).
constexpr int32_t colorValue(Color c) { return int32_t{c.r} << 16 | int32_t{c.g} << 8 | c.b; }
constexpr Color colorFromValue(int32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// A font: the default GUI font, a font of a character height in pixels with no face of
// its own, or a named face at a point size.
struct Font {
    enum class Kind { DefaultGui, Pixels, Face } kind = Kind::DefaultGui;
    int32_t size = 0;  // pixels for Pixels, points for Face
    std::string face;  // CP936, for Face
    friend bool operator==(const Font&, const Font&) = default;
};

struct Column {
    std::string header;
    int32_t width = 0;
};

struct ControlForm {
    std::string name;
    ControlKind kind = ControlKind::Label;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool shown = true;
    bool disabled = false;
    std::string text;  // caption of a label or button, initial text of a box
    Font font;
    Color textColor = kBlack;          // labels
    Align align = Align::Left;         // labels
    bool multiLine = false;            // edit and rich edit boxes
    bool readOnly = false;             // edit and rich edit boxes: the program's text only
    int32_t maxChars = 0;              // what the user may type; 0 is no limit
    std::string cueText;               // one-line edit box: grey hint while it is empty
    int32_t dropHeight = 0;            // combo box: height including its drop-down list
    std::vector<std::string> entries;  // combo box: the initial list
    std::vector<Column> columns;       // list control
    int32_t intervalMs = 0;            // timer
};

struct MenuItemForm {
    std::string name;
    bool visible = true;
    std::vector<MenuItemForm> children;
};

struct WindowForm {
    std::string name;  // how handlers address the window
    std::string caption;
    int32_t outerWidth = 0, outerHeight = 0;
    bool ownIcon = false;
    // The open window that owns this one, by name: it stays above its owner, goes with
    // it and has no taskbar button of its own. Empty, or not open: none.
    std::string owner;
    std::vector<ControlForm> controls;
    std::vector<MenuItemForm> menu;
    // Items appended to the window's system menu below a separator, each raising Chosen
    // under its name, which is also its caption.
    std::vector<std::string> systemMenuItems;

    const ControlForm* control(const std::string& name) const;
};

// Appends a control with its place, size and text to a form, for the form's other
// settings to be set on the result.
ControlForm& add(WindowForm& form, std::string name, ControlKind kind, int32_t left, int32_t top,
                 int32_t width, int32_t height, std::string text = {});

}  // namespace veskaro::ui
