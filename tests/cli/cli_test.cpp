// corsavia-cli played in-process: scripts on the small rules file cli-rules.ini (four skills,
// twelve knacks, two schools), the check and export commands, and the command line itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/descriptor_reader.h"
#include "cli/script_player.h"
#include "cli/script_words.h"
#include "cli/terminal.h"
#include "files/export_sheet.h"
#include "files/recovery_copies.h"
#include "files/save_file.h"
#include "files/unsaved_copy.h"
#include "model/text.h"
#include "rules/rules.h"

namespace corsavia::cli {
namespace {

namespace fs = std::filesystem;

// The folder comes from the build as a macro, so the tests find their fixtures whatever folder
// they are started in.
const std::string kFixtures = CORSAVIA_FIXTURES_DIR;
// Built from kFixtures and so must stay below it: strings at namespace scope in one source file
// are initialised in the order they are defined, and kFixtures would still be empty if this came
// first.
const std::string kRules = kFixtures + "/cli-rules.ini";

// Binary mode keeps the \r\n of saves and exports as they are on disk, which the byte comparisons
// depend on. A file that cannot be opened gives an empty string, the same as an empty file, so a
// test that must tell the two apart asks fs::exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary that is closed at the end of the
// statement, so the bytes are on disk before the next statement reads or loads the file.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The search goes on after the text just put in, so a replacement that itself contains `from` is
// not replaced again. `from` must not be empty: an empty string is found at every position and the
// loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// A fresh folder for the files a test writes.
class CliTest : public ::testing::Test {
protected:
    // mkdtemp writes the folder's real name over the six X's, which is why it gets the string's
    // own buffer and why tmp_ is set only afterwards. Each test has its own folder, so tests
    // running side by side can use the same file names.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corsavia-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tmp_ = pattern;
    }
    // remove_all takes symbolic links away as links and does not follow them, so the links some
    // tests make need no care of their own. Named pipes go the same way, without being opened.
    void TearDown() override { fs::remove_all(tmp_); }

    // $TMP is the test's folder, $FIX the fixtures folder.
    std::string Expand(const std::string& text) const {
        // Expected texts go through here as well as scripts, so both sides of a comparison name
        // the same folder. There is no way to write either marker literally, and a path put in for
        // $TMP is searched for $FIX in the second pass.
        return Replace(Replace(text, "$TMP", tmp_), "$FIX", kFixtures);
    }

    // What one script left behind: the exit status and the whole text of each stream. The tests
    // compare whole streams where they can, so that an unexpected extra line fails too.
    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    // Plays a script as the run command would, but from memory: "play.txt" is no file, only the
    // name that error lines start with, as in "play.txt:2: ...". The streams and options are new
    // in each call, so two calls in one test meet only through files in its folder.
    Run RunText(const std::string& script) const {
        std::istringstream in(Expand(script));
        std::ostringstream out;
        std::ostringstream err;
        CliOptions options;
        options.RulesPath = kRules;
        // RunScript reports a line it cannot play through its status and the error stream. Unlike
        // Play below, this suits tests in which the script is meant to stop.
        const int status = RunScript(in, "play.txt", out, err, options);
        return Run{status, out.str(), err.str()};
    }

    // Plays every line with ScriptPlayer, failing the test at a line that cannot be played.
    void Play(ScriptPlayer& player, const std::string& script) const {
        std::istringstream in(Expand(script));
        std::string line;
        std::vector<std::string> words;
        while (std::getline(in, line)) {
            std::string error;
            // A fatal assertion returns from this helper only. The remaining lines are not played,
            // but the test that called Play goes on with its own checks, so one broken line can be
            // followed by further failures.
            ASSERT_TRUE(SplitScriptLine(line, words, error)) << line << ": " << error;
            // Blank lines and comments split into no words, and the player is given only lines
            // that hold an action.
            if (words.empty()) continue;
            // This PlayResult belongs to the script player, with an optional Error and an Output.
            // The session has a type of the same name with other fields; inside corsavia::cli the
            // nearer one is found.
            const PlayResult result = player.Play(words);
            ASSERT_FALSE(result.Error) << line << ": " << *result.Error;
        }
    }

