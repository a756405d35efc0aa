// The operator's settings file, %APPDATA%\Veskaro\Veskaro.ini: lines NAME=VALUE, of which
// Veskaro reads 客服= (the operator's name, for {客服} in replies) and 热键= (the key
// that calls the search box up, SearchHotKey.h). Spaces around the name and the value do
// not count, and the first line of a name is the one that counts. An editor may have
// saved it as UTF-8 with or without a byte order mark, UTF-16 with one, or GBK, and a
// line may have been added in another (`echo 热键=… >> Veskaro.ini` in a Chinese console
// adds GBK): each line is read on its own, so a line that is no UTF-8 in a UTF-8 file is
// read as GBK (or as UTF-8 cut short, when only its last character is) and costs no
// other line anything.
//
// Veskaro writes it back as UTF-8 with a byte order mark and CRLF line ends. Every line
// it does not change says what it said: a UTF-8 line keeps its bytes, a GBK line becomes
// its text in UTF-8, and a line no encoding reads whole keeps its bytes; a setting's line
// stays where it was.
//
// Threads: any.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/File.h"
#include "ui/Keystroke.h"

namespace veskaro::settings {

struct OperatorSettings {
    std::string operatorName;           // UTF-8; empty when not set
    std::optional<std::string> hotKey;  // UTF-8, as written; nullopt without a 热键= line
    friend bool operator==(const OperatorSettings& a, const OperatorSettings& b) {
        return a.operatorName == b.operatorName && a.hotKey == b.hotKey;
    }
};

OperatorSettings parseOperatorSettings(std::string_view fileBytes);

// The file with settings in it, from the old file's bytes (nullopt: there was none). A
// setting that is empty (no name, no hot key) has no line. Line breaks in a value become
// spaces, and what is not UTF-8 in one becomes U+FFFD.
std::string operatorSettingsFile(const std::optional<std::string>& oldBytes,
                                 const OperatorSettings& settings);

// Reads the settings file in dir, puts settings in it and writes it back in one step
// (SettingsFile.h). False, with the file as it was, when it could not be read
// (its other lines would be lost) or written.
bool saveOperatorSettings(platform::FileSystem& files, std::string_view dir,
                          const OperatorSettings& settings);

// The settings file in dir as it stands, read anew at each call: nullopt for no dir, or a
// file that is missing, cannot be read or is longer than any of ours.
std::optional<std::string> readOperatorSettings(platform::FileSystem& files,
                                                const std::optional<std::string>& dir);

// 客服= of the settings file in dir as UTF-16 (a byte that is no UTF-8 becomes U+FFFD);
// empty when there is none. Read at each call, so that a name just saved counts at once.
std::u16string operatorNameIn(platform::FileSystem& files, const std::optional<std::string>& dir);

inline constexpr ui::Keystroke kDefaultHotKey{ui::keys::kSpace, ui::kCtrl | ui::kAlt};

// Whether key is one the system-wide key may not take, since it would take it from every
// program: the paste's own Ctrl+V, Ctrl+C, Ctrl+X, Ctrl+A and Ctrl+Z, the system's Alt+F4,
// Alt+Tab, Alt+Esc, Ctrl+Esc, Win+L, Win+D, Win+Tab and Ctrl+Alt+Del, and any key without
// Ctrl, Alt or Win (a typed character). Only these exact keys: Ctrl+Shift+V is free.
bool isReservedHotKey(const ui::Keystroke& key);
// What follows a reserved key's text where it is refused (CP936).
inline constexpr const char* kReservedHotKey =
    "\xa3\xa8\xcf\xb5\xcd\xb3\xbb\xf2\xd5\xb3\xcc\xf9\xd2\xaa\xd3\xc3\xb4\xcb\xbc\xfc\xa3\xa9"
    /* （系统或粘贴要用此键） */;

struct HotKeyChoice {
    ui::Keystroke key = kDefaultHotKey;
    std::string problem;  // CP936, for the status line; empty when none
};

// The key the settings file's bytes choose; nullopt for no file. A line that names no
// key, or a reserved one, leaves the default and says why.
HotKeyChoice chooseHotKey(const std::optional<std::string>& settingsFile);

}  // namespace veskaro::settings
