#pragma once
// Where two characters differ, field by field and named as in the code
// ("SkillTab[3].KnackRank[7]: 2 / 1"), for failure messages: the states are too large to print.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/character.h"
#include "model/character_state.h"

namespace corsavia::testing {

inline std::string Printable(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class Differ {
public:
    static constexpr std::size_t kShown = 12;

    void Field(const std::string& name, std::int16_t a, std::int16_t b) {
        if (a != b) Note(name, std::to_string(a), std::to_string(b));
    }
    void Field(const std::string& name, const std::string& a, const std::string& b) {
        if (a != b) Note(name, Printable(a), Printable(b));
    }
    template <std::size_t N>
    void Field(const std::string& name, const FixedText<N>& a, const FixedText<N>& b) {
        if (!(a == b)) Note(name, Printable(a.View()), Printable(b.View()));
    }
    template <typename T, std::size_t N>
    void Field(const std::string& name, const std::array<T, N>& a, const std::array<T, N>& b) {
        for (std::size_t i = 0; i < N; ++i) Field(name + "[" + std::to_string(i) + "]", a[i], b[i]);
    }
    void Field(const std::string& n, const NationRec& a, const NationRec& b) {
        Field(n + ".Name", a.Name, b.Name);
        Field(n + ".FavTrait", a.FavTrait, b.FavTrait);
        Field(n + ".MagieAllowed", a.MagieAllowed, b.MagieAllowed);
    }
    void Field(const std::string& n, const LanguageRec& a, const LanguageRec& b) {
        Field(n + ".Name", a.Name, b.Name);
        Field(n + ".Cost", a.Cost, b.Cost);
        Field(n + ".Known", a.Known, b.Known);
        Field(n + ".ReadWrite", a.ReadWrite, b.ReadWrite);
        Field(n + ".LinguistCut", a.LinguistCut, b.LinguistCut);
    }
    void Field(const std::string& n, const SkillRec& a, const SkillRec& b) {
        Field(n + ".Name", a.Name, b.Name);
        Field(n + ".KnackIdx", a.KnackIdx, b.KnackIdx);
        Field(n + ".KnackRank", a.KnackRank, b.KnackRank);
        Field(n + ".KnackUpper", a.KnackUpper, b.KnackUpper);
        Field(n + ".Kind", a.Kind, b.Kind);
        Field(n + ".BuyMode", a.BuyMode, b.BuyMode);
        Field(n + ".Pick", a.Pick, b.Pick);
        Field(n + ".Cost", a.Cost, b.Cost);
        Field(n + ".Bought", a.Bought, b.Bought);
    }
    void Field(const std::string& n, const KnackRec& a, const KnackRec& b) {
        Field(n + ".Name", a.Name, b.Name);
        Field(n + ".Kind", a.Kind, b.Kind);
        Field(n + ".Rank", a.Rank, b.Rank);
        Field(n + ".RankCost", a.RankCost, b.RankCost);
    }
    void Field(const std::string& n, const SchoolRec& a, const SchoolRec& b) {
        Field(n + ".Name", a.Name, b.Name);
        Field(n + ".Nation", a.Nation, b.Nation);
        Field(n + ".Bought", a.Bought, b.Bought);
        Field(n + ".KnackIdx", a.KnackIdx, b.KnackIdx);
        Field(n + ".KnackRank", a.KnackRank, b.KnackRank);
        Field(n + ".SkillIdx", a.SkillIdx, b.SkillIdx);
    }
    void Field(const std::string& n, const AdvantageOpt& a, const AdvantageOpt& b) {
        Field(n + ".Text", a.Text, b.Text);
        Field(n + ".Cost", a.Cost, b.Cost);
        Field(n + ".Bought", a.Bought, b.Bought);
    }
    void Field(const std::string& n, const AdvantageRec& a, const AdvantageRec& b) {
        Field(n + ".Name", a.Name, b.Name);
        Field(n + ".OptUpper", a.OptUpper, b.OptUpper);
        Field(n + ".Opt", a.Opt, b.Opt);
    }

    void State(const CharacterState& a, const CharacterState& b) {
        Field("NationTab", a.NationTab, b.NationTab);
        Field("NationUpper", a.NationUpper, b.NationUpper);
        Field("SkillTab", a.SkillTab, b.SkillTab);
        Field("SkillUpper", a.SkillUpper, b.SkillUpper);
        Field("KnackTab", a.KnackTab, b.KnackTab);
        Field("KnackCount", a.KnackCount, b.KnackCount);
        Field("SchoolTab", a.SchoolTab, b.SchoolTab);
        Field("SchoolUpper", a.SchoolUpper, b.SchoolUpper);
        Field("AdvantageTab", a.AdvantageTab, b.AdvantageTab);
        Field("AdvantageUpper", a.AdvantageUpper, b.AdvantageUpper);
        Field("LanguageTab", a.LanguageTab, b.LanguageTab);
        Field("VertusTab", a.VertusTab, b.VertusTab);
        Field("TraversTab", a.TraversTab, b.TraversTab);
        Field("CaracValue", a.CaracValue, b.CaracValue);
        Field("CaracMax", a.CaracMax, b.CaracMax);
        Field("CaracMin", a.CaracMin, b.CaracMin);
        Field("Points", a.Points, b.Points);
        Field("NationIndex", a.NationIndex, b.NationIndex);
        Field("IsPC", a.IsPC, b.IsPC);
        Field("RankMax", a.RankMax, b.RankMax);
        Field("MagieBlood", a.MagieBlood, b.MagieBlood);
        Field("ArcaneChosen", a.ArcaneChosen, b.ArcaneChosen);
        Field("ArcaneIndex", a.ArcaneIndex, b.ArcaneIndex);
        Field("ArcanePoints", a.ArcanePoints, b.ArcanePoints);
    }
    void Whole(const Character& a, const Character& b) {
        Field("Name", a.Name, b.Name);
        Field("Player", a.Player, b.Player);
        Field("Arcane", a.Arcane, b.Arcane);
        State(a.State, b.State);
    }

    std::string Text(std::string_view first, std::string_view second) const {
        if (count_ == 0) return "no field differs by name (a member the comparison does not list?)";
        std::string out =
            std::to_string(count_) + " field(s) differ (" + std::string(first) + " / " + std::string(second) + "):";
        for (const std::string& line : lines_) out += "\n  " + line;
        if (count_ > lines_.size()) out += "\n  ...";
        return out;
    }

private:
    void Note(const std::string& name, const std::string& a, const std::string& b) {
        ++count_;
        if (lines_.size() < kShown) lines_.push_back(name + ": " + a + " / " + b);
    }

    std::size_t count_ = 0;
    std::vector<std::string> lines_;
};

inline std::string Differences(const CharacterState& a, const CharacterState& b, std::string_view first = "expected",
                               std::string_view second = "actual") {
    Differ differ;
    differ.State(a, b);
    return differ.Text(first, second);
}

inline std::string Differences(const Character& a, const Character& b, std::string_view first = "expected",
                               std::string_view second = "actual") {
    Differ differ;
    differ.Whole(a, b);
    return differ.Text(first, second);
}

}  // namespace corsavia::testing
