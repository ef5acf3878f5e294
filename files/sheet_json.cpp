/*
 * Turns a finished SheetContent into a pretty-printed JSON document and writes it to disk.
 * SheetJson assigns the top-level keys in file order, gets the larger sections from one helper
 * each, then dumps the tree and passes the text through EscapeControls. WriteSheetJson hands that
 * text to the atomic writer and reports a failure. The values come ready from the sheet content,
 * except the arcane's cost, which is set here from its kind.
 */
#include "files/sheet_json.h"

#include <nlohmann/json.hpp>

#include "files/atomic_file.h"

namespace corsavia {

namespace {

using nlohmann::ordered_json;

// Entry t names Traits[t] and TraitMax[t], so the order must follow the character's trait order. A
// missing entry would be a null pointer and could not serve as a key.
constexpr std::array<const char*, kTraitCount> kTraitKeys = {"brawn", "finesse", "wits", "resolve", "panache"};

// The category keys come from SpendCategoryName, so renaming a category there changes the
// document. The total is the account's own figure, not a sum made here.
ordered_json Points(const PointsAccount& points) {
    ordered_json spent = ordered_json::object();
    for (int c = 0; c < kSpendCategoryCount; ++c) {
        spent[std::string(SpendCategoryName(static_cast<SpendCategory>(c)))] = points.Categories.Spent[c];
    }
    spent["other"] = points.Other;
    spent["total"] = points.Spent;
    return {{"budget", points.Budget}, {"left", points.Left}, {"spent", spent}};
}

ordered_json Skills(const SheetContent& sheet) {
    // Starting from array() matters when nothing is bought: the list is then written as [], where
    // a default-constructed value would be written as null.
    ordered_json skills = ordered_json::array();
    for (const SheetSkill& skill : sheet.Skills) {
        ordered_json knacks = ordered_json::array();
        for (const SheetKnackSlot& k : skill.Knacks) {
            // The library reads nested braces as an object only when each inner pair starts with a
            // string; one pair without a string key would turn the whole row into an array.
            knacks.push_back({{"name", k.Name},
                              {"kind", k.Kind},
                              {"rank", k.Rank},
                              {"held", k.Held},
                              {"free", k.Free},
                              {"rankCost", k.RankCost}});
        }
        // A skill outside the bought schools keeps its "school" key, with null. Both branches of
        // the conditional are wrapped so that they have the same type.
        skills.push_back({{"name", skill.Name},
                          {"kind", skill.Kind},
                          {"cost", skill.Cost},
                          {"school", skill.School ? ordered_json(*skill.School) : ordered_json(nullptr)},
                          {"knacks", knacks}});
    }
    return skills;
}

ordered_json Schools(const SheetContent& sheet) {
    ordered_json schools = ordered_json::array();
    for (const SheetSchool& school : sheet.Schools) {
        ordered_json knacks = ordered_json::array();
        for (const SheetSchoolKnack& k : school.Knacks) {
            knacks.push_back({{"name", k.Name}, {"kind", k.Kind}, {"rank", k.Rank}, {"held", k.Held}});
        }
        schools.push_back({{"name", school.Name},
                           {"nation", school.Nation},
                           {"price", school.Price},
                           {"skills", school.Skills},
                           {"knacks", knacks}});
    }
    return schools;
}

ordered_json Advantages(const SheetContent& sheet) {
    ordered_json advantages = ordered_json::array();
    for (const SheetAdvantage& advantage : sheet.Advantages) {
        ordered_json options = ordered_json::array();
        for (const SheetOption& o : advantage.Options) options.push_back({{"text", o.Text}, {"cost", o.Cost}});
        advantages.push_back({{"name", advantage.Name}, {"options", options}});
    }
    return advantages;
}

// The dump escapes the controls below 0x20 only; DEL and the C1 controls (U+0080 to U+009F) are
// escaped too, so that the document shown on a terminal never sends it a control. In valid
// UTF-8 (as the dump is) they are the byte 7F and the pairs C2 80 to C2 9F, found only in texts.
std::string EscapeControls(const std::string& json) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        // 0x100 is above any byte value, so it can stand for "copy this byte as it is".
        unsigned code = 0x100;
        if (byte == 0x7F) {
            code = byte;
        } else if (byte == 0xC2 && i + 1 < json.size()) {
            const auto next = static_cast<unsigned char>(json[i + 1]);
            // After C2 the second byte equals the code point, so it is used directly: C2 85 is
            // U+0085. A pair such as C2 A9 is out of range and is copied, its second byte on the
            // next pass.
            if (next >= 0x80 && next <= 0x9F) code = next;
        }
        if (code == 0x100) {
            out += json[i];
            continue;
        }
        out += "\\u00";
        out += kHex[code >> 4];
        out += kHex[code & 0xF];
        // A C1 control took two bytes of input, so its second one is skipped; DEL took only one.
        if (code != 0x7F) ++i;
    }
    return out;
}

}  // namespace