    // Has no slash at its end, so callers add "/" before a file name. On its own it also serves as
    // a path that is a folder.
    std::string tmp_;
};

// ---- Scripts: (script, standard output, standard error, exit status) ---------------------

struct ScriptCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // The script, its output and its errors may all use $TMP and $FIX.
    const char* script;
    const char* out;
    const char* err;
    // 0 when the script was played to its end, even if the rules refused some clicks with a
    // message; 1 when a line stopped it.
    int status;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name where it would
// otherwise print the raw bytes of a struct of pointers.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// A row may end with a points line that has no output: its absence shows that the script stopped
// earlier. Script lines are counted from 1, blank and comment lines included. Some literals are
// cut in two after a hex escape, as in "Jo\xC0\xA2" "e", because the escape would otherwise take
// the following e as another hex digit. Balances can be followed by hand: with undo, 100 falls to
// 92 for a trait and 90 for a skill, then two undos give 92 and 100 back.
const ScriptCase kScriptCases[] = {
    // The road of a first character: a mode-1 skill with its pick (98), Panache up (90).
    {"typical_road",
     "new 3 pc\n"
     "skill buy \"Pike Drill\" Brace\n"
     "trait raise 4\n"
     "points\n",
     "points: 90\n", "", 0},

    // Every sheet action in one flow, the points checked along the way.
    {"every_action",
     "new 4 npc 200\n"
     "name \"Ines Varga\"\n"
     "player Bob\n"
     "trait raise 0\n"
     "trait lower 0\n"
     "trait lower 2\n"  // Wits is Norrvik's favoured trait: its 2 cannot be sold back
     "points\n"
     "skill buy Lamplighting\n"
     "knack raise Lamplighting 0\n"
     "knack lower Lamplighting 0\n"
     "knack lower Lamplighting 0\n"  // at its free rank: only redraws
     "knack raise Lamplighting 2\n"  // Signal Fires, advanced: 3 points
     "skill buy \"Salon Manners\" Bowing Bowing \"Small Talk\" Oils\n"
     "skill drop \"Salon Manners\"\n"
     "points\n"
     "advantage buy Linguist 0\n"
     "language known 3 on\n"  // 3 points, 2 under Linguist
     "language rw 3 on\n"
     "advantage drop Linguist 0\n"  // the lowered price of a known language is charged again
     "language rw 3 off\n"
     "language known 3 off\n"
     "points\n"
     "school buy Tollbridge Brace\n"  // Norrvik's own school: 25; Lamplighting already held
     "school raise Tollbridge 1\n"
     "points\n"
     "school drop Tollbridge\n"
     "points\n"
     "magic buy 2\n"
     "points\n"
     "magic drop\n"
     "arcane virtue Fortunate\n"
     "arcane hubris Greedy\n"
     "points\n"
     "arcane none\n"
     "arcane virtue Fortunate\n"
     "points\n"
     "save $TMP/ines.sav\n"
     "load $TMP/ines.sav\n"
     "points\n"
     "export $TMP/ines.txt\n"
     "rules $FIX/cli-rules.ini\n"
     "new 0 pc\n"
     "points\n",
     "points: 200\npoints: 195\npoints: 195\npoints: 171\npoints: 202\npoints: 182\n"
     "points: 212\npoints: 192\npoints: 192\npoints: 100\n",
     "", 0},

    {"pick_three_knacks_ignores_a_second_click_on_the_same_one",
     "new 0 pc\n"
     "knack raise \"Salon Manners\" 3\n"  // not bought yet: "+" does nothing
     "skill buy \"Salon Manners\" Bowing Bowing \"Small Talk\" Oils\n"
     "points\n"
     "knack lower \"Salon Manners\" 0\n"  // Bowing at its free rank
     "knack raise \"Salon Manners\" 3\n"  // Toasting was not picked: 1 point
     "points\n"
     "knack lower \"Salon Manners\" 3\n"
     "points\n",
     "points: 98\npoints: 97\npoints: 98\n", "", 0},

    {"picker_closed_early_buys_nothing",
     "new 0 pc\n"
     "skill buy \"Pike Drill\" /\n"
     "skill buy \"Pike Drill\"\n"
     "points\n"
     "skill drop \"Pike Drill\"\n",
     "points: 100\n",
     "play.txt:2: no knack was picked, so skill \"Pike Drill\" was not bought\n"
     "play.txt:3: no knack was picked, so skill \"Pike Drill\" was not bought\n"
     "play.txt:5: skill \"Pike Drill\" is not bought (Drop is disabled)\n",
     1},

    {"school_picks_answer_its_skills_first_skill_first",
     "new 4 pc\n"
     "school buy Tollbridge Thrust\n"  // Pike Drill picks Thrust; Lamplighting opens no picker
     "points\n"
     "school buy \"Lantern Guard\" Bowing Toasting /\n"  // Salon Manners: two picks, then closed
     "points\n",
     "points: 77\npoints: 48\n", "", 0},

    {"undo_and_redo_follow_the_steps",
     "new 0 pc\n"
     "undo\n"  // nothing to undo after new
     "trait raise 0\n"
     "skill buy \"Pike Drill\" Brace\n"
     "name Ines\n"  // no step
     "undo\n"
     "points\n"
     "undo\n"
     "points\n"
     "undo\n"  // nothing left: does nothing
     "redo\n"
     "points\n"
     "trait raise 1\n"  // a new step: the skill can no longer be redone
     "redo\n"
     "points\n"
     "magic buy 0\n"
     "magic buy 0\n"
     "undo\n"
     "points\n",
     "points: 92\npoints: 100\npoints: 92\npoints: 84\n",
     "play.txt:17: sorcery is already bought, blood option 0 (Buy is disabled)\n", 1},

    {"no_magic_in_solmera_keeps_the_trailing_blanks",
     "new 1 pc\n"
     "magic buy 0\n"
     "points\n",
     "message: No magic in Solmera             \npoints: 100\n", "", 0},

    {"advantage_of_another_nation_is_undone",
     "new 0 pc\n"
     "advantage buy Skarnel 1\n"
     "points\n"
     "advantage drop Skarnel 1\n",
     "message: Warning : Skarnel Only to : Dravenn\npoints: 100\n",
     "play.txt:4: option 1 of advantage \"Skarnel\" is not bought (Drop is disabled)\n", 1},

    {"rank_warning_undoes_the_purchase",
     "new 0 pc\n"
     "skill buy Lamplighting\n"
     "knack raise Lamplighting 0\n"
     "knack raise Lamplighting 0\n"
     "points\n"
     "skill buy \"Pike Drill\" Tapers\n"
     "points\n"
     "skill drop \"Pike Drill\"\n",
     "points: 96\n"
     "message: Warning ! Knack Tapers is allready level 3 !, Please lower it if you want to purchase it\n"
     "points: 96\n",
     "play.txt:8: skill \"Pike Drill\" is not bought (Drop is disabled)\n", 1},

    {"negative_balance_refuses_save_and_export_and_goes_on",
     "new 0 npc 50\n"
     "trait raise 0\ntrait raise 0\ntrait raise 0\ntrait raise 0\n"
     "trait raise 1\ntrait raise 1\n"
     "advantage buy Large 0\n"
     "save $TMP/x.sav\n"
     "export $TMP/x.txt\n"
     "points\n",
     "message: No ! no ! no ! You need More Points : -3\n"
     "message: No ! no ! no ! You need More Points : -3\n"
     "points: -3\n",
     "", 0},

    {"accented_names_match_as_typed",
     "new 0 npc\n"
     "skill buy Pâtisserie\n"
     "knack raise Pâtisserie 0\n"
     "points\n"
     "skill buy Crêpes\n",
     "points: 97\n", "play.txt:5: no skill named \"Crêpes\"\n", 1},

    {"comments_blank_lines_and_windows_line_ends",
     "\xEF\xBB\xBF# a character of Orvanne\r\n"
     "\r\n"
     "   # indented comment\r\n"
     "new 3 pc\r\n"
     "\tpoints   \r\n",
     "points: 100\n", "", 0},

    {"rules_notices_are_messages",
     "rules $FIX/cli-rules-anomaly.ini\n"
     "new 0 pc\n"
     "points\n",
     "message: anomalie interne ! Lamplighting\nmessage: anomalie interne ! Ghost Drill\npoints: 100\n", "", 0},

    // ---- Lines that stop the script; the line after one is never played.
    {"missing_rules_file_shows_its_message_then_stops",
     "rules $TMP/none.ini\n"
     "new 3 pc\n"
     "points\n",
     "message: Attention manque le fichier : $TMP/none.ini\n",
     "play.txt:2: the rules data file $TMP/none.ini is missing\n", 1},
    {"malformed_rules_file_with_the_reader_message",
     "rules $FIX/cli-rules-malformed.ini\n"
     "new 0 pc\n",
     "",
     "play.txt:2: $FIX/cli-rules-malformed.ini, line 13: the buy mode \"one\" of skill \"Pike Drill\" "
     "is not a whole number\n",
     1},
    {"unknown_action", "new 0 pc\ndance\npoints\n", "", "play.txt:2: unknown action \"dance\"\n", 1},
    {"unknown_verb", "new 0 pc\nskill sell Lamplighting\n", "",
     "play.txt:2: unknown action \"skill sell\"; skill takes one of: buy, drop\n", 1},
    {"group_word_alone", "new 0 pc\ntrait\n", "", "play.txt:2: \"trait\" needs one of: raise, lower\n", 1},
    {"action_before_new_or_load", "points\n", "", "play.txt:1: points needs a character: play new or load first\n", 1},
    {"missing_word", "new 0 pc\ntrait raise\n", "",
     "play.txt:2: wrong number of words for trait raise; usage: trait raise I\n", 1},
    {"word_too_many", "new 0 pc\nmagic drop now\n", "",
     "play.txt:2: wrong number of words for magic drop; usage: magic drop\n", 1},
    {"bad_nation", "new 7 pc\n", "", "play.txt:1: bad nation \"7\": must be 0..6\n", 1},
    {"bad_type", "new 0 hero\n", "", "play.txt:1: bad type \"hero\": must be pc or npc\n", 1},
    {"bad_budget", "new 0 npc 300\n", "", "play.txt:1: bad budget \"300\": must be 50, 100, 200 or 400\n", 1},
    {"bad_trait", "new 0 pc\ntrait raise 5\n", "", "play.txt:2: bad trait \"5\": must be 0..4\n", 1},
    {"negative_trait", "new 0 pc\ntrait lower -1\n", "", "play.txt:2: bad trait \"-1\": must be 0..4\n", 1},
    {"bad_knack_slot", "new 0 pc\nknack raise Lamplighting 3\n", "",
     "play.txt:2: bad knack slot \"3\": must be 0..2 for \"Lamplighting\"\n", 1},
    {"bad_option", "new 0 pc\nadvantage buy Appearance 2\n", "",
     "play.txt:2: bad option \"2\": must be 0..1 for \"Appearance\"\n", 1},
    {"bad_language", "new 0 pc\nlanguage known 0 on\n", "", "play.txt:2: bad language \"0\": must be 1..11\n", 1},
    {"bad_box_state", "new 0 pc\nlanguage rw 2 yes\n", "", "play.txt:2: bad box state \"yes\": must be on or off\n", 1},
    {"bad_blood", "new 0 pc\nmagic buy 3\n", "", "play.txt:2: bad blood option \"3\": must be 0..2\n", 1},
    {"bad_school_slot", "new 0 pc\nschool raise Tollbridge 4\n", "",
     "play.txt:2: bad school knack slot \"4\": must be 0..3\n", 1},
    {"no_such_skill", "new 0 pc\nknack raise Fencing 0\n", "", "play.txt:2: no skill named \"Fencing\"\n", 1},
    {"no_such_advantage", "new 0 pc\nadvantage buy Luck 0\n", "", "play.txt:2: no advantage named \"Luck\"\n", 1},
    {"no_such_school", "new 0 pc\nschool drop Nowhere\n", "", "play.txt:2: no school named \"Nowhere\"\n", 1},
    {"a_hubris_is_no_virtue", "new 0 pc\narcane virtue Greedy\n", "", "play.txt:2: no virtue named \"Greedy\"\n", 1},
    {"a_virtue_is_no_hubris", "new 0 pc\narcane hubris Fortunate\n", "", "play.txt:2: no hubris named \"Fortunate\"\n",
     1},
    {"pick_not_offered", "new 0 pc\nskill buy \"Pike Drill\" Wheel\n", "",
     "play.txt:2: the knack picker does not offer \"Wheel\"; it offers \"Brace\", \"Thrust\", \"Tapers\"\n", 1},
    {"picks_left_over", "new 0 pc\nskill buy \"Pike Drill\" Brace Thrust\n", "",
     "play.txt:2: picks left over once every knack picker had closed: \"Thrust\"\n", 1},
    {"picks_left_over_after_close", "new 0 pc\nskill buy \"Pike Drill\" / Brace\n", "",
     "play.txt:2: picks left over once every knack picker had closed: \"Brace\"\n", 1},
    {"picks_for_a_skill_without_picker", "new 0 pc\nskill buy Lamplighting Tapers\n", "",
     "play.txt:2: picks left over: \"Tapers\" (no knack picker opened)\n", 1},
    // The rank warning this purchase would show belongs to a line that is not played.
    {"a_line_not_played_shows_nothing",
     "new 0 pc\nskill buy Lamplighting\nknack raise Lamplighting 0\nknack raise Lamplighting 0\n"
     "skill buy \"Pike Drill\" Tapers Thrust\n",
     "", "play.txt:5: picks left over once every knack picker had closed: \"Thrust\"\n", 1},
    {"skill_bought_twice", "new 0 pc\nskill buy Lamplighting\nskill buy Lamplighting\n", "",
     "play.txt:3: skill \"Lamplighting\" is already bought (Buy is disabled)\n", 1},
    {"skill_dropped_not_bought", "new 0 pc\nskill drop Lamplighting\n", "",
     "play.txt:2: skill \"Lamplighting\" is not bought (Drop is disabled)\n", 1},
    {"advantage_bought_twice", "new 0 pc\nadvantage buy Small 0\nadvantage buy Small 0\n", "",
     "play.txt:3: option 0 of advantage \"Small\" is already bought (Buy is disabled)\n", 1},
    {"school_bought_twice", "new 0 pc\nschool buy Tollbridge Brace\nschool buy Tollbridge\n", "",
     "play.txt:3: school \"Tollbridge\" is already bought (Buy is disabled)\n", 1},
    {"school_dropped_not_bought", "new 0 pc\nschool drop Tollbridge\n", "",
     "play.txt:2: school \"Tollbridge\" is not bought (Drop is disabled)\n", 1},
    {"sorcery_bought_twice", "new 0 pc\nmagic buy 2\nmagic buy 0\n", "",
     "play.txt:3: sorcery is already bought, blood option 2 (Buy is disabled)\n", 1},
    {"sorcery_dropped_not_bought", "new 0 pc\nmagic drop\n", "",
     "play.txt:2: no sorcery is bought (Drop is disabled)\n", 1},
    {"native_language_box_already_ticked", "new 4 pc\nlanguage known 10 on\n", "",
     "play.txt:2: the box of language 10 (Norrvik) is already ticked\n", 1},
    {"read_write_box_already_unticked", "new 4 pc\nlanguage rw 3 off\n", "",
     "play.txt:2: the R/W box of language 3 (Lunarel) is already unticked\n", 1},
    // Unticking the native language and ticking R/W of an unknown one are clicks the dialog
    // takes back: nothing changes and the script goes on.
    {"clicks_the_dialog_takes_back", "new 4 pc\nlanguage known 10 off\nlanguage rw 3 on\npoints\n", "points: 100\n", "",
     0},
    // Where the points went: one line per category, "other" only when a rule made one (the
    // school's credit of 3 for Brace, whose rank costs 1), and a total that with the points left
    // makes the budget. A loaded character's budget is not in its file: it is what it holds.
    {"breakdown",
     "new 3 pc\n"
     "skill buy \"Pike Drill\" Brace\n"
     "trait raise 4\n"
     "magic buy 2\n"
     "language known 3 on\n"
     "arcane hubris Greedy\n"
     "points\n"
     "breakdown\n"
     "new 4 pc\n"
     "school buy Tollbridge Thrust\n"
     "points\n"
     "breakdown\n"
     "save $TMP/a.sav\n"
     "load $TMP/a.sav\n"
     "breakdown\n",
     "points: 76\n"
     "spent traits: 8\nspent skills: 2\nspent knacks: 0\nspent schools: 0\nspent advantages: 0\n"
     "spent sorcery: 20\nspent arcane: -10\nspent languages: 4\nspent total: 24\n"
     "points: 77\n"
     "spent traits: 0\nspent skills: 0\nspent knacks: 0\nspent schools: 25\nspent advantages: 0\n"
     "spent sorcery: 0\nspent arcane: 0\nspent languages: 0\nspent other: -2\nspent total: 23\n"
     "spent traits: 0\nspent skills: 0\nspent knacks: 0\nspent schools: 25\nspent advantages: 0\n"
     "spent sorcery: 0\nspent arcane: 0\nspent languages: 0\nspent total: 25\n",
     "", 0},
    {"breakdown_needs_a_character", "breakdown\n", "",
     "play.txt:1: breakdown needs a character: play new or load first\n", 1},
    {"name_with_a_double_quote", "new 0 pc\nname Jo\"e\n", "",
     "play.txt:2: the sheet's name box takes no double quote: Jo\"e\n", 1},
    {"player_with_a_double_quote", "new 0 pc\nplayer O\"Neil\n", "",
     "play.txt:2: the sheet's player box takes no double quote: O\"Neil\n", 1},
    {"closing_quote_glued_to_a_word", "new 0 pc\nplayer \"Ann \"B\n", "",
     "play.txt:2: a closing quote must be followed by a blank\n", 1},
    {"quote_never_closed", "new 0 pc\nname \"Ines Varga\n", "", "play.txt:2: a quoted word is never closed\n", 1},

    // ---- Text the core's Windows-1252 cannot keep: refused, never turned into '?'.
    {"name_with_a_letter_outside_windows_1252", "new 0 pc\nname \xC5\x81ukasz\n", "",
     "play.txt:2: the word \"\xC5\x81ukasz\" holds \"\xC5\x81\" (U+0141), which Windows-1252 lacks: the sheet and "
     "its files cannot keep it\n",
     1},
    {"player_with_an_emoji", "new 0 pc\nplayer \"Bob \xF0\x9F\x98\x80\"\n", "",
     "play.txt:2: the word \"Bob \xF0\x9F\x98\x80\" holds \"\xF0\x9F\x98\x80\" (U+1F600), which Windows-1252 lacks: "
     "the sheet and its files cannot keep it\n",
     1},
    {"skill_name_in_chinese", "new 0 pc\nskill buy \xE4\xB8\xAD\xE6\x96\x87\n", "",
     "play.txt:2: the word \"\xE4\xB8\xAD\xE6\x96\x87\" holds \"\xE4\xB8\xAD\" (U+4E2D), which Windows-1252 lacks: "
     "the sheet and its files cannot keep it\n",
     1},
    // C0 A2 is an overlong double quote: decoded by hand it once slipped a quote past the check.
    {"overlong_double_quote_in_a_name",
     "new 0 pc\nname Jo\xC0\xA2"
     "e\n",
     "", "play.txt:2: the word \"Jo\\xC0\\xA2e\" is not UTF-8 text: the bytes \\xC0\\xA2 are no character\n", 1},
    {"windows_1252_bytes_are_not_utf8", "new 0 npc\nskill buy P\xE2tisserie\n", "",
     "play.txt:2: the word \"P\\xE2tisserie\" is not UTF-8 text: the bytes \\xE2 are no character\n", 1},
    {"pick_outside_windows_1252",
     "new 0 pc\nskill buy \"Pike Drill\" Br\xC4\x81"
     "ce\n",
     "",
     "play.txt:2: the word \"Br\xC4\x81"
     "ce\" holds \"\xC4\x81\" (U+0101), which Windows-1252 lacks: the sheet and "
     "its files cannot keep it\n",
     1},

    // ---- What the terminal is sent is shown, never obeyed.
    {"escape_sequence_in_an_unknown_action", "new 0 pc\n\x1b]0;owned\x07\n", "",
     "play.txt:2: unknown action \"\\x1b]0;owned\\x07\"\n", 1},
    {"escape_sequence_in_a_name_that_matches_nothing", "new 0 pc\nschool drop \"\x1b[2J\"\n", "",
     "play.txt:2: no school named \"\\x1b[2J\"\n", 1},
    {"c1_control_in_a_name",
     "new 0 pc\nschool drop \"\x1b[2J\xC2\x9B"
     "1m\"\n",
     "",
     "play.txt:2: the word \"\\x1b[2J\\u009b1m\" holds \"\\u009b\" (U+009B), which Windows-1252 lacks: the sheet "
     "and its files cannot keep it\n",
     1},
    {"path_bytes_that_are_not_utf8_show_replacement_characters", "rules $TMP/\xFF.ini\nnew 0 pc\n",
     "message: Attention manque le fichier : $TMP/\xEF\xBF\xBD.ini\n",
     "play.txt:2: the rules data file $TMP/\xEF\xBF\xBD.ini is missing\n", 1},
};

// CliTest is already a GoogleTest fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base and make the class ambiguous.
class ScriptCases : public CliTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptCases, PrintsAndStopsAsExpected) {
    const ScriptCase& c = GetParam();
    // SetUp runs for each row, so a row that saves to $TMP/ines.sav cannot find a file that
    // another row left.
    const Run run = RunText(c.script);
    EXPECT_EQ(run.out, Expand(c.out));
    // Compared whole, not by its start: a script that stops must print one error and no more, and
    // one that succeeds must leave this stream empty.
    EXPECT_EQ(run.err, Expand(c.err));
    EXPECT_EQ(run.status, c.status);
}

