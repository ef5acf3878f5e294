/*
 * Builds the plain-text sheet in memory and hands it whole to WriteFileAtomically. ExportSheet
 * supplies the character's state and texts, the middle overload turns them into a SheetContent
 * through DescribeSheet, and the other ExportText appends the sections in a fixed order to one
 * Lines buffer. Languages and knacks gather in a pending string that is flushed once it passes its
 * width; the remaining sections go to the buffer line by line.
 */
#include "files/export_sheet.h"

#include <algorithm>
#include <vector>

#include "files/atomic_file.h"
#include "files/sheet_content.h"

namespace corsavia {

namespace {

constexpr std::string_view kLanguagesLabel = "Langages      : ";
constexpr std::string_view kSchoolUnderline = "-----------------------------------------------------";
// Indexed in step with sheet.Traits, so the order here must match the order of that array.
constexpr std::array<const char*, kTraitCount> kTraitLabels = {
    "Brawn      : ", "Finesse    : ", "Wits       : ", "Resolve    : ", "Panache    : "};
// A pending languages line is written once it is longer than this, before the next language.
constexpr std::size_t kLanguagesWidth = 70;
// A pending knacks line is written as soon as it is longer than this.
constexpr std::size_t kKnacksWidth = 50;

class Lines {
public:
    void Add(std::string_view line) {
        out_ += line;
        out_ += "\r\n";
    }
    // Moves the buffer out, so call it once, after the last Add.
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letter case ignored first, so that "beta 1" comes between "Alpha 1" and "Gamma 1"; the exact
// bytes decide between entries that differ only in case, so the order never depends on the sort.
bool SheetOrder(const std::string& x, const std::string& y) {
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(LowerAscii(x[i]));
        const auto b = static_cast<unsigned char>(LowerAscii(y[i]));
        if (a != b) return a < b;
    }
    if (x.size() != y.size()) return x.size() < y.size();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
}

}  // namespace

std::string ExportText(const SheetContent& sheet) {
    const SheetTexts& texts = sheet.HeldTexts;
    Lines out;

    std::string header = "Nom           :  " + texts.Name;
    if (sheet.PlayerCharacter) {
        header += "     Player        :  " + texts.Player;
    } else {
        header += "     Non Player Caractere";
    }
    out.Add(header);
    out.Add("");
    out.Add("Nationality   :  " + texts.Nationality);
    out.Add("");

    out.Add("Traits :");
    out.Add("--------");
    for (int t = 0; t < kTraitCount; ++t) out.Add(kTraitLabels[t] + std::to_string(sheet.Traits[t]));
    out.Add("");

    if (sheet.Arcane) {
        out.Add("Arcane        : " + std::string(TrimBlanks(texts.Arcane)));
    } else {
        out.Add("Arcane        : none");
    }
    out.Add("");

    std::string languages(kLanguagesLabel);
    for (const SheetLanguage& lang : sheet.Languages) {
        // The label's 16 characters count towards the width. With read-write names of 9 letters,
        // each adds 15: three give 61 and the fourth still fits in, giving 76, so the fifth starts
        // a new labelled line.
        if (languages.size() > kLanguagesWidth) {
            out.Add(languages);
            languages = kLanguagesLabel;
        }
        languages += lang.HeldName;
        languages += lang.ReadWrite ? "(L/E) " : " ";
    }
    // Runs even with no languages, leaving the bare label.
    out.Add(languages);
    out.Add("");

    out.Add("Avantages :");
    out.Add("-----------");
    for (const SheetAdvantage& adv : sheet.Advantages) {
        // One line per option; an advantage without options prints nothing.
        for (const SheetOption& option : adv.Options)
            out.Add(adv.HeldName + " " + std::string(TrimBlanks(option.HeldText)));
    }
    out.Add("");

    for (const SheetSchool& school : sheet.Schools) {
        const std::string line = "School  : " + std::string(TrimBlanks(school.HeldName));
        out.Add(line);
        // The underline is as long as the school line, up to the length of the constant: an
        // 8-letter name gives 18 dashes.
        out.Add(kSchoolUnderline.substr(0, std::min(line.size(), kSchoolUnderline.size())));
        for (const SheetSchoolKnack& knack : school.Knacks) out.Add(knack.HeldName + " " + std::to_string(knack.Rank));
        out.Add("");
    }

    out.Add("Knacks :");
    out.Add("--------");
    std::vector<std::string> entries;
    for (const SheetSkill& skill : sheet.Skills) {
        for (const SheetKnackSlot& knack : skill.Knacks) {
            if (knack.Rank > 0)
                entries.push_back(std::string(TrimBlanks(knack.HeldName)) + " " + std::to_string(knack.Rank));
        }
    }
    // Sorting puts equal entries side by side, which the comparison with only the previous entry
    // relies on.
    std::sort(entries.begin(), entries.end(), SheetOrder);
    std::string pending;
    std::string previous;
    for (const std::string& entry : entries) {
        // A knack reached through two skills is listed once.
        if (entry != previous) {
            if (!pending.empty()) pending += ", ";
            pending += entry;
            previous = entry;
        }
        // Tested after adding, so a flushed line has no trailing comma. Distinct entries of 8
        // characters reach 48 at the fifth and 58 at the sixth, which ends the line. The previous
        // entry outlives the flush, so a duplicate cannot open the next line.
        if (pending.size() > kKnacksWidth) {
            out.Add(pending);
            pending.clear();
        }
    }
    if (!pending.empty()) out.Add(pending);

    return out.Take();
}

std::string ExportText(const CharacterState& state, const SheetTexts& texts) {
    // The export prints no points: no budget is needed.
    return ExportText(DescribeSheet(state, texts, std::nullopt));
}

bool ExportSheet(const Character& character, const std::string& nationality, const std::string& path,
                 FileError& error) {
    std::string reason;
    // The temporary string lives until the call returns, long enough for the view passed to it.
    // Default options mean a flushed write and no backup of the replaced file.
    if (!WriteFileAtomically(path, ExportText(character.State, character.Texts(nationality)), WriteOptions{}, reason)) {
        error = FileError{path, 0, reason};
        return false;
    }
    return true;
}

}  // namespace corsavia
