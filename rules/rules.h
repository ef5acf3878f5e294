#pragma once
// The purchase rules as operations on the character state. Every charge and refund goes through
// MovePoints; nothing is refused for lack of points. The windows call these and then redraw;
// the command-line tool and the tests call them directly. Indexes are those of the tables (and
// so the rows of the sheet's lists); an operation given an index outside the part of the table in
// use does nothing.
//
// Points is a 16-bit number: an operation that would leave it outside -32768..32767 (a hand-made
// save at the very top, prices from a hostile file) changes nothing and shows kPointsRangeMessage
// through the host. That is why every operation that moves points takes one.

#include <optional>
#include <string>

#include "model/character_state.h"
#include "model/rules_file.h"
#include "rules/host.h"

namespace corsavia {

// Prices the rules fix, shared by the operations, the points breakdown and the random generator.
inline constexpr int kTraitStepCost = 8;  // every step of a trait, whatever the level
inline constexpr int kReadWriteCost = 1;  // reading and writing a language known
inline constexpr int kArcaneValue = 10;   // a virtue costs it, a hubris gives it

// A skill's buy mode (SkillRec::BuyMode), which says the ranks it gives when bought: every basic
// knack +1, one picked knack +2, or three picked knacks +1 each. Other values give none.
inline constexpr int kModeBasics = 0;
inline constexpr int kModePickOne = 1;
inline constexpr int kModePickThree = 2;

inline constexpr const char* kPointsRangeMessage =
    "Points out of range : the points left must stay between -32768 and 32767, nothing was changed";

// The only way Points moves after set-up: adds a signed amount (a charge is negative, a refund
// positive); no floor at 0 (a negative balance is allowed and shown), but a move that would take
// Points out of its 16-bit range is refused: false, and nothing changes. While a rule operation
// runs on the state, the amount is only added to its guard's sum (and true is returned).
bool MovePoints(CharacterState& state, int delta);

// ---- What can be clicked ------------------------------------------------------------------
// Decided once, here: the sheet enables its Buy and Drop buttons from these, and the
// command-line tool refuses what a disabled button would refuse. Each is false for an index
// outside the part of the table in use.

bool CanBuySkill(const CharacterState& state, int skill);   // not held
bool CanDropSkill(const CharacterState& state, int skill);  // held
bool CanBuyAdvantage(const CharacterState& state, int advantage, int option);
bool CanDropAdvantage(const CharacterState& state, int advantage, int option);
bool CanBuySchool(const CharacterState& state, int school);
bool CanDropSchool(const CharacterState& state, int school);
// Sorcery is bought one blood at a time: Buy only while none is held (and a blood option is
// chosen), Drop only while one is.
bool CanBuySorcery(const CharacterState& state);
// The words of blood option 0..2 ("Full Blooded"), or nullptr for any other.
const char* BloodName(int blood);
bool CanDropSorcery(const CharacterState& state);
// A click that would leave the language box (or its reading and writing box) of entry i as it
// already stands changes nothing a person could ask for.
bool CanTickLanguage(const CharacterState& state, int entry, bool ticked);
bool CanTickReadWrite(const CharacterState& state, int entry, bool ticked);

// ---- New character ------------------------------------------------------------------------

// The three choices of the start-up window.
struct NewChoices {
    std::optional<int> Nation;  // 0..6, or none selected (NationIndex is then kept)
    bool IsPC = true;
    int BudgetOption = 1;  // 0 "50 pts", 1 "100 pts", 2 "200 pts", 3 "400 pts"; ignored for a PC
};

// The points a fresh character starts with: 100 for a player character, else the budget chosen.
int StartingBudget(const NewChoices& choices);

// Sets up a fresh character from the rules data file at `rulesPath`. When the file is missing
// or malformed the state is left exactly as it was and the report says why; its notices
// ("anomalie interne ! ...") are for the caller to show.
RulesReport NewCharacter(CharacterState& state, const NewChoices& choices, const std::string& rulesPath);

// The rest of a New, on a state whose nations and rules data are already read: the catalogues
// built, the traits, nation, budget and prices set as for a fresh character.
void StartFromRules(CharacterState& state, const NewChoices& choices);

// The price rule of the one advantage each nation buys cheaper, applied to a freshly built
// catalogue.
void ApplyNationPrice(CharacterState& state);

// ---- Traits -------------------------------------------------------------------------------

void RaiseTrait(CharacterState& state, int trait, Host& host);
void LowerTrait(CharacterState& state, int trait, Host& host);

// ---- Skills and knack ranks ---------------------------------------------------------------

// Free ranks of slot j of skill s: what the purchase gave and Drop and "-" do not refund.
int FreeRanks(const CharacterState& state, int skill, int slot);
// Buys skill s (not bought): may open the knack picker through the host, and shows the rank
// warning then undoes the purchase when a knack already stands at RankMax.
void BuySkill(CharacterState& state, int skill, Host& host);
void DropSkill(CharacterState& state, int skill, Host& host);
// "+" and "-" on slot j of skill s.
void RaiseKnack(CharacterState& state, int skill, int slot, Host& host);
void LowerKnack(CharacterState& state, int skill, int slot, Host& host);

// Rows of the sheet's lists, in Windows-1252 ("\xA4" is the currency sign of the bought marker).
std::string SkillRow(const CharacterState& state, int skill);
std::string KnackRow(const CharacterState& state, int skill, int slot);

// ---- Advantages ---------------------------------------------------------------------------

void BuyAdvantage(CharacterState& state, int advantage, int option, Host& host);
void DropAdvantage(CharacterState& state, int advantage, int option, Host& host);
std::string AdvantageOptionRow(const CharacterState& state, int advantage, int option);
// "Warning : NAME Only to : NATION" when the advantage is reserved to another nation than the
// character's; nothing otherwise.
std::optional<std::string> NationRestriction(const CharacterState& state, int advantage);
// The Buy button: BuyAdvantage, then, for a restricted advantage, the warning and the drop.
// Returns true when the option ends bought.
bool BuyAdvantageChecked(CharacterState& state, int advantage, int option, Host& host);

// ---- Swordsman schools --------------------------------------------------------------------

int SchoolPrice(const CharacterState& state, int school);
// What the school purchase or drop left selected in the skill list: the last skill it selected
// (bought or dropped through the skill rules), or -1 when it selected none.
struct SchoolOutcome {
    int SelectedSkill = -1;
};
SchoolOutcome BuySchool(CharacterState& state, int school, Host& host);
SchoolOutcome DropSchool(CharacterState& state, int school, Host& host);
void RaiseSchoolKnack(CharacterState& state, int school, int slot, Host& host);
std::string SchoolRow(const CharacterState& state, int school);
std::string SchoolKnackRow(const CharacterState& state, int school, int slot);

// ---- Sorcery ------------------------------------------------------------------------------

int SorceryPrice(int blood);  // 40, 40, 20 for blood options 0, 1, 2
// Buys blood option k while none is bought; for a nation without sorcery shows
// "No magic in " and the 20-character nation name, changes nothing and returns false.
bool BuySorcery(CharacterState& state, int blood, Host& host);
void DropSorcery(CharacterState& state, Host& host);

// ---- Arcana -------------------------------------------------------------------------------

enum class ArcaneList { Vertus, Travers };
// Ok on row `row` of a list: undoes a previous arcane, takes this one; returns the text the
// sheet's arcane box then shows (the 20-character name with its blanks), or, when it is refused,
// the text of the arcane still taken.
std::string TakeArcane(CharacterState& state, ArcaneList list, int row, Host& host);
// Aucune: undoes the arcane if one is taken; the arcane box is then empty, unless it is refused.
// Returns whether it was done.
bool TakeNoArcane(CharacterState& state, Host& host);

// ---- Languages ----------------------------------------------------------------------------

// A click on the language box of entry i (1..11) that left it ticked or not. Unticking a
// language also gives up its reading and writing, with its point. The boxes then show
// LanguageBoxTicked and ReadWriteBoxTicked.
void ClickLanguage(CharacterState& state, int entry, bool ticked, Host& host);
void ClickReadWrite(CharacterState& state, int entry, bool ticked, Host& host);
bool LanguageBoxTicked(const CharacterState& state, int entry);
bool ReadWriteBoxTicked(const CharacterState& state, int entry);

}  // namespace corsavia