// The lambda names each test after its row, as in
// Cli/ScriptCases.PrintsAndStopsAsExpected/typical_road. One row can then be run by name, and
// adding a row does not rename the others as numbering would.
INSTANTIATE_TEST_SUITE_P(Cli, ScriptCases, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What a script leaves behind ----------------------------------------------------------

TEST_F(CliTest, TypicalRoadBuysThePickedKnackAndTheTrait) {
    // Looks at the character itself, where the script table sees only the printed balance: a
    // purchase could cost the right points and still raise the wrong knack.
    ScriptPlayer player(CliOptions{kRules});
    Play(player, "new 3 pc\nskill buy \"Pike Drill\" Brace\ntrait raise 4\n");
    const CharacterState& s = player.State();
    // Skills and knacks are reached by their index in the tables the rules file fills, counted
    // from 0. A change to the order of cli-rules.ini breaks these checks even if the program is
    // right.
    const SkillRec& pike = s.SkillTab[1];
    EXPECT_TRUE(IsSet(pike.Bought));
    EXPECT_EQ(pike.Pick[0], 3);        // Brace
    EXPECT_EQ(s.KnackTab[3].Rank, 2);  // two free ranks
    EXPECT_EQ(s.KnackTab[4].Rank, 0);  // Thrust untouched
    // The favoured trait starts at 2, so the single raise gives 3. A trait without that favour
    // would be at 2 here.
    EXPECT_EQ(s.CaracValue[4], 3);     // Panache, Orvanne's favoured trait
    // 100 at the start, less 2 for the skill and 8 for the trait; the knack's two ranks cost
    // nothing.
    EXPECT_EQ(s.Points, 90);
    // The nation's name keeps the blanks it is padded with, and they count in the comparison.
    EXPECT_EQ(player.Texts().Nationality, "Orvanne             ");
}

// Three things in turn: the file holds what the core writes, a second save keeps the first as a
// backup, and another player reads back the same character.
TEST_F(CliTest, SaveWritesTheCoreBytesKeepsABackupAndLoadsBack) {
    ScriptPlayer player(CliOptions{kRules});
    Play(player,
         "new 4 npc 200\nname \"Inès Varga\"\nplayer Bob\nskill buy Lamplighting\n"
         "arcane virtue Fortunate\nsave $TMP/ines.sav\n");
    const std::string path = tmp_ + "/ines.sav";
    std::string expected;
    FileError error;
    // The expected bytes come straight from the core's writer on the player's character, so any
    // byte the save command added, dropped or converted would show as a difference.
    ASSERT_TRUE(WriteSaveBytes(player.Current(), expected, error)) << error.MessageText();
    const std::string first = ReadFile(path);
    EXPECT_EQ(first, expected);
    EXPECT_NE(first.find("\"In\xE8s Varga\",\"Bob\""), std::string::npos);  // Windows-1252 in the file

    // The raise makes the second file differ from the first. Without it, the backup and the new
    // file would hold the same bytes and the two checks below could not tell them apart.
    Play(player, "trait raise 0\nsave $TMP/ines.sav\n");
    // The backup's name is the save's own name with "~" after it, and it holds the version just
    // replaced.
    EXPECT_EQ(ReadFile(path + "~"), first);
    EXPECT_NE(ReadFile(path), first);

    // A second player that has played nothing: what it shows after the load can only have come
    // from the file.
    ScriptPlayer reader(CliOptions{kRules});
    Play(reader, "load $TMP/ines.sav\n");
    ASSERT_TRUE(reader.SheetOpen());
    EXPECT_EQ(reader.Texts().Name, "In\xE8s Varga");
    EXPECT_EQ(reader.Texts().Player, "Bob");
    EXPECT_EQ(reader.Texts().Arcane, player.Texts().Arcane);
    EXPECT_EQ(reader.Texts().Nationality, "Norrvik             ");
    // Writing the loaded character again must give the file's own bytes. This catches a field that
    // is lost on loading even though none of the checks above names it.
    std::string again;
    ASSERT_TRUE(WriteSaveBytes(reader.Current(), again, error));
    EXPECT_EQ(again, ReadFile(path));
}

// The script's export is compared with ExportText for the same state and texts; the two searches
// below it then pin a few bytes by hand, so that the test does not rest on ExportText alone.
TEST_F(CliTest, ExportWritesExportTextOfTheSheet) {
    ScriptPlayer player(CliOptions{kRules});
    Play(player,
         "new 3 pc\nname \"Ines Varga\"\nplayer Bob\nskill buy \"Pike Drill\" Brace\n"
         "arcane hubris Greedy\nlanguage known 2 on\nexport $TMP/ines.txt\n");
    const std::string written = ReadFile(tmp_ + "/ines.txt");
    EXPECT_EQ(written, ExportText(player.State(), player.Texts()));
    // The padded nation name and the \r\n line end are both part of the export file.
    EXPECT_NE(written.find("Nationality   :  Orvanne             \r\n"), std::string::npos);
    EXPECT_NE(written.find("Arcane        : Greedy\r\n"), std::string::npos);
}

// The purchases cost 52 against a budget of 50, which leaves -2. Going below zero is allowed while
// editing; saving and exporting are what it blocks. Both refusals are messages, so the script
// still reaches its points line.
TEST_F(CliTest, RefusedSaveAndExportWriteNothing) {
    const Run run = RunText(
        "new 0 npc 50\nskill buy Lamplighting\nmagic buy 0\nadvantage buy Noble 0\n"
        "save $TMP/x.sav\nexport $TMP/x.txt\npoints\n");
    EXPECT_EQ(run.out,
              "message: No ! no ! no ! You need More Points : -2\n"
              "message: No ! no ! no ! You need More Points : -2\n"
              "points: -2\n");
    // The refusal must come before the file is opened: opening it for writing would already leave
    // an empty file behind.
    EXPECT_FALSE(fs::exists(tmp_ + "/x.sav"));
    EXPECT_FALSE(fs::exists(tmp_ + "/x.txt"));
}

TEST_F(CliTest, ALineThatStopsTheScriptChangesNothing) {
    ScriptPlayer player(CliOptions{kRules});
    // The two raises bring Tapers to rank 3, so picking it again for Pike Drill meets the rank
    // warning. The line played next then has two reasons to fail, the warning and a pick left
    // over.
    Play(player, "new 0 pc\nskill buy Lamplighting\nknack raise Lamplighting 0\nknack raise Lamplighting 0\n");
    // Kept as a copy, not a reference, which would follow the player and compare the state with
    // itself.
    const CharacterState before = player.State();
    // The words are handed over already split, so no quotes are needed around Pike Drill.
    const PlayResult result = player.Play({"skill", "buy", "Pike Drill", "Tapers", "Thrust"});
    ASSERT_TRUE(result.Error);
    // The rank warning belongs to a line that in the end was not played, so it must not be shown
    // beside the error.
    EXPECT_TRUE(result.Output.empty());
    EXPECT_EQ(player.State(), before);
}

// Undo gives the character back exactly: saved after the undo, it is the file saved before the
// step, byte for byte; redo gives the file saved after it.
TEST_F(CliTest, UndoAndRedoGiveTheSavedBytesBack) {
    // Each entry must be exactly one step and must change the saved bytes; both are checked below.
    // The order matters: no entry buys Lamplighting by name, it comes with the Tollbridge school,
    // and only therefore can a later entry drop it. Dropping Linguist also changes what the
    // language already known has cost, so its undo has more to restore than one purchase.
    const std::vector<std::string> steps = {
        "skill buy \"Salon Manners\" Bowing \"Small Talk\" Oils",
        "advantage buy Linguist 0",
        "language known 3 on",
        "school buy Tollbridge Brace",
        "school raise Tollbridge 1",
        "arcane virtue Fortunate",
        "trait raise 2",
        "advantage drop Linguist 0",
        "skill drop Lamplighting",
        "arcane none",
    };
    ScriptPlayer player(CliOptions{kRules});
    // The budget of 400 leaves room for the whole list. A balance below zero would refuse one of
    // the saves that the comparisons are made of.
    Play(player, "new 4 npc 400\nname Ines\n");
    std::vector<std::string> saves;
    Play(player, "save $TMP/0.sav\n");
    // saves[0] is the character before any step, and saves[i] the one after i steps. Undoing step
    // i must therefore give saves[i - 1], and redoing it saves[i].
    saves.push_back(ReadFile(tmp_ + "/0.sav"));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string file = "$TMP/" + std::to_string(i + 1) + ".sav";
        Play(player, steps[i] + "\nsave " + file + "\n");
        saves.push_back(ReadFile(Expand(file)));
        // Two equal files would let an undo or redo that does nothing pass the comparisons below.
        ASSERT_NE(saves.back(), saves[i]) << steps[i] << " changed nothing";
    }
    // The saves and the name command in between must not have been recorded. If they were, one
    // undo would no longer match one entry of the list.
    ASSERT_EQ(player.Steps().Size(), steps.size());
    // Goes from the last step back to the first. The file undone.sav is written again each time,
    // and saving between two undos must not disturb the steps still to be redone.
    for (std::size_t i = steps.size(); i > 0; --i) {
        Play(player, "undo\nsave $TMP/undone.sav\n");
        ASSERT_EQ(ReadFile(tmp_ + "/undone.sav"), saves[i - 1]) << "undo of " << steps[i - 1];
    }
    // Comes after all the steps are undone and plays no new one, since a new step would throw away
    // what can be redone.
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        Play(player, "redo\nsave $TMP/redone.sav\n");
        ASSERT_EQ(ReadFile(tmp_ + "/redone.sav"), saves[i]) << "redo of " << steps[i - 1];
    }

    // Load starts a fresh history, as New does.
    Play(player, "load $TMP/3.sav\nundo\nsave $TMP/loaded.sav\n");
    // The undo after the load has nothing to take back, so the file equals saves[3]. Had the old
    // steps survived the load, it could differ.
    EXPECT_EQ(ReadFile(tmp_ + "/loaded.sav"), saves[3]);
    EXPECT_FALSE(player.Steps().CanUndo());
    EXPECT_FALSE(player.Steps().CanRedo());
}

