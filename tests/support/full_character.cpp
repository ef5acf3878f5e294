/*
 * Builds a character by real purchases through the rules instead of filling the tables by hand.
 * BuildFullCharacter makes a new character from the full-capacity rules data, checks that the
 * tables are full, then buys table after table with one PickLowestHost, which answers the knack
 * picker and gathers the messages shown. The messages and the bought flags are judged at the end,
 * so the checks must stay after the last purchase. A failed check goes through Fail, which ends
 * the process with status 2, so the caller never gets a half-built character.
 */
#include "tests/support/full_character.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "model/catalogues.h"
#include "rules/knack_picker.h"
#include "rules/rules.h"

#ifndef CORSAVIA_FIXTURES_DIR
#error "the benchmarks need CORSAVIA_FIXTURES_DIR"
#endif
#ifndef CORSAVIA_DATA_DIR
#error "the benchmarks need CORSAVIA_DATA_DIR"
#endif

namespace corsavia::bench {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "full-capacity character: %s\n", what.c_str());
    std::exit(2);
}

// The first match wins; -1 when no knack matches, which PickKnacks turns into rank 0.
int KnackIndexNamed(const CharacterState& state, const std::string& name) {
    for (int k = 0; k < state.KnackCount; ++k) {
        if (state.KnackTab[k].Name.Matches(name)) return k;
    }
    return -1;
}

}  // namespace

// Sorts line numbers instead of the lines themselves, because Pick takes a position in Lines().
// Ranks 2, 0, 1 give the order 1, 2, 0.
void PickLowestHost::PickKnacks(KnackPicker& picker) {
    const auto& lines = picker.Lines();
    std::vector<int> order(lines.size());
    std::vector<int> rank(lines.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const int k = KnackIndexNamed(state_, lines[line]);
        rank[line] = k < 0 ? 0 : state_.KnackTab[k].Rank;
    }
    // Stable, so lines of equal rank keep the picker's order and the same state gives the same
    // picks.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank[a] < rank[b]; });
    for (int line : order) {
        if (picker.Done()) break;
        picker.Pick(line);
    }
}

std::string FullCapacityRulesPath() { return std::string(CORSAVIA_FIXTURES_DIR) + "/full-capacity.ini"; }
std::string ShippedRulesPath() { return std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini"; }

int AdvantageIndex(const CharacterState& state, const std::string& name) {
    for (int a = 0; a <= state.AdvantageUpper; ++a) {
        if (state.AdvantageTab[a].Name.Matches(name)) return a;
    }
    Fail("no advantage named " + name);
}

SheetTexts BuildFullCharacter(CharacterState& state) {
    // Brennach may buy sorcery; a non-player character has the highest rank limit and budget.
    NewChoices choices;
    choices.Nation = 0;
    choices.IsPC = false;
    choices.BudgetOption = 3;
    const RulesReport report = NewCharacter(state, choices, FullCapacityRulesPath());
    if (!report.Ok()) Fail(report.MessageText());
    // SkillUpper and SchoolUpper are highest indexes while KnackCount is a count, hence the -1 on
    // two of the three.
    if (state.SkillUpper != kSkillCapacity - 1 || state.KnackCount != kKnackCapacity ||
        state.SchoolUpper != kSchoolCapacity - 1) {
        Fail("the rules data does not fill every table (run tools/make_full_capacity.py)");
    }
    for (int s = 0; s <= state.SkillUpper; ++s) {
        if (state.SkillTab[s].KnackUpper != kSkillSlotCapacity - 1) Fail("a skill has fewer than 51 slots");
    }

    PickLowestHost host(state);
    for (int s = 0; s <= state.SkillUpper; ++s) BuySkill(state, s, host);
    for (int c = 0; c <= state.SchoolUpper; ++c) BuySchool(state, c, host);
    for (int a = 0; a <= state.AdvantageUpper; ++a) {
        for (int o = 0; o <= state.AdvantageTab[a].OptUpper; ++o) BuyAdvantage(state, a, o, host);
    }
    for (int t = 0; t < kTraitCount; ++t) {
        // A refusal would leave the trait where it is: the message below says why.
        while (state.CaracValue[t] < state.CaracMax[t] && host.messages.empty()) RaiseTrait(state, t, host);
    }
    if (!BuySorcery(state, 0, host)) Fail("sorcery refused");
    for (int e = kFirstLanguage; e <= kLastLanguage; ++e) {
        // Boxes already ticked are left alone, since a click on one asks for the opposite. The
        // language comes before its R/W, which does not stay ticked for a language not spoken.
        if (!LanguageBoxTicked(state, e)) ClickLanguage(state, e, true, host);
        if (!ReadWriteBoxTicked(state, e)) ClickReadWrite(state, e, true, host);
    }
    SheetTexts texts;
    texts.Arcane = TakeArcane(state, ArcaneList::Vertus, 0, host);
    texts.Name = "Ysolde Varrenne-Castelmarch";
    texts.Player = "Benchmark";
    texts.Nationality = state.NationTab[state.NationIndex].Name.Raw();

    // Before the flags, so that a refusal is reported in the rules' own words and not as a bare
    // missing purchase.
    if (!host.messages.empty()) Fail("a purchase showed \"" + host.messages.front() + "\"");
    for (int s = 0; s <= state.SkillUpper; ++s) {
        if (!IsSet(state.SkillTab[s].Bought)) Fail("skill " + std::to_string(s) + " is not bought");
    }
    for (int c = 0; c <= state.SchoolUpper; ++c) {
        if (!IsSet(state.SchoolTab[c].Bought)) Fail("school " + std::to_string(c) + " is not bought");
    }
    for (int a = 0; a <= state.AdvantageUpper; ++a) {
        for (int o = 0; o <= state.AdvantageTab[a].OptUpper; ++o) {
            if (!IsSet(state.AdvantageTab[a].Opt[o].Bought)) Fail("an advantage option is not bought");
        }
    }
    for (int e = kFirstLanguage; e <= kLastLanguage; ++e) {
        if (!IsSet(state.LanguageTab[e].Known) || !IsSet(state.LanguageTab[e].ReadWrite)) {
            Fail("language " + std::to_string(e) + " is not known, read and written");
        }
    }
    if (!IsSet(state.ArcaneChosen)) Fail("no arcane taken");
    return texts;
}

}  // namespace corsavia::bench
