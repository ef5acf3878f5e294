#include "cli/terminal.h"

#include "model/text.h"

namespace corsavia::cli {

std::string ToTerminal(std::string_view text, std::string_view path) {
    if (path.empty()) return Cp1252ToUtf8(text);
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
    return out;
}

std::string ExportForTerminal(std::string_view exportBytes) {
    std::string lines;
    lines.reserve(exportBytes.size());
    for (std::size_t i = 0; i < exportBytes.size(); ++i) {
        if (exportBytes[i] == '\r' && i + 1 < exportBytes.size() && exportBytes[i + 1] == '\n') continue;
        lines += exportBytes[i];
    }
    return Cp1252ToUtf8(lines);
}

}  // namespace corsavia::cli