// The script must pass on the loader's message unchanged, with only the script's name and line
// before it.
TEST_F(CliTest, FileErrorsStopWithTheReaderMessage) {
    // The second line has a word where a save written by the program has #TRUE#, so the file opens
    // but cannot be read as a character.
    WriteFile(tmp_ + "/bad.sav", "\"Ines\",\"Bob\"\r\n0,#MAYBE#,12\r\n");
    for (const std::string name : {"none.sav", "bad.sav"}) {
        const std::string path = tmp_ + "/" + name;
        Character character;
        FileError error;
        // Loading the file directly gives the expected message, so the test need not spell out the
        // system's wording for a missing file.
        ASSERT_FALSE(LoadCharacter(character, path, error));
        const Run run = RunText("new 0 pc\nload " + path + "\npoints\n");
        EXPECT_EQ(run.err, "play.txt:2: " + error.MessageText() + "\n") << name;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 1);
    }

    // The folder does not exist, so the save fails at the system. Only the start of the error and
    // the path in it are checked, because the rest is the system's reason.
    const Run unwritable = RunText("new 0 pc\nsave $TMP/no/such/folder/x.sav\n");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err.rfind("play.txt:2: ", 0), 0u) << unwritable.err;
    EXPECT_NE(unwritable.err.find(tmp_ + "/no/such/folder/x.sav"), std::string::npos) << unwritable.err;
}

// Losing the backup is less serious than losing the save: the new character must still be written,
// the user told, and the script carried on with status 0.
TEST_F(CliTest, SaveThatCannotKeepItsBackupSaysSoAndGoesOn) {
    // A folder with something in it stands where the backup would go, and a file cannot be renamed
    // over it. The first save has no older version to keep and so gives no warning; the second
    // does.
    fs::create_directories(tmp_ + "/x.sav~/taken");
    const Run run = RunText("new 0 pc\nsave $TMP/x.sav\ntrait raise 0\nsave $TMP/x.sav\npoints\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string warning =
        "message: " + tmp_ + "/x.sav was saved, but the version it replaced could not be kept as " + tmp_ + "/x.sav~: ";
    EXPECT_EQ(run.out.rfind(warning, 0), 0u) << run.out;
    // After the first line only the balance is left, so the two saves gave a single message. 92 is
    // 100 less the 8 of the raise.
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), "points: 92\n");
    // The new character is in place: 92 points, Brawn at 2 of 3.
    EXPECT_NE(ReadFile(tmp_ + "/x.sav").find("\r\n0,#TRUE#,92\r\n3,1,2\r\n"), std::string::npos);
}

TEST_F(CliTest, SavesAndExportsGoThroughLinksAndNeverOverDevicesOrPipes) {
    ScriptPlayer player(CliOptions{kRules});
    Play(player, "new 0 pc\nsave $TMP/real.sav\nexport $TMP/real.txt\n");
    // Read before the second save, since this is what the backup must hold afterwards.
    const std::string oldSave = ReadFile(tmp_ + "/real.sav");
    fs::create_symlink(tmp_ + "/real.sav", tmp_ + "/link.sav");
    // A relative link, which the system resolves from the link's own folder and not from the
    // folder the test runs in. The link above is absolute, so both kinds are covered.
    fs::create_symlink("real.txt", tmp_ + "/link.txt");
    Play(player, "trait raise 0\nsave $TMP/link.sav\nexport $TMP/link.txt\n");
    // Still a link: the save went to the file it leads to. Renaming a new file onto the link's own
    // name would have replaced the link and left real.sav old.
    EXPECT_TRUE(fs::is_symlink(tmp_ + "/link.sav"));
    EXPECT_TRUE(fs::is_symlink(tmp_ + "/link.txt"));
    // The backup lies beside the real file and takes its name, not the link's.
    EXPECT_EQ(ReadFile(tmp_ + "/real.sav~"), oldSave);
    EXPECT_NE(ReadFile(tmp_ + "/real.sav"), oldSave);
    EXPECT_EQ(ReadFile(tmp_ + "/real.txt"), ExportText(player.State(), player.Texts()));

    // Opening a pipe for writing waits until someone reads from it, and nobody does here. If the
    // kind of file were not checked before the opening, the test would hang and not merely fail.
    ASSERT_EQ(mkfifo((tmp_ + "/pipe").c_str(), 0600), 0);
    fs::create_symlink(tmp_ + "/gone.sav", tmp_ + "/dangling.sav");
    // A pipe, a folder, a link that leads nowhere and an empty name. The link's target is in a
    // folder that could be written, so it is refused for being a link to nothing, not for lack of
    // access.
    const struct {
        std::string line;
        std::string err;
    } refused[] = {
        {"export $TMP/pipe", "Cannot write $TMP/pipe: it is not a plain file"},
        {"save $TMP", "Cannot write $TMP: it is not a plain file"},
        {"save $TMP/dangling.sav",
         "Cannot write $TMP/dangling.sav: it is a symbolic link to a file that does not exist"},
        {"export \"\"", "Cannot write a file without a name"},
    };
    for (const auto& c : refused) {
        const Run run = RunText("new 0 pc\n" + c.line + "\n");
        EXPECT_EQ(run.err, Expand("play.txt:2: " + c.err + "\n"));
        EXPECT_EQ(run.status, 1);
    }
    // The refused export must also not have put an ordinary file in the pipe's place.
    EXPECT_EQ(fs::status(tmp_ + "/pipe").type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(tmp_ + "/gone.sav"));

    std::ostringstream out;
    std::ostringstream err;
    // The export command refuses a pipe with the same words as a script's export, but after the
    // program's name, since there is no script line to point at.
    EXPECT_EQ(ExportSaved(tmp_ + "/real.sav", tmp_ + "/pipe", out, err), 1);
    EXPECT_EQ(err.str(), "corsavia-cli: Cannot write " + tmp_ + "/pipe: it is not a plain file\n");
    EXPECT_EQ(fs::status(tmp_ + "/pipe").type(), fs::file_type::fifo);
}

