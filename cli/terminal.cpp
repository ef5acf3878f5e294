/*
 * Escapes text as code points, not bytes, so that a C1 control, two bytes in UTF-8, is recognised
 * as one character. The two functions for Windows-1252 text convert it first and then go through
 * the same escaping.
 */
#include "cli/terminal.h"

#include <cstdio>

#include "model/text.h"

namespace corsavia::cli {

namespace {

// Line feed and carriage return count as controls too, so text of several lines must be split
// before ForTerminal.
bool IsControl(char32_t cp) { return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string ForTerminal(std::string_view utf8) {
    const std::u32string codePoints = Utf8ToCodePoints(utf8);
    std::u32string shown;
    shown.reserve(codePoints.size());
    for (const char32_t cp : codePoints) {
        if (!IsControl(cp)) {
            shown += cp;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, cp < 0x80 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(cp));
        for (const char* c = escape; *c != '\0'; ++c) shown += static_cast<char32_t>(*c);
    }
    return CodePointsToUtf8(shown);
}

std::string ToTerminal(std::string_view text, std::string_view path) {
    // An empty path would be found at `pos` again and again without moving it, and the loop below
    // would never end.
    if (path.empty()) return ForTerminal(Cp1252ToUtf8(text));
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(path, pos);
        if (hit == std::string_view::npos) break;
        out += Cp1252ToUtf8(text.substr(pos, hit - pos));
        out += path;
        pos = hit + path.size();
    }
    out += Cp1252ToUtf8(text.substr(pos));
    return ForTerminal(out);
}

std::string ExportForTerminal(std::string_view exportBytes) {
    const std::string utf8 = Cp1252ToUtf8(exportBytes);
    std::string lines;
    lines.reserve(utf8.size());
    std::size_t begin = 0;
    while (begin < utf8.size()) {
        std::size_t end = utf8.find('\n', begin);
        const bool ended = end != std::string::npos;
        if (!ended) end = utf8.size();
        std::size_t textEnd = end;
        // Only a carriage return right before a line feed is dropped; another one is shown as
        // \x0d.
        if (ended && textEnd > begin && utf8[textEnd - 1] == '\r') --textEnd;
        lines += ForTerminal(std::string_view(utf8).substr(begin, textEnd - begin));
        if (ended) lines += '\n';
        begin = end + 1;
    }
    return lines;
}

}  // namespace corsavia::cli
