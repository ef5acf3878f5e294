#pragma once
// Where the points went: what the character holds, priced at the prices in force now, in the
// categories a player thinks in. Every rule that charges or refunds points moves exactly one of
// these sums by the same amount, so the points left plus the total is the budget the character
// started with; docs/POINTS.md says how each category is counted and which rules of a rules data
// file can still make the two differ (the "other" line).

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "model/character_state.h"

namespace corsavia {

enum class SpendCategory { Traits, Skills, Knacks, Schools, Advantages, Sorcery, Arcane, Languages };
inline constexpr int kSpendCategoryCount = 8;

// "traits", "skills", ...: the words the command-line tool, the JSON and the sheets use.
std::string_view SpendCategoryName(SpendCategory category);

struct PointsBreakdown {
    std::array<int, kSpendCategoryCount> Spent{};
    int& operator[](SpendCategory c) { return Spent[static_cast<int>(c)]; }
    int operator[](SpendCategory c) const { return Spent[static_cast<int>(c)]; }
    int Total() const;
    bool operator==(const PointsBreakdown&) const = default;
};

PointsBreakdown Breakdown(const CharacterState& state);

// The breakdown set against the budget. A character made with New knows its budget; the save
// file does not carry it, so for a loaded one it is the points left plus the total and Other is
// 0. Other is what the rules spent or gave that no holding accounts for; Spent includes it, so
// that Left + Spent is always the budget.
struct PointsAccount {
    PointsBreakdown Categories;
    int Budget = 0;
    int Left = 0;
    int Other = 0;
    int Spent = 0;
    bool operator==(const PointsAccount&) const = default;
};

PointsAccount AccountFor(const CharacterState& state, std::optional<int> budget);

// The account as it is shown, one line a category: the eight categories in order, "other" when
// it is not 0, and "total" (which includes other) last.
struct AccountLine {
    std::string_view Name;
    int Points = 0;
};
std::vector<AccountLine> AccountLines(const PointsAccount& account);

}  // namespace corsavia