// ---- check --------------------------------------------------------------------------------

TEST_F(CliTest, CheckCountsOrListsEveryProblem) {
    // For a successful check, `out` may be only the start of the output. Leaving out its last line
    // feed is what says so.
    struct Case {
        std::string path;
        std::string out;
        int status;
    };
    const Case cases[] = {
        {kRules, "skills: 4, knacks: 12, schools: 2\n", 0},
        {kFixtures + "/cli-rules-anomaly.ini",
         kFixtures + "/cli-rules-anomaly.ini:6: anomalie interne ! Lamplighting\n" + kFixtures +
             "/cli-rules-anomaly.ini:7: anomalie interne ! Ghost Drill\n",
         1},
        {kFixtures + "/cli-rules-malformed.ini",
         kFixtures +
             "/cli-rules-malformed.ini:13: the buy mode \"one\" of skill \"Pike Drill\" is not a whole number\n",
         1},
        {tmp_ + "/none.ini", "Attention manque le fichier : " + tmp_ + "/none.ini\n", 1},
        // The rules data file shipped with the program reads without a single notice.
        {std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini", "skills: 41, knacks: ", 0},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(CheckRules(c.path, out, err), c.status) << c.path;
        // The row for the shipped rules file stops after "knacks: ", so that a change to the
        // number of knacks in the data does not break the test. Its output is compared by its
        // start, the others whole.
        if (c.status == 0 && c.out.back() != '\n') {
            EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << out.str();
        } else {
            EXPECT_EQ(out.str(), c.out);
        }
        // The problems found in a rules file are the result of the check and go to standard
        // output, even when the status is 1.
        EXPECT_EQ(err.str(), "");
    }
}

// A save at the very top of the points range: a refund that would wrap is refused with its
// message, and the script goes on, as a user would after OK.
TEST_F(CliTest, RefundsBeyondTheTopOfThePointsRangeAreRefused) {
    ScriptPlayer player(CliOptions{kRules});
    // Buys one trait rank and one virtue, the two things whose refunds are tried once the balance
    // has been set to the top.
    Play(player, "new 0 pc\ntrait raise 0\narcane virtue Fortunate\n");
    CharacterState top = player.State();
    // The largest value a signed 16-bit number holds, which is what the balance is kept in.
    // Reaching it by playing is not possible with a budget of 100, so it is set by hand and
    // written to a save file.
    top.Points = 32767;
    std::string bytes;
    FileError error;
    ASSERT_TRUE(WriteSaveBytes(Character::Of(top, player.Texts()), bytes, error)) << error.MessageText();
    WriteFile(tmp_ + "/top.sav", bytes);

    const Run run =
        RunText("load $TMP/top.sav\ntrait lower 0\narcane none\ntrait raise 1\npoints\nsave $TMP/top.sav\n");
    const std::string refused = std::string("message: ") + kPointsRangeMessage + "\n";
    // The trait would give back 8 and the virtue 10, both past 32767, hence two refusals. Raising
    // another trait costs 8, which is allowed: 32767 - 8 = 32759.
    EXPECT_EQ(run.out, refused + refused + "points: 32759\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    Character saved;
    ASSERT_TRUE(LoadCharacter(saved, tmp_ + "/top.sav", error)) << error.MessageText();
    // The refused refunds left their purchases in place: the trait is still at 2 and the virtue
    // still chosen. A refusal that kept the points but took the rank would be caught here.
    EXPECT_EQ(saved.State.CaracValue[0], 2);
    EXPECT_TRUE(IsSet(saved.State.ArcaneChosen));
    EXPECT_EQ(saved.State.Points, 32759);
}

// Paths are the system's business, not the character's: any bytes name a file.
TEST_F(CliTest, PathsMayHoldCharactersOutsideWindows1252) {
    // The folder's name is a Chinese character in UTF-8. The same bytes in a skill's name stop a
    // script; in a path they must pass through untouched.
    fs::create_directories(tmp_ + "/\xE4\xB8\xAD");
    const Run run = RunText(
        "new 0 pc\nsave \"$TMP/\xE4\xB8\xAD/\xC5\x81.sav\"\nload $TMP/\xE4\xB8\xAD/\xC5\x81.sav\n"
        "export $TMP/\xE4\xB8\xAD/\xFF.txt\npoints\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "points: 100\n");
    EXPECT_TRUE(fs::exists(tmp_ + "/\xE4\xB8\xAD/\xC5\x81.sav"));
    // The byte FF is part of no UTF-8 text, yet the file must exist under exactly that name, and
    // not under the replacement character a terminal would be shown.
    EXPECT_TRUE(fs::exists(tmp_ + "/\xE4\xB8\xAD/\xFF.txt"));
}

TEST(Terminal, ShowsControlCharactersAndBadBytesInsteadOfSendingThem) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain_accents_and_tab_kept", "Cr\xC3\xAApes \xE2\x82\xAC\tok", "Cr\xC3\xAApes \xE2\x82\xAC\tok"},
        {"window_title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"clipboard_write", "\x1b]52;c;aGk=\x1b\\", "\\x1b]52;c;aGk=\\x1b\\"},
        {"line_ends_and_nul", std::string("a\r\nb\0c", 6), "a\\x0d\\x0ab\\x00c"},
        {"delete", "\x7f", "\\x7f"},
        {"c1_control_sequence_introducer",
         "\xC2\x9B"
         "2J",
         "\\u009b2J"},
        {"bytes_that_are_not_utf8", "a\xFF\xC0\xA2z", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) EXPECT_EQ(ForTerminal(c.text), c.shown) << c.name;

    // Windows-1252 text: byte 9B is a printable quotation mark there, not a control.
    EXPECT_EQ(ToTerminal("\x9B\x1b[2J"), "\xE2\x80\xBA\\x1b[2J");
    // A path is copied as given, bar what a terminal would obey or cannot show.
    EXPECT_EQ(ToTerminal("Cannot write /tmp/\xC3\xA9\x1b\xFF: gone \xE9", "/tmp/\xC3\xA9\x1b\xFF"),
              "Cannot write /tmp/\xC3\xA9\\x1b\xEF\xBF\xBD: gone \xC3\xA9");
    // Only a \r directly before \n is a line end and is dropped. In "Joueur\r\r\n" the first \r
    // stands alone, so it is shown as \x0d.
    EXPECT_EQ(ExportForTerminal("Nom : \x1b[2J\r\nJoueur\r\r\n\r\n"), "Nom : \\x1b[2J\nJoueur\\x0d\n\n");
}

// A name with an escape sequence, saved and exported to the terminal, and a script path with
// one in its error line.
TEST_F(CliTest, NamesAndPathsFromFilesReachTheTerminalAsEscapes) {
    ScriptPlayer player(CliOptions{kRules});
    // Escape and bell fit in Windows-1252, so the name is accepted and saved with them. They are
    // dealt with when the text is shown, not when it is stored.
    Play(player, "new 0 pc\nname \"\x1b]0;owned\x07Ines\"\nsave $TMP/ines.sav\n");
    std::ostringstream out;
    std::ostringstream err;
    // An empty output path sends the export to the stream that stands for the terminal.
    ASSERT_EQ(ExportSaved(tmp_ + "/ines.sav", "", out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\\x1b]0;owned\\x07Ines"), std::string::npos) << out.str();
    // Looks for the raw byte anywhere in the output. The check above would still pass if the name
    // were shown escaped in one place and raw in another.
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);

    // The path holds both an escape sequence and a byte that is not UTF-8, so the error line must
    // use both ways of showing them.
    const std::string script = tmp_ + "/\x1b[2J\xFF.txt";
    WriteFile(script, "new 0 pc\ndance\n");
    std::istringstream in;
    std::ostringstream out2;
    std::ostringstream err2;
    EXPECT_EQ(RunCli({"run", script}, in, out2, err2, CliOptions{kRules}), 1);
    EXPECT_EQ(err2.str(), tmp_ + "/\\x1b[2J\xEF\xBF\xBD.txt:2: unknown action \"dance\"\n");
    // With an x added, the path names no file, which leads through the other error, that of a
    // script that cannot be opened. The system's reason follows the colon and is not compared.
    std::ostringstream err3;
    EXPECT_EQ(RunCli({"run", script + "x"}, in, out2, err3, CliOptions{kRules}), 1);
    EXPECT_EQ(err3.str().rfind("corsavia-cli: Cannot read " + tmp_ + "/\\x1b[2J\xEF\xBF\xBD.txtx: ", 0), 0u)
        << err3.str();
}

// ---- export -------------------------------------------------------------------------------

TEST_F(CliTest, ExportCommandWritesTheExportBytesOrUtf8Lines) {
    ScriptPlayer player(CliOptions{kRules});
    Play(player, "new 0 npc\nname \"Inès\"\nskill buy Pâtisserie\nsave $TMP/ines.sav\n");
    const std::string save = tmp_ + "/ines.sav";
    Character loaded;
    FileError error;
    ASSERT_TRUE(LoadCharacter(loaded, save, error));
    // Built from the save file read back, as the export command has to do it: the nation's name is
    // derived from the loaded character.
    const std::string bytes = ExportText(loaded.State, loaded.Texts(loaded.NationName()));
    // Makes sure the export really holds accented letters in Windows-1252. With plain ASCII the
    // file and the terminal text would differ only in their line ends, and the conversion would go
    // untested.
    ASSERT_NE(bytes.find("Cr\xE8me Br\xFBl\xE9"
                         "e"),
              std::string::npos);

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ExportSaved(save, tmp_ + "/ines.txt", out, err), 0) << err.str();
    // A file gets the Windows-1252 bytes with \r\n, and nothing is printed beside it.
    EXPECT_EQ(ReadFile(tmp_ + "/ines.txt"), bytes);
    EXPECT_EQ(out.str(), "");

    std::ostringstream terminal;
    EXPECT_EQ(ExportSaved(save, "", terminal, err), 0) << err.str();
    // The terminal gets the same text in UTF-8 with plain line feeds.
    EXPECT_EQ(terminal.str(), Replace(Cp1252ToUtf8(bytes), "\r\n", "\n"));
    EXPECT_NE(terminal.str().find("Nom           :  Inès"), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

TEST_F(CliTest, ExportCommandRefusesWhatTheSheetWouldRefuse) {
    ScriptPlayer player(CliOptions{kRules});
    Play(player, "new 0 pc\n");
    // A copy that can be changed, since a player offers no way to set the balance directly.
    CharacterState broke = player.State();
    broke.Points = -3;
    std::string bytes;
    FileError error;
    // The core writes a character with a negative balance without complaint, so the refusal below
    // comes from the export command and not from a file that cannot be read.
    ASSERT_TRUE(WriteSaveBytes(Character::Of(broke, player.Texts()), bytes, error));
    WriteFile(tmp_ + "/broke.sav", bytes);

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ExportSaved(tmp_ + "/broke.sav", tmp_ + "/broke.txt", out, err), 1);
    EXPECT_EQ(err.str(), "corsavia-cli: No ! no ! no ! You need More Points : -3\n");
    EXPECT_FALSE(fs::exists(tmp_ + "/broke.txt"));

    std::ostringstream err2;
    // A save file that is not there fails with the loader's own message after the program's name,
    // obtained below by loading the same path directly.
    EXPECT_EQ(ExportSaved(tmp_ + "/none.sav", "", out, err2), 1);
    Character none;
    ASSERT_FALSE(LoadCharacter(none, tmp_ + "/none.sav", error));
    EXPECT_EQ(err2.str(), "corsavia-cli: " + error.MessageText() + "\n");
    EXPECT_EQ(out.str(), "");
}

// The export keeps no backup: over its own save file it would lose the character.
TEST_F(CliTest, ExportCommandRefusesToWriteOverItsSaveFile) {
    ScriptPlayer player(CliOptions{kRules});
    Play(player, "new 0 pc\nsave $TMP/ines.sav\n");
    const std::string save = tmp_ + "/ines.sav";
    const std::string bytes = ReadFile(save);
    fs::create_symlink(save, tmp_ + "/link.sav");
    // A hard link is a second name for the same file, with no link to follow. Comparing paths,
    // even after resolving symbolic links, would not see that it is the save file.
    fs::create_hard_link(save, tmp_ + "/hard.sav");
    // Four ways to name one file: as given, with a "/./" in the middle, through a symbolic link
    // and through a hard link. The message shows the name that was typed for the output, then the
    // save's own.
    for (const std::string& out : {save, tmp_ + "/./ines.sav", tmp_ + "/link.sav", tmp_ + "/hard.sav"}) {
        std::ostringstream terminal;
        std::ostringstream err;
        EXPECT_EQ(ExportSaved(save, out, terminal, err), 1) << out;
        EXPECT_EQ(err.str(),
                  "corsavia-cli: " + out + " is the save file " + save + " itself; the export would replace it\n");
        EXPECT_EQ(ReadFile(save), bytes) << out;
    }
    std::ostringstream terminal;
    std::ostringstream err;
    // "-" is the standard output, which cannot be the save file here, so the same character is
    // exported without objection.
    EXPECT_EQ(ExportSaved(save, "-", terminal, err), 0) << err.str();
    EXPECT_EQ(terminal.str().rfind("Nom           :       Player        :  \n", 0), 0u) << terminal.str();
    EXPECT_EQ(ReadFile(save), bytes);
}

// Another character's save file, whatever it is named, is no place for an output either; a file
// that only looks like one, or is none, is still written.
TEST_F(CliTest, OutputsNeverReplaceAnotherCharactersSaveFile) {
    const std::string save = kFixtures + "/small_character.sav";
    ScriptPlayer player(CliOptions{kRules});
    // Saved without an extension: a save file is recognised by what it holds, not by ".sav".
    Play(player, "new 0 pc\nsave $TMP/unnamed\n");
    WriteFile(tmp_ + "/ines", ReadFile(save));
    // Begins like a text export, but is no character, so an output may replace it.
    WriteFile(tmp_ + "/notes", "Nom : Ines\n");
    std::string cut = ReadFile(save);
    // Half a save file can no longer be loaded as a character, so it does not count as one and may
    // be written over.
    cut.resize(cut.size() / 2);
    WriteFile(tmp_ + "/cut", cut);
    const struct {
        std::vector<std::string> words;
        std::string target;
        std::string err;  // empty: written
    } cases[] = {
        {{"export", save}, "ines", "holds a saved character; the export would replace it"},
        {{"export", "--json", save}, "ines", "holds a saved character; the export would replace it"},
        {{"export", "--json", save}, "unnamed", "holds a saved character; the export would replace it"},
        {{"export", save}, "notes", ""},
        {{"export", "--json", save}, "cut", ""},
    };
    for (const auto& c : cases) {
        const std::string target = tmp_ + "/" + c.target;
        const std::string before = ReadFile(target);
        // The table's rows are constant, so the target is added to a copy of the words.
        std::vector<std::string> words = c.words;
        words.push_back(target);
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(words, in, out, err, CliOptions{kRules});
        if (c.err.empty()) {
            EXPECT_EQ(status, 0) << c.target << ": " << err.str();
            // A target that may be replaced must really have changed; a status of 0 alone would
            // not show that anything was written.
            EXPECT_NE(ReadFile(target), before) << c.target;
            // Puts the old contents back, so that rows can be added or moved without one depending
            // on what an earlier one wrote.
            WriteFile(target, before);
        } else {
            EXPECT_EQ(status, 1) << c.target;
            EXPECT_EQ(err.str(), "corsavia-cli: " + target + " " + c.err + "\n");
            EXPECT_EQ(ReadFile(target), before) << c.target;
        }
        // Holds for both outcomes: an export to a file prints nothing, and a refusal goes to the
        // error stream.
        EXPECT_EQ(out.str(), "") << c.target;
    }
}

// Nor over another character's save file, for the text export and the JSON alike.
TEST_F(CliTest, ExportCommandsRefuseToWriteOverAnySaveFile) {
    ScriptPlayer player(CliOptions{kRules});
    // Two characters in two files: after the second save, neither path is a link to the other or
    // the same file, so the refusal here cannot come from the test for the character's own save.
    Play(player, "new 0 pc\nsave $TMP/ines.sav\nname Bob\nsave $TMP/bob.sav\n");
    const std::string ines = tmp_ + "/ines.sav";
    const std::string bob = tmp_ + "/bob.sav";
    const std::string bytes = ReadFile(bob);
    // Both export functions run against the same target with the same expected words, so they
    // cannot drift apart in what they refuse.
    for (const bool json : {false, true}) {
        std::ostringstream terminal;
        std::ostringstream err;
        EXPECT_EQ(json ? ExportSavedJson(ines, bob, terminal, err) : ExportSaved(ines, bob, terminal, err), 1);
        EXPECT_EQ(err.str(), "corsavia-cli: " + bob + " holds a saved character; the export would replace it\n");
        EXPECT_EQ(ReadFile(bob), bytes);
    }
    // A text export that is there already is replaced as before.
    std::ostringstream terminal;
    std::ostringstream err;
    // An ordinary text file at the target, which is not a saved character and may be replaced.
    WriteFile(tmp_ + "/ines.txt", "an older export\r\n");
    EXPECT_EQ(ExportSaved(ines, tmp_ + "/ines.txt", terminal, err), 0) << err.str();
    EXPECT_NE(ReadFile(tmp_ + "/ines.txt"), "an older export\r\n");
}

// In a script, the character's own file is the one it was loaded from or last saved to: an
// export there stops the script and leaves the file as it was.
TEST_F(CliTest, ScriptExportIsRefusedOverTheCharactersOwnFile) {
    struct Case {
        const char* name;
        const char* script;
        const char* file;
        const char* why;
    };
    // The third row begins a new character after the save. A new character has no file, so c.sav
    // is no longer its own and the export is refused for holding a saved character instead. The
    // wording is what tells the two refusals apart.
    const Case cases[] = {
        {"loaded_from", "new 0 pc\nsave $TMP/a.sav\nload $TMP/a.sav\nexport $TMP/a.sav\n", "a.sav",
         "play.txt:4: $TMP/a.sav is the save file $TMP/a.sav itself; the export would replace it\n"},
        {"last_saved_to", "new 0 pc\nsave $TMP/b.sav\ntrait raise 1\nexport $TMP/b.sav\n", "b.sav",
         "play.txt:4: $TMP/b.sav is the save file $TMP/b.sav itself; the export would replace it\n"},
        {"another_save_file", "new 0 pc\nsave $TMP/c.sav\nnew 1 pc\nexport $TMP/c.sav\n", "c.sav",
         "play.txt:4: $TMP/c.sav holds a saved character; the export would replace it\n"},
    };
    for (const Case& c : cases) {
        // The points line added to each script must print nothing, which shows that the refused
        // export stopped the script and did not just give a message.
        const Run run = RunText(std::string(c.script) + "points\n");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, Expand(c.why)) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        FileError error;
        Character character;
        // The file must still load as a character, so it was neither cut short nor replaced by a
        // text export.
        EXPECT_TRUE(LoadCharacter(character, tmp_ + "/" + c.file, error)) << c.name << ": " << error.MessageText();
    }
}

