// The editing session played directly, with clicks of every kind on any index, picks for the
// knack pickers, undo, redo and typing. The input's first byte chooses the character (nation,
// type, budget, rules file); then every four bytes are one move:
//   kind (the 20 kinds of steps, then undo, redo, a text typed), index, sub, picks
// where index and sub are signed bytes, so -1 and rows far outside the tables both come up, and
// the picks byte gives up to three picks: knacks of the tables by number, "/" or a name that is
// none. After each move:
//   - Play did what CanPlay said: a disabled click is refused as disabled; a click that changed
//     the character was enabled and is the step Undo now names;
//   - a refused or idle click changed nothing, the history included;
//   - Undo and Redo know where each of their steps was played;
//   - the character saves, loads back equal and saves the same bytes again.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/save_file.h"
#include "fuzz_check.h"
#include "rules/scripted_host.h"
#include "session/session.h"
#include "support/after_load.h"

namespace {

using namespace corsavia;

constexpr int kStepKinds = static_cast<int>(StepKind::NoReadWriteLanguage) + 1;
constexpr int kUndo = kStepKinds;
constexpr int kRedo = kStepKinds + 1;
constexpr int kType = kStepKinds + 2;
constexpr int kMoves = kStepKinds + 3;

std::string PickFrom(const CharacterState& state, std::uint8_t code) {
    if (code == 0) return ScriptedHost::kClosePicker;
    if (code == 1) return "Nope";
    if (state.KnackCount <= 0) return "Nope";
    const int k = code % std::min<int>(state.KnackCount, kKnackCapacity);
    return std::string(state.KnackTab[k].Name.Trimmed());
}

// Three picks at most, each from two bits and a table number.
std::vector<std::string> Picks(const CharacterState& state, std::uint8_t code, std::uint8_t salt) {
    std::vector<std::string> picks;
    const int count = code & 3;
    for (int i = 0; i < count; ++i)
        picks.push_back(PickFrom(state, static_cast<std::uint8_t>((code >> 2) * (i + 1) + salt)));
    return picks;
}

void CheckRoundTrip(const Session& session) {
    const Character& saved = session.Current();
    const CharacterState& state = saved.State;
    std::string bytes;
    FileError error;
    FUZZ_CHECK(WriteSaveBytes(saved, bytes, error), "the character cannot be saved");
    Character loaded = saved;
    FUZZ_CHECK(ReadSaveBytes(loaded, bytes, "fuzz.sav", error), "a saved character cannot be loaded");
    FUZZ_CHECK(loaded.State == testing::AfterLoad(state, state), "the character loaded back is another");
    FUZZ_CHECK(loaded.Name == saved.Name && loaded.Player == saved.Player && loaded.Arcane == saved.Arcane,
               "the texts loaded back are others");
    std::string again;
    FUZZ_CHECK(WriteSaveBytes(loaded, again, error), "the character loaded back cannot be saved");
    FUZZ_CHECK(again == bytes, "the character loaded back saves other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t first = data[0];
    NewChoices choices;
    choices.Nation = first % 7;
    choices.IsPC = (first & 0x08) != 0;
    choices.BudgetOption = (first >> 4) & 3;
    const std::string rules = (first & 0x40) != 0 ? CORSAVIA_FIXTURES_DIR "/cli-rules.ini" : CORSAVIA_SHIPPED_RULES;

    Session session;
    const RulesReport report = session.New(choices, rules);
    FUZZ_CHECK(report.Ok(), "the rules file of the fuzzer cannot be read");
    FUZZ_CHECK(!session.IsModified(), "a new character counts as modified");

    const Character fresh = session.Current();
    bool typed = false;
    std::optional<Character> checked;
    for (std::size_t at = 1; at + 4 <= size; at += 4) {
        const int move = data[at] % kMoves;
        const int index = static_cast<std::int8_t>(data[at + 1]);
        const int sub = static_cast<std::int8_t>(data[at + 2]);
        const Character before = session.Current();
        const std::size_t steps = session.Steps().Size();

        if (move == kUndo || move == kRedo) {
            const std::string name = move == kUndo ? session.UndoName() : session.RedoName();
            const bool could = move == kUndo ? session.CanUndo() : session.CanRedo();
            const bool done = move == kUndo ? session.Undo() : session.Redo();
            FUZZ_CHECK(done == could, "undo or redo did other than it said it could");
            FUZZ_CHECK(done || session.Current() == before, "an undo or redo with nothing to do changed the character");
            FUZZ_CHECK(!done || (move == kUndo ? session.RedoName() : session.UndoName()) == name,
                       "the step undone or redone changed its name");
        } else if (move == kType) {
            const TextField field = static_cast<TextField>(static_cast<unsigned>(index) % 4);
            std::string text(static_cast<std::size_t>(data[at + 3]) % 110, static_cast<char>(sub));
            const TextRefusal refusal = session.SetText(field, text);
            typed = typed || (refusal == TextRefusal::None && field != TextField::Nationality);
            FUZZ_CHECK((refusal == TextRefusal::None) == (Session::CheckText(text) == TextRefusal::None),
                       "a text was refused for another reason than the boxes have");
            FUZZ_CHECK(refusal == TextRefusal::None || session.Current() == before,
                       "a refused text changed the character");
        } else {
            const auto kind = static_cast<StepKind>(move);
            const Action action{kind, index, sub, Picks(before.State, data[at + 3], static_cast<std::uint8_t>(at))};
            const bool can = session.CanPlay(action);
            const std::optional<int> price = session.Price(action);
            FUZZ_CHECK(!price || can, "a click that cannot be played has a price");
            ScriptedHost host;
            const PlayResult played = session.Play(action, host);
            FUZZ_CHECK(can || (played.Status == PlayStatus::Refused && played.Why == PlayRefusal::Disabled),
                       "a disabled click was played");
            FUZZ_CHECK(!can || played.Why != PlayRefusal::Disabled, "an enabled click was refused as disabled");
            if (played.Status == PlayStatus::Changed) {
                FUZZ_CHECK(session.Current() != before, "a changed click left the character as it was");
                FUZZ_CHECK(session.UndoName() == played.StepName && !played.StepName.empty(),
                           "the step played is not the one Undo names");
                FUZZ_CHECK(!session.CanRedo(), "a step left something to redo");
                FUZZ_CHECK(session.UndoSelection() && session.UndoSelection()->Frame == played.Selected.Frame &&
                               session.UndoSelection()->Row == played.Selected.Row,
                           "Undo would not say where the step was played");
                // A click that opened no picker pays what its price said.
                if (played.Pickers.empty() && price) {
                    FUZZ_CHECK(before.State.Points - session.State().Points == *price,
                               "the price was not what the click cost");
                }
            } else {
                FUZZ_CHECK(session.Current() == before && session.Steps().Size() == steps,
                           "a refused or idle click changed something");
                FUZZ_CHECK(played.Status != PlayStatus::Refused || !played.Reason.empty(), "a refusal says no reason");
            }
        }
        FUZZ_CHECK(session.UndoSelection().has_value() == session.CanUndo() &&
                       session.RedoSelection().has_value() == session.CanRedo(),
                   "undo or redo without the place of its step");
        if (checked && *checked == session.Current()) continue;
        CheckRoundTrip(session);
        checked = session.Current();
    }

    // Undone all the way back (typing is no step), the character is the new one again.
    while (session.Undo()) {
    }
    if (!typed)
        FUZZ_CHECK(session.Current() == fresh && !session.IsModified(), "undone to the start, it is another character");
    return 0;
}
