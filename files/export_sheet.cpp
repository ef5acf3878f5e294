#include "files/export_sheet.h"

#include <algorithm>
#include <vector>

#include "files/atomic_file.h"

namespace corsavia {

namespace {

constexpr std::string_view kLanguagesLabel = "Langages      : ";
constexpr std::string_view kSchoolUnderline = "-----------------------------------------------------";
constexpr std::array<const char*, kTraitCount> kTraitLabels = {"Brawn      : ", "Finesse    : ", "Wits       : ",
                                                               "Resolve    : ", "Panache    : "};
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
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
}

// The knack a slot points at, or none when the state is inconsistent (the readers never let
// that in; the export must still not read outside the table).
const KnackRec* KnackAt(const CharacterState& s, int index) {
    if (index < 0 || index >= s.KnackCount || index >= kKnackCapacity) return nullptr;
    return &s.KnackTab[index];
}

}  // namespace

std::string ExportText(const CharacterState& s, const SheetTexts& texts) {
    Lines out;

    std::string header = "Nom           :  " + texts.Name;
    if (IsSet(s.IsPC)) {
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
    for (int t = 0; t < kTraitCount; ++t) out.Add(kTraitLabels[t] + std::to_string(s.CaracValue[t]));
    out.Add("");

    if (IsSet(s.ArcaneChosen)) {
        out.Add("Arcane        : " + std::string(TrimBlanks(texts.Arcane)));
    } else {
        out.Add("Arcane        : none");
    }
    out.Add("");

    std::string languages(kLanguagesLabel);
    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) {
        const LanguageRec& lang = s.LanguageTab[l];
        if (!IsSet(lang.Known)) continue;
        if (languages.size() > kLanguagesWidth) {
            out.Add(languages);
            languages = kLanguagesLabel;
        }
        languages += lang.Name;
        languages += IsSet(lang.ReadWrite) ? "(L/E) " : " ";
    }
    out.Add(languages);
    out.Add("");

    out.Add("Avantages :");
    out.Add("-----------");
    for (int a = 0; a <= UsedUpper(s.AdvantageUpper, kAdvantageCapacity); ++a) {
        const AdvantageRec& adv = s.AdvantageTab[a];
        for (int o = 0; o <= UsedUpper(adv.OptUpper, kOptionCapacity); ++o) {
            if (!IsSet(adv.Opt[o].Bought)) continue;
            out.Add(adv.Name.Raw() + " " + adv.Opt[o].Text.Trimmed());
        }
    }
    out.Add("");

    for (int c = 0; c <= UsedUpper(s.SchoolUpper, kSchoolCapacity); ++c) {
        const SchoolRec& school = s.SchoolTab[c];
        if (!IsSet(school.Bought)) continue;
        const std::string line = "School  : " + school.Name.Trimmed();
        out.Add(line);
        out.Add(kSchoolUnderline.substr(0, std::min(line.size(), kSchoolUnderline.size())));
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            if (const KnackRec* knack = KnackAt(s, school.KnackIdx[j])) {
                out.Add(knack->Name.Raw() + " " + std::to_string(knack->Rank));
            }
        }
        out.Add("");
    }

    out.Add("Knacks :");
    out.Add("--------");
    std::vector<std::string> entries;
    for (int k = 0; k <= UsedUpper(s.SkillUpper, kSkillCapacity); ++k) {
        const SkillRec& skill = s.SkillTab[k];
        if (!IsSet(skill.Bought)) continue;
        for (int j = 0; j <= UsedUpper(skill.KnackUpper, kSkillSlotCapacity); ++j) {
            const KnackRec* knack = KnackAt(s, skill.KnackIdx[j]);
            if (knack != nullptr && knack->Rank > 0) entries.push_back(knack->Name.Trimmed() + " " + std::to_string(knack->Rank));
        }
    }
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
        if (pending.size() > kKnacksWidth) {
            out.Add(pending);
            pending.clear();
        }
    }
    if (!pending.empty()) out.Add(pending);

    return out.Take();
}

bool ExportSheet(const Character& character, const std::string& nationality, const std::string& path,
                 FileError& error) {
    std::string reason;
    if (!WriteFileAtomically(path, ExportText(character.State, character.Texts(nationality)), WriteOptions{}, reason)) {
        error = FileError{path, 0, reason};
        return false;
    }
    return true;
}

}  // namespace corsavia