// The sheet's boxes take at most kMaxSheetTextLength characters (not bytes: "é" is two bytes
// of UTF-8 and one character of the save file).
TEST_F(CliTest, NameAndPlayerTakeNoMoreThanTheSheetsBoxes) {
    // 100 characters that take 200 bytes in the script. A limit counted in bytes would refuse this
    // text, though it fits.
    std::string longest;
    for (std::size_t i = 0; i < kMaxSheetTextLength; ++i) longest += "\xC3\xA9";
    const Run fits = RunText("new 0 pc\nname \"" + longest + "\"\nplayer " + longest + "\nsave $TMP/x.sav\n");
    EXPECT_EQ(fits.status, 0) << fits.err;
    Character loaded;
    FileError error;
    ASSERT_TRUE(LoadCharacter(loaded, tmp_ + "/x.sav", error)) << error.MessageText();
    // The file holds one byte per character, E9 for each.
    EXPECT_EQ(loaded.Name, std::string(kMaxSheetTextLength, '\xE9'));

    for (const char* box : {"name", "player"}) {
        // One letter more gives 101 characters in 201 bytes, and the message must say 101. The box
        // word changes with the loop, so name and player are held to one limit and one wording.
        const Run run = RunText(std::string("new 0 pc\n") + box + " a" + longest + "\npoints\n");
        EXPECT_EQ(run.err, std::string("play.txt:2: the sheet's ") + box +
                               " box takes at most 100 characters; this text has 101\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 1);
    }
}

// `run -` reads the standard input through a DescriptorReader, which keeps the reason of a
// failed read: the script stops there instead of passing for complete.
TEST_F(CliTest, AFailedReadOfTheScriptStopsItWithTheReason) {
    // A folder can be opened for reading, but reading from it fails. The error therefore arises
    // inside the reader, after a successful opening.
    const int folder = ::open(tmp_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const struct {
        int fd;
        const char* reason;
    } cases[] = {{folder, "Is a directory"}, {-1, "Bad file descriptor"}};
    for (const auto& c : cases) {
        // The stream only sees its input end, whether the read failed or the script was complete.
        // The reader behind it is what still knows which of the two it was.
        DescriptorReader reader(c.fd);
        std::istream in(&reader);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunScript(in, "<stdin>", out, err, CliOptions{kRules}), 1);
        EXPECT_EQ(err.str(), std::string("corsavia-cli: cannot read <stdin> after line 0: ") + c.reason + "\n");
    }
    ::close(folder);

    // A script read whole, then the end of the input: that is success.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string script = "new 0 pc\npoints\n";
    // Written before anything reads from the pipe. That works because a few bytes fit in the
    // pipe's own buffer; a script larger than the buffer would wait here for ever.
    ASSERT_EQ(::write(fds[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ::close(fds[1]);
    // The writing end is closed by now. While it stayed open, a read past the last line would wait
    // for more and not report the end of the input.
    DescriptorReader reader(fds[0]);
    std::istream in(&reader);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScript(in, "<stdin>", out, err, CliOptions{kRules}), 0) << err.str();
    EXPECT_EQ(out.str(), "points: 100\n");
    ::close(fds[0]);
}

// An endless input of one byte that counts what it gave, as `< /dev/zero` does.
class EndlessInput final : public std::streambuf {
public:
    // Counts whole chunks as they are handed over, so it can be up to 4095 bytes ahead of what the
    // reader has really used.
    std::size_t Given() const { return given_; }

protected:
    // The stream calls this when its buffer is used up. It offers the same chunk again and does
    // not return an end of file, so only the reader can stop the reading.
    int_type underflow() override {
        given_ += sizeof chunk_;
        setg(chunk_, chunk_, chunk_ + sizeof chunk_);
        // Converts the byte the way the stream expects, so that no byte value can be taken for the
        // end of the input.
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    // The test below allows one chunk of this size beyond the limit, so the two numbers must
    // change together.
    char chunk_[4096] = {};
    std::size_t given_ = 0;
};

// A line longer than any script line is refused as soon as it is that long: the rest of an
// endless line is never read, so the memory it takes stays bounded.
TEST_F(CliTest, ALineLongerThanAnyScriptLineIsRefusedAsSoonAsItIsRead) {
    EndlessInput endless;
    std::istream in(&endless);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScript(in, "<stdin>", out, err, CliOptions{kRules}), 1);
    EXPECT_EQ(err.str(), "<stdin>:1: line 1 is too long (more than 64 KiB; no script line is that long)\n");
    // The reader needs one byte past the limit to know that the line is too long, and bytes arrive
    // 4096 at a time. With the limit of 64 KiB, 16 chunks fill it and the 17th settles it: 69632
    // bytes at most.
    EXPECT_LE(endless.Given(), kLongestScriptLine + 4096);

    // At the limit a line is read and played; one byte past it, and only that line, is refused.
    const std::string atLimit = std::string(kLongestScriptLine - 6, ' ') + "points";
    // The six letters of "points" fill what the blanks before them leave, so the line is exactly
    // at the limit without counting its line feed.
    ASSERT_EQ(atLimit.size(), kLongestScriptLine);
    struct Case {
        std::string script;
        int status;
        std::string err;
    };
    // The limit holds with and without a line feed at the end. One more blank at the front takes
    // the third script past it, and the fourth shows that a line of nothing but blanks is refused
    // for its length too.
    const Case cases[] = {
        {"new 0 pc\n" + atLimit + "\n", 0, ""},
        {"new 0 pc\n" + atLimit, 0, ""},
        {"new 0 pc\n " + atLimit + "\npoints\n", 1, "play.txt:2: line 2 is too long"},
        {"new 0 pc\n\n" + std::string(kLongestScriptLine * 3, ' ') + "\n", 1, "play.txt:3: line 3 is too long"},
    };
    for (const Case& c : cases) {
        const Run run = RunText(c.script);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        // The third script has a good points line after the long one; its missing output shows
        // that reading did not go on past the refused line.
        EXPECT_EQ(run.out, c.status == 0 ? "points: 100\n" : "");
    }
}

// ---- The command line ---------------------------------------------------------------------

TEST_F(CliTest, CommandLine) {
    WriteFile(tmp_ + "/road.txt", "new 3 pc\nskill buy \"Pike Drill\" Brace\ntrait raise 4\npoints\n");
    // Nothing writes to this pipe, so a run command that opened it as a script would wait for ever
    // and the test with it.
    ASSERT_EQ(mkfifo((tmp_ + "/pipe").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string stdinText;
        std::string out;
        std::string errStart;
        int status;
    };
    const std::string usage = UsageText();
    // The folders are only names here and need not exist: --version prints them, and unsaved finds
    // nothing to list in them.
    const CliOptions options{.RulesPath = kRules,
                             .Version = "1.0",
                             .DataFolder = "/opt/x/system",
                             .WorkingFolder = "/home/u/.local/share/corsavia"};
    // A status of 2 is a command line that was put together wrongly, and the usage text follows
    // its message. 1 is a proper command that failed, and 0 is success. The error column gives
    // only the start of the text, since what follows may be the usage or the system's reason.
    const Case cases[] = {
        {{}, "", "", "corsavia-cli: a command is needed\n" + usage, 2},
        {{"frob"}, "", "", "corsavia-cli: unknown command \"frob\"\n" + usage, 2},
        {{"check", "a", "b"},
         "",
         "",
         "corsavia-cli: check takes one RULES_FILE, or none for the program's own\n" + usage,
         2},
        // Without a file, the program's own rules data file, as new reads it.
        {{"check"}, "", "skills: 4, knacks: 12, schools: 2\n", "", 0},
        {{"--version"},
         "",
         "corsavia-cli 1.0\ndata folder: /opt/x/system\nworking folder: /home/u/.local/share/corsavia\n",
         "",
         0},
        {{"export", "a", "b", "c"}, "", "", "corsavia-cli: export takes SAVE_FILE [OUT_FILE|-]\n", 2},
        {{"run", "a", "b"}, "", "", "corsavia-cli: run takes one SCRIPT_FILE", 2},
        {{"unsaved", "a"}, "", "", "corsavia-cli: unsaved takes nothing\n" + usage, 2},
        // A working folder that was never used: nothing unsaved, and nothing wrong.
        {{"unsaved"}, "", "", "", 0},
        {{"run", tmp_ + "/road.txt"}, "", "points: 90\n", "", 0},
        {{"run", "-"}, "new 0 pc\npoints\ndance\n", "points: 100\n", "<stdin>:3: unknown action \"dance\"\n", 1},
        {{"run", tmp_ + "/none.txt"},
         "",
         "",
         "corsavia-cli: Cannot read " + tmp_ + "/none.txt: No such file or directory\n",
         1},
        {{"run", tmp_}, "", "", "corsavia-cli: " + tmp_ + ": not a plain file\n", 1},
        // A named pipe nobody writes into: refused at once, never waited on.
        {{"run", tmp_ + "/pipe"}, "", "", "corsavia-cli: " + tmp_ + "/pipe: not a plain file\n", 1},
        {{"check", kRules}, "", "skills: 4, knacks: 12, schools: 2\n", "", 0},
        {{"export", "--json"}, "", "", "corsavia-cli: export --json takes SAVE_FILE [OUT_FILE]\n" + usage, 2},
        {{"export", "--json", "a", "b", "c"}, "", "", "corsavia-cli: export --json takes SAVE_FILE [OUT_FILE]\n", 2},
        {{"export", "--json", "a", ""}, "", "", "corsavia-cli: the OUT_FILE name is empty\n", 2},
        {{"export", "--json", tmp_ + "/none.sav"}, "", "", "corsavia-cli: ", 1},
        // In-process there is no Qt to paint with, as in a build without the windowed program;
        // the sheet command's own words are checked with it (sheet_command_test.cpp).
        {{"sheet", "a"}, "", "", "corsavia-cli: the sheet command is not built in", 1},
        {{"sheet", kFixtures + "/small_character.sav", tmp_ + "/x.pdf"},
         "",
         "",
         "corsavia-cli: the sheet command is not built in (this corsavia-cli was built without Qt)\n",
         1},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.stdinText);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCli(c.args, in, out, err, options), c.status) << ::testing::PrintToString(c.args);
        EXPECT_EQ(out.str(), c.out) << ::testing::PrintToString(c.args);
        // An empty start would match any text, so a row that expects no error is compared with the
        // empty string instead.
        if (c.errStart.empty()) {
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_EQ(err.str().rfind(c.errStart, 0), 0u) << err.str();
        }
    }

    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // Help that was asked for goes to standard output with status 0, unlike the same usage text
    // after a mistake. It goes on past the usage with the actions a script can hold.
    EXPECT_EQ(RunCli({"--help"}, in, out, err, CliOptions{kRules}), 0);
    EXPECT_EQ(out.str().rfind(usage, 0), 0u);
    EXPECT_NE(out.str().find("language rw I on|off"), std::string::npos);
}

TEST(CommandLineWords, OptionsAnywhereDoubleDashEndsThemUnknownOnesRefused) {
    // --seed takes a value and --json does not; the parser knows no other options in this test.
    const std::vector<KnownOption> taken = {{"--json"}, {"--seed", true}};
    using Words = std::vector<std::string>;
    struct Case {
        Words words;
        Words operands;
        Words options;  // NAME=VALUE
        std::string error;
    };
    // Only the first "--" ends the options; a second one is an ordinary word. A lone "-" and an
    // empty word are operands too. A value may be the next word or follow "=", and "--seed=" gives
    // an empty value, which differs from the missing value in the last row.
    const Case cases[] = {
        {{"a.sav", "--json"}, {"a.sav"}, {"--json="}, ""},
        {{"--json", "a.sav", "b"}, {"a.sav", "b"}, {"--json="}, ""},
        {{"a.sav", "--", "--json"}, {"a.sav", "--json"}, {}, ""},
        {{"--", "-", "--"}, {"-", "--"}, {}, ""},
        {{"-", ""}, {"-", ""}, {}, ""},
        {{"--seed", "7", "x", "--seed=8"}, {"x"}, {"--seed=7", "--seed=8"}, ""},
        {{"--seed="}, {}, {"--seed="}, ""},
        {{"a", "--jsn"}, {}, {}, "unknown option \"--jsn\""},
        {{"-j"}, {}, {}, "unknown option \"-j\""},
        {{"--json=yes"}, {}, {}, "option \"--json\" takes no value"},
        {{"x", "--seed"}, {}, {}, "option \"--seed\" needs a value"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.words, taken);
        const std::string shown = ::testing::PrintToString(c.words);
        EXPECT_EQ(line.Error.value_or(""), c.error) << shown;
        // When the parser reports an error, its operands and options are not part of what is
        // promised, so they are not compared.
        if (!c.error.empty()) continue;
        EXPECT_EQ(line.Operands, c.operands) << shown;
        Words options;
        // Joined into one text to compare name, value and order together. An option without a
        // value shows as "--json=".
        for (const auto& [name, value] : line.Options) options.push_back(name + "=" + value);
        EXPECT_EQ(options, c.options) << shown;
    }
    // An option given twice keeps both entries in the list, as the table shows, while asking for
    // its value gives the last one.
    const CommandLine line = ParseCommandLine({"--seed", "1", "--seed", "2"}, taken);
    EXPECT_TRUE(line.Has("--seed"));
    EXPECT_FALSE(line.Has("--json"));
    EXPECT_EQ(line.Value("--seed"), "2");
}

// `export S.sav --json` used to write the text export into a file named "--json".
TEST_F(CliTest, CommandsTakeTheirOptionsAnywhereAndRefuseUnknownOnes) {
    const std::string save = kFixtures + "/small_character.sav";
    const fs::path before = fs::current_path();
    // File names in this test are relative. From inside the test's folder, a file wrongly named
    // after an option would land here, where it can be seen and is removed afterwards.
    fs::current_path(tmp_);
    const auto run = [](const std::vector<std::string>& args, const std::string& stdinText = "") {
        std::istringstream in(stdinText);
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(args, in, out, err, CliOptions{kRules});
        return std::tuple<int, std::string, std::string>(status, out.str(), err.str());
    };
    const auto [jsonFirst, jsonText, jsonErr] = run({"export", "--json", save});
    EXPECT_EQ(jsonFirst, 0) << jsonErr;
    const auto [jsonLast, jsonLastText, jsonLastErr] = run({"export", save, "--json"});
    EXPECT_EQ(jsonLast, 0) << jsonLastErr;
    // The option's place must make no difference, so the two outputs are compared with each other.
    EXPECT_EQ(jsonLastText, jsonText);
    EXPECT_FALSE(fs::exists(tmp_ + "/--json"));

    // After "--" a word that looks like an option is a file name.
    const auto [textStatus, textOut, textErr] = run({"export", save, "--", "--json"});
    EXPECT_EQ(textStatus, 0) << textErr;
    EXPECT_EQ(textOut, "");
    // The first ten bytes are enough to tell a text export from JSON, which starts with a brace.
    EXPECT_EQ(ReadFile(tmp_ + "/--json").substr(0, 10), ReadFile(kFixtures + "/small_character.txt").substr(0, 10));

    const std::string usage = UsageText();
    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"export", save, "--jsn"}, "corsavia-cli: export: unknown option \"--jsn\"\n" + usage},
        {{"export", "-x", save}, "corsavia-cli: export: unknown option \"-x\"\n" + usage},
        {{"check", "--strict"}, "corsavia-cli: check: unknown option \"--strict\"\n" + usage},
        {{"run", "--fast", "-"}, "corsavia-cli: run: unknown option \"--fast\"\n" + usage},
        {{"unsaved", "--all"}, "corsavia-cli: unsaved: unknown option \"--all\"\n" + usage},
        {{"--frob", "export", save}, "corsavia-cli: unknown option \"--frob\"\n" + usage},
    };
    for (const auto& c : refused) {
        const auto [status, out, err] = run(c.args);
        EXPECT_EQ(status, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, c.err);
    }
    const auto [stdinStatus, stdinOut, stdinErr] = run({"run", "--", "-"}, "new 0 pc\npoints\n");
    EXPECT_EQ(stdinStatus, 0) << stdinErr;
    EXPECT_EQ(stdinOut, "points: 100\n");
    // The one file left is the export written on purpose after "--". None of the refused commands
    // made a file, not even one with the name of the option they did not know.
    EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(tmp_), fs::directory_iterator()),
              std::set<fs::path>{fs::path(tmp_) / "--json"});
    // The current folder belongs to the whole process, and the one in use is about to be removed.
    // The checks above are EXPECTs, not ASSERTs, so a failed one still reaches this line.
    fs::current_path(before);
}

