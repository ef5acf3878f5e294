/*
 * Fills the nation, language, arcana and advantage tables of a CharacterState from constants
 * compiled into the program. The builders copy rows by position, so the order of a constant table
 * decides the index of each record. The language builder also reads NationIndex from the state,
 * and its prices and native language are those of the nation chosen at the time of the call. The
 * two lookups at the end answer from the constants alone and need no state.
 */
#include "model/catalogues.h"

#include <initializer_list>
#include <utility>

namespace corsavia {

namespace {

struct NationConst {
    const char* name;
    std::int16_t favTrait;
    bool magie;
};

// The row is the nation index, shared with kLanguageCosts and kNativeLanguage: Norrvik is row 4 in
// all three, so a nation has to be moved in all of them together. A missing row would still
// compile and leave a null name at the end.
constexpr std::array<NationConst, kNationCount> kNations = {{
    {"Brennach", 3, true},
    {"Solmera", 1, false},
    {"Dravenn", 0, false},
    {"Orvanne", 4, true},
    {"Norrvik", 2, true},
    {"Lissara", 2, true},
    {"Zhevria", 3, true},
}};

// Language entries count from 1, so entry 5 takes the name at position 4, Dravenn. The order has
// to match the columns of kLanguageCosts.
constexpr std::array<const char*, 11> kLanguageNames = {"Brennach", "Solmera", "Lunarel", "Hight Dravenn",
                                                        "Dravenn",  "Orvanne", "Ostrel",  "Vetrani",
                                                        "Zhevria",  "Norrvik", "Lissara"};

// Price of languages 1..11 for each nation; the 0 is the nation's native language.
constexpr std::array<std::array<std::int16_t, 11>, kNationCount> kLanguageCosts = {{
    {0, 2, 3, 2, 1, 2, 3, 3, 2, 1, 2},
    {2, 0, 2, 3, 2, 1, 2, 4, 3, 2, 1},
    {1, 2, 3, 1, 0, 2, 3, 3, 2, 1, 2},
    {2, 1, 4, 3, 2, 0, 2, 4, 3, 2, 1},
    {1, 2, 3, 2, 1, 2, 3, 3, 2, 0, 2},
    {2, 1, 4, 3, 2, 1, 2, 4, 3, 2, 0},
    {2, 3, 2, 3, 2, 3, 4, 1, 0, 2, 3},
}};

// Entries count from 1 here, unlike the price columns. Each value has to point at the 0 in its
// nation's price row: nation 2 has 5, and the fifth price of its row is 0.
constexpr std::array<int, kNationCount> kNativeLanguage = {1, 2, 5, 6, 10, 11, 9};

// Runs parallel to kHubrises: position 4 of the two lists, Commanding and Hot-headed, goes to the
// same index of the state's two tables.
constexpr std::array<const char*, kArcanaCount> kVirtues = {
    "Propitious", "Willful",    "Intuitive",       "Comforting",    "Commanding", "Creative",
    "Passionate", "Victorious", "Courageous",      "Focused",       "Fortunate",  "Exemplary",
    "Altruistic", "Adaptable",  "Self_controlled", "Perspicacious", "Uncanny",    "Inspirational",
    "Perceptive", "Friendly",   "Insightful",      "Worldly"};

constexpr std::array<const char*, kArcanaCount> kHubrises = {
    "Rash",     "Ambitious",   "Hedonistic",   "Lecherous",  "Hot-headed", "Trusting", "Star-crossed", "Overconfident",
    "Cowardly", "Overzealous", "Misfortunate", "Judgmental", "Indecisive", "Reckless", "Envious",      "Loyal",
    "Arrogant", "Stubborn",    "Inattentive",  "Proud",      "Righteous",  "Greedy"};

struct OptionConst {
    const char* text;
    std::int16_t cost;
};

// The initializer_list only refers to its options and does not own them. They last as long as the
// static table, because it is initialised in place from braces.
struct AdvantageConst {
    const char* name;
    std::initializer_list<OptionConst> options;
};

// The advantage catalogue, in the order of the sheet's list. Byte \xE9 is e acute in
// Windows-1252.
const std::array<AdvantageConst, kAdvantageCount>& Advantages() {
    // Built on the first call and kept for the rest of the run. In the texts a \x escape swallows
    // every hex digit after it, so a letter from a to f straight after \xE9 would need the string
    // split there.
    static const std::array<AdvantageConst, kAdvantageCount> table = {{
        {"Able Drinker", {{"No malus du to alcool", 1}}},
        {"Academy", {{"Training cost 1 (-2 pts Dravennor)", 4}}},
        {"Appearance", {{"Superior + 1k1 to any sociale action", 5}, {"Exeptional + 2k2 to any sociale action", 10}}},
        {"Solmeran Education", {{"Solmera only, Cost advanced knack = 1", 10}}},
        {"Citation", {{"+10 pts in reputation (+1 dice)", 4}}},
        {"Connections", {{"A Contact", 1}, {"A Friend", 2}, {"A Influent Friend", 4}}},
        {"Combat Reflexes", {{"Roll and replace 1 dice after init", 3}}},
        {"Commision",
         {{"Caporal (Orvanne 1pts) 8 Guilders/M", 2},
          {"Sergent (Orvanne 2pts) 20 Guilders/M", 4},
          {"Lieutenant (Orvanne 4pts) 50 Guilders/M", 6},
          {"Capitaine (Orvanne 6pts) 75 Guilders/M", 8}}},
        {"Dangerous Beauty", {{"+2k0 to seduction roll", 3}}},
        {"Skarnel", {{"Dravenn only, 6 pts Skarn", 20}, {"Dravenn only, 16 pts Skarn", 40}}},
        {"Faith", {{"? who knows ?", 5}}},
        {"Foul Weather Jack", {{"Background max=4", 5}}},
        {"Indomptable Will", {{"+2k0 dice to Fear Roll", 3}}},
        {"Inheritance",
         {{"500 Guilders", 1},
          {"100 Guilders", 2},
          {"1500 Guilders", 3},
          {"200 Guilders", 4},
          {"2500 Guilders", 5},
          {"3000 Guilders", 6},
          {"3500 Guilders", 7},
          {"4000 Guilders", 8},
          {"4500 Guilders", 9},
          {"5000 Guilders", 10}}},
        {"Keen Sens", {{"+1k0 Hearing roll", 2}, {"+1k0 Seeing roll", 2}, {"+1k0 touch roll", 2}}},
        {"Large", {{"+1g0 to dommage roll (3 pts Norrviks)", 5}}},
        {"Left-handed", {{"+1g0 to attaque roll (1 pts Lissara)", 3}}},
        {"Legendary Trait",
         {{"Max Brawn = 6", 3},
          {"Max Finesse = 6", 3},
          {"Max Wits = 6", 3},
          {"Max Resolve = 6", 3},
          {"Max Panache = 6", 3}}},
        {"Linguist", {{"-1 to language cost (min 1)", 2}}},
        {"Membership",
         {{"Swordsman's Guilde (duels)", 4},
          {"Merchant Guilde (commerce)", 4},
          {"Musketeers (+10 guilder/month)", 4},
          {"Explorer's Guilde", 5},
          {"Nocthelm", 5},
          {"Valdorn", 5},
          {"Librenza", 5},
          {"Sorrance", 5}}},
        {"Noble", {{"Noble and +500 Guilders/m", 10}}},
        {"Ordained", {{"priest +30g/month", 4}}},
        {"Patron",
         {{"Patron help you +10 Guilder/m", 1},
          {"Patron help you +20 Guilder/m", 2},
          {"Patron help you +40 Guilder/m", 4}}},
        {"Scoundrel", {{"Donne Malandrin et r\xE9putation de -10 (+1d\xE9 )", 3}}},
        {"Servants", {{"You have a servant", 3}}},
        {"Small", {{"+2g0 to stealth roll", 2}}},
        {"Toughness", {{"+1g1 to resist wounds (3 pts Zhevriens)", 5}}},
        {"University", {{"Skills cost 1 pts (2 pts solmeran)", 4}}},
    }};
    return table;
}

}  // namespace

void BuildNations(CharacterState& state) {
    // Clears the whole table first, so any record past the nations set below keeps nothing from an
    // earlier state.
    state.NationTab = {};
    for (int i = 0; i < kNationCount; ++i) {
        state.NationTab[i].Name.Set(kNations[i].name);
        state.NationTab[i].FavTrait = kNations[i].favTrait;
        state.NationTab[i].MagieAllowed = Flag(kNations[i].magie);
    }
    // The highest index in use, not a count: 6 for seven nations.
    state.NationUpper = kNationCount - 1;
}

void BuildLanguages(CharacterState& state) {
    // A nation index out of range would be a corrupted state; fall back on the first nation's
    // prices rather than read outside the table.
    const int nation = state.NationIndex >= 0 && state.NationIndex < kNationCount ? state.NationIndex : 0;
    for (int entry = kFirstLanguage; entry <= kLastLanguage; ++entry) {
        LanguageRec& lang = state.LanguageTab[entry];
        lang.Name = kLanguageNames[entry - 1];
        // Starts every language as not learned, the native one included, along with the table
        // price. Running this again therefore drops whatever languages the character had already
        // bought.
        lang.Known = kFalse;
        lang.ReadWrite = kFalse;
        lang.LinguistCut = kFalse;
        lang.Cost = kLanguageCosts[nation][entry - 1];
    }
    // Has to follow the loop, which would reset it. For nation 2 this marks entry 5, the one
    // priced at 0; ReadWrite stays false even for the native language.
    state.LanguageTab[kNativeLanguage[nation]].Known = kTrue;
}

void BuildArcana(CharacterState& state) {
    for (int i = 0; i < kArcanaCount; ++i) {
        state.VertusTab[i].Set(kVirtues[i]);
        state.TraversTab[i].Set(kHubrises[i]);
    }
}

void BuildAdvantages(CharacterState& state) {
    // Cleared as a load clears them (code 0 in the texts), so that a character saved and loaded
    // again is the same value; nothing shows or stores the unused records and options.
    state.AdvantageTab.fill(AdvantageRec{});
    state.AdvantageUpper = 0;
    const auto& table = Advantages();
    for (int i = 0; i < kAdvantageCount; ++i) {
        AdvantageRec& rec = state.AdvantageTab[i];
        rec.Name.Set(table[i].name);
        // The last option's index: 0 for Noble with its single option, 9 for Inheritance with ten.
        // An empty list would give -1.
        rec.OptUpper = static_cast<std::int16_t>(table[i].options.size() - 1);
        int o = 0;
        for (const OptionConst& option : table[i].options) {
            // The index is not checked against the size of Opt, so Opt needs room for the longest
            // list in the table, the ten of Inheritance.
            rec.Opt[o].Text.Set(option.text);
            rec.Opt[o].Cost = option.cost;
            rec.Opt[o].Bought = kFalse;
            ++o;
        }
    }
    state.AdvantageUpper = kAdvantageCount - 1;
}

// An index out of range gives the first nation's language, entry 1, the same fallback as
// BuildLanguages, so the two agree even on a bad index.
int NativeLanguage(int nation) {
    return nation >= 0 && nation < kNationCount ? kNativeLanguage[nation] : kNativeLanguage[0];
}

// Returns a pointer to a constant string that the caller must not free. A bad index gives an empty
// string here, not the first nation.
const char* NationName(int nation) { return nation >= 0 && nation < kNationCount ? kNations[nation].name : ""; }

}  // namespace corsavia