// Escaping runs on the dumped text, not on the names beforehand, because the dump would escape the
// added backslashes again. The dump itself leaves accented letters as UTF-8.
std::string SheetJson(const SheetContent& sheet) {
    // ordered_json keeps keys in the order they are first assigned, so moving an assignment below
    // moves the key in the file.
    ordered_json doc;
    doc["format"] = kJsonFormat;
    doc["version"] = kJsonVersion;
    doc["name"] = sheet.Name;
    // The file has always left a non-player character's player empty; readers rely on it.
    doc["player"] = sheet.PlayerCharacter ? sheet.Player : std::string();
    doc["type"] = sheet.PlayerCharacter ? "PC" : "NPC";
    doc["nation"] = {{"index", sheet.NationIndex}, {"name", sheet.Nation}};
    doc["rankMax"] = sheet.RankMax;
    ordered_json traits = ordered_json::object();
    for (int t = 0; t < kTraitCount; ++t)
        traits[kTraitKeys[t]] = {{"value", sheet.Traits[t]}, {"max", sheet.TraitMax[t]}};
    doc["traits"] = traits;
    // The cost follows from the kind alone: 10 for a virtue, -10 for a hubris, which gives points
    // back. With no arcane the key stays, holding null.
    doc["arcane"] = sheet.Arcane ? ordered_json{{"name", *sheet.Arcane},
                                                {"kind", sheet.ArcaneVirtue ? "virtue" : "hubris"},
                                                {"cost", sheet.ArcaneVirtue ? 10 : -10}}
                                 : ordered_json(nullptr);
    // Unlike the arcane's, this cost is read from the points account, under its sorcery category.
    doc["sorcery"] = sheet.Sorcery ? ordered_json{{"blood", *sheet.Sorcery},
                                                  {"option", sheet.SorceryBlood},
                                                  {"cost", sheet.Points.Categories[SpendCategory::Sorcery]}}
                                   : ordered_json(nullptr);
    ordered_json languages = ordered_json::array();
    for (const SheetLanguage& l : sheet.Languages) {
        languages.push_back({{"name", l.Name}, {"readWrite", l.ReadWrite}, {"native", l.Native}, {"cost", l.Cost}});
    }
    doc["languages"] = languages;
    doc["advantages"] = Advantages(sheet);
    doc["schools"] = Schools(sheet);
    doc["skills"] = Skills(sheet);
    doc["points"] = Points(sheet.Points);
    // The texts come through the code page conversion, so they are valid UTF-8; replacing
    // anything else keeps a damaged name from aborting the whole document.
    return EscapeControls(doc.dump(2, ' ', false, ordered_json::error_handler_t::replace)) + "\n";
}

bool WriteSheetJson(const SheetContent& sheet, const std::string& path, FileError& error) {
    std::string reason;
    // `error` is set only on failure; the 0 is there because no line of the file is concerned.
    if (!WriteFileAtomically(path, SheetJson(sheet), WriteOptions{}, reason)) {
        error = FileError{path, 0, reason};
        return false;
    }
    return true;
}

}  // namespace corsavia
