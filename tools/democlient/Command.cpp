#include "Command.h"

#include <charconv>
#include <vector>

#include "Text.h"

namespace {

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool toInt(std::string_view s, int& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

Command bad(std::string error) {
    Command c;
    c.kind = CommandKind::Bad;
    c.error = std::move(error);
    return c;
}

// open WXID NICKNAME: the nickname is the rest of the line after the WXID and one space,
// spaces and all.
Command parseOpen(std::string_view rest) {
    size_t space = rest.find(' ');
    std::string_view wxid = rest.substr(0, space);
    if (wxid.empty()) return bad("open needs a WXID: open WXID NICKNAME");
    Command c;
    c.kind = CommandKind::Open;
    c.wxid = fromUtf8(wxid);
    if (space != std::string_view::npos) c.nickname = fromUtf8(rest.substr(space + 1));
    return c;
}

Command parseMove(std::string_view rest) {
    auto w = words(rest);
    Command c;
    c.kind = CommandKind::Move;
    if (w.size() != 4 || !toInt(w[0], c.x) || !toInt(w[1], c.y) || !toInt(w[2], c.width) ||
        !toInt(w[3], c.height) || c.width < 0 || c.height < 0)
        return bad("move needs four integers: move X Y W H");
    return c;
}

Command parseBusy(std::string_view verb, CommandKind kind, std::string_view rest) {
    Command c;
    c.kind = kind;
    auto w = words(rest);
    if (w.size() != 1 || !toInt(w[0], c.ms) || c.ms < 0)
        return bad(std::string(verb) + " needs milliseconds: " + std::string(verb) + " MS");
    return c;
}

// busy-at-paste N MS, busy-after-paste N MS
Command parseBusyPaste(std::string_view verb, CommandKind kind, std::string_view rest) {
    Command c;
    c.kind = kind;
    auto w = words(rest);
    if (w.size() != 2 || !toInt(w[0], c.paste) || !toInt(w[1], c.ms) || c.paste < 1 || c.ms < 0)
        return bad(std::string(verb) +
                   " needs a paste from 1 and milliseconds: " + std::string(verb) + " N MS");
    return c;
}

}  // namespace

Command parseCommand(std::string_view line) {
    if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // BOM
    if (trimRight(line).empty()) return {};
    size_t space = line.find(' ');
    std::string_view verb = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);

    if (verb == "open") return parseOpen(rest);
    if (verb == "move") return parseMove(rest);
    if (verb == "busy") return parseBusy(verb, CommandKind::Busy, rest);
    if (verb == "busy-when-active") return parseBusy(verb, CommandKind::BusyWhenActive, rest);
    if (verb == "busy-at-paste") return parseBusyPaste(verb, CommandKind::BusyAtPaste, rest);
    if (verb == "busy-after-paste") return parseBusyPaste(verb, CommandKind::BusyAfterPaste, rest);

    struct Plain {
        std::string_view verb;
        CommandKind kind;
    };
    static constexpr Plain plain[] = {{"none", CommandKind::None},   {"hide", CommandKind::Hide},
                                      {"show", CommandKind::Show},   {"quit", CommandKind::Quit},
                                      {"state", CommandKind::State}, {"clear", CommandKind::Clear}};
    for (const Plain& p : plain) {
        if (verb != p.verb) continue;
        if (!trimRight(rest).empty()) return bad(std::string(verb) + " takes no arguments");
        Command c;
        c.kind = p.kind;
        return c;
    }
    return bad("unknown command: " + std::string(line));
}