// The copies the windows leave: listed one a line when no running program holds them, and
// read by export and a script's load like any save file.
TEST_F(CliTest, UnsavedListsTheCopiesNoProgramHoldsAndExportAndLoadReadThem) {
    Character ines;
    FileError error;
    ASSERT_TRUE(LoadCharacter(ines, kFixtures + "/small_character.sav", error)) << error.MessageText();
    const std::string folder = RecoveryFolderIn(tmp_);
    // Takes its character by value and returns the changed copy, so `ines` stays as it was loaded
    // and can start both copies. One trait rank more for 8 points less is what a raise would have
    // done.
    const auto edited = [](Character c, const std::string& name) {
        c.Name = name;
        c.State.Points = static_cast<std::int16_t>(c.State.Points - 8);
        ++c.State.CaracValue[1];
        return c;
    };
    // Declared outside the block because the path is needed after the copy's owner is gone.
    std::string left;
    {
        // Its end with the block stands for a program that closed and left its file behind; from
        // then on nothing holds the copy.
        UnsavedCopy closed(folder);
        closed.Start(ines);
        ASSERT_TRUE(closed.AfterStep(edited(ines, "Ines\tLeft"), error)) << error.MessageText();
        left = closed.Path();
    }
    // Lives until the end of the test, so its file is held while the unsaved command runs, as it
    // would be by an open window.
    UnsavedCopy open(folder);
    open.Start(ines);
    ASSERT_TRUE(open.AfterStep(edited(ines, "Still Open"), error)) << error.MessageText();

    CliOptions options{kRules};
    options.WorkingFolder = tmp_;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCli({"unsaved"}, in, out, err, options), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string line = out.str();
    // The columns are separated by tabs, so the tab inside the name must be shown as \t: a raw one
    // would add a column. The 4 points are the fixture's 12 less 8.
    const std::string start = left + "\tInes\\tLeft\tNorrvik\t4\t";
    ASSERT_EQ(line.rfind(start, 0), 0u) << line;
    // The time of the last change, and nothing more: the open sheet's copy is not offered.
    EXPECT_EQ(line.size(), start.size() + std::string("2026-12-21 17:23\n").size()) << line;
    EXPECT_EQ(line.back(), '\n');

    std::ostringstream exported;
    // The path from the list is given to export as it stands; the raised trait found below shows
    // that the changed copy was read, not the original.
    ASSERT_EQ(RunCli({"export", left, tmp_ + "/left.txt"}, in, exported, err, options), 0) << err.str();
    EXPECT_NE(ReadFile(tmp_ + "/left.txt").find("Finesse    : 2"), std::string::npos);
    EXPECT_EQ(RunText("load " + left + "\npoints\n").out, "points: 4\n");
}

TEST_F(CliTest, ExportJsonWritesTheCharacterToAFileOrTheTerminal) {
    const std::string save = kFixtures + "/small_character.sav";
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCli({"export", "--json", save}, in, out, err, CliOptions{kRules}), 0) << err.str();
    EXPECT_EQ(
        out.str().rfind("{\n  \"format\": \"corsavia-character\",\n  \"version\": 1,\n  \"name\": \"Ines Varga\"", 0),
        0u)
        << out.str();
    std::ostringstream none;
    ASSERT_EQ(RunCli({"export", "--json", save, tmp_ + "/ines.json"}, in, none, err, CliOptions{kRules}), 0);
    EXPECT_EQ(none.str(), "");
    // The output file and the standard output must hold the same bytes, so one expected text
    // serves for both.
    EXPECT_EQ(ReadFile(tmp_ + "/ines.json"), out.str());
    // Over its own save file: refused before anything is written.
    const std::string copy = tmp_ + "/ines.sav";
    WriteFile(copy, ReadFile(save));
    std::ostringstream refused;
    EXPECT_EQ(RunCli({"export", "--json", copy, copy}, in, none, refused, CliOptions{kRules}), 1);
    EXPECT_NE(refused.str().find("is the save file"), std::string::npos) << refused.str();
    EXPECT_EQ(ReadFile(copy), ReadFile(save));
    // Not a plain file: refused, as every file the program writes.
    ASSERT_EQ(mkfifo((tmp_ + "/pipe.json").c_str(), 0600), 0);
    // Here only the status is checked. The pipe has no reader, so getting an answer at all shows
    // that it was not opened and waited on.
    EXPECT_EQ(RunCli({"export", "--json", save, tmp_ + "/pipe.json"}, in, none, err, CliOptions{kRules}), 1);
}

// ---- Splitting a line into words ----------------------------------------------------------

TEST(ScriptWords, SplitsOnBlanksAndKeepsQuotedBlanks) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
        // The message expected, or null when the line must split without error.
        const char* error;
    };
    // A quote opens a quoted word only at the word's start, so the one in Jo"e is an ordinary
    // character. In the same way # begins a comment only as the first thing on a line, not in
    // "#1". Quotes keep their blanks and can make an empty word, while a \r at the end of the line
    // counts as a blank.
    const Case cases[] = {
        {"skill buy \"Pike Drill\" Brace", {"skill", "buy", "Pike Drill", "Brace"}, nullptr},
        {"name \"\"", {"name", ""}, nullptr},
        {"  name\t\" Ines \"  \r", {"name", " Ines "}, nullptr},
        {"name Jo\"e", {"name", "Jo\"e"}, nullptr},
        {"# new 0 pc", {}, nullptr},
        {"   # new 0 pc", {}, nullptr},
        {"name #1", {"name", "#1"}, nullptr},
        {" \t ", {}, nullptr},
        {"name \"Ines", {}, "a quoted word is never closed"},
        {"name \"Ines\"Varga", {}, "a closing quote must be followed by a blank"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        const bool ok = SplitScriptLine(c.line, words, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.line;
        // Words are compared only for a line that splits and the message only for one that does
        // not, since a failed split promises nothing about the words.
        if (ok) {
            EXPECT_EQ(words, c.words) << c.line;
        } else {
            EXPECT_EQ(error, c.error) << c.line;
        }
    }
}

}  // namespace
}  // namespace corsavia::cli
