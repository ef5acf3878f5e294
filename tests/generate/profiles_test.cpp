/*
 * Checks how profile text is read into a ProfileBook and how its faults are reported. Inline texts
 * go through ReadProfileText and files through LoadProfileFile; a refusal fills a ProfileError
 * with path, line and reason, and the refusal cases expect the book to stay as it was. Names that
 * only the rules can confirm are looked at afterwards: UnknownProfileNames compares a book already
 * read with a character that NewCharacter makes from the rules file. The shipped profiles pass
 * through both stages, so an edit to either data file can fail here.
 */
#include "generate/profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generate/generator.h"
#include "model/catalogues.h"
#include "rules/rules.h"

namespace corsavia {
namespace {

// CORSAVIA_DATA_DIR is set by the build, so the ShippedProfiles tests work on the real data files.
const std::string kShipped = std::string(CORSAVIA_DATA_DIR) + "/profiles.ini";
const std::string kRules = std::string(CORSAVIA_DATA_DIR) + "/corsavia.ini";

// Names for all seven nations, which every profile file must give.
std::string AllNames() {
    std::string text;
    for (int n = 0; n < kNationCount; ++n) {
        text += std::string("[NAMES] ") + NationName(n) +
                "\n"
                "given = Ka, Lo\ngiven end = ri, na\nfamily = Mar\nfamily end = ek, os\n";
    }
    return text;
}

// The names go behind the profiles, so a faulty profile line keeps the number it has in the case's
// own text; in front they would shift it by 35.
std::string WithNames(const std::string& profiles) { return profiles + AllNames(); }

// Both line endings occur in this one text: the profile lines end in CR LF, the names in LF alone.
TEST(ProfileFile, ReadsProfilesAndNames) {
    const std::string text = WithNames(
        "; a comment\r\n"
        "[PROFILE] brawler\r\n"
        "about = fists first\r\n"
        "spend = traits 5, knacks 2, sorcery never\r\n"
        "trait = Brawn 9, default 2\r\n"
        "skill = Fisticuffs 7\r\n");
    ProfileBook book;
    ProfileError error;
    // The three bytes in front are the UTF-8 byte order mark; the first line must still be taken
    // for a comment behind it.
    ASSERT_TRUE(ReadProfileText("\xEF\xBB\xBF" + text, "p.ini", book, error)) << error.MessageText();
    ASSERT_EQ(book.Profiles.size(), 1u);
    const Profile& p = book.Profiles[0];
    EXPECT_EQ(p.Name, "brawler");
    EXPECT_EQ(p.About, "fists first");
    EXPECT_EQ(p.Spend.WeightOf("traits"), 5);
    // The word never in place of a number gives kNever, while a kind the list leaves out, here
    // skills, weighs 1.
    EXPECT_EQ(p.Spend.WeightOf("sorcery"), kNever);
    EXPECT_EQ(p.Spend.WeightOf("skills"), 1);
    EXPECT_EQ(p.Traits.WeightOf("Brawn"), 9);
    // Wits is not listed, so it takes the 2 of the list's own "default 2" entry.
    EXPECT_EQ(p.Traits.WeightOf("Wits"), 2);
    // A list without a default of its own gives way to the caller's.
    EXPECT_EQ(p.Skills.WeightOf("Fisticuffs", 3), 7);
    EXPECT_EQ(p.Skills.WeightOf("Riding", 3), 3);
    ASSERT_EQ(book.Names.size(), 7u);
    // Trailing blanks in the name asked for must not keep the table from being found.
    const NameTable* names = book.NamesOf("Orvanne             ");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GivenEnd, (std::vector<std::string>{"ri", "na"}));
}

TEST(ProfileFile, RefusesEachFaultWithItsLine) {
    // What a case expects: line counts from 1 and is 0 where the fault belongs to the whole file;
    // says need only be a part of the message, so the wording round it may change.
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* says;
    };
    const std::string good = "[PROFILE] a\n";
    const std::vector<Case> cases = {
        {"key before any heading", WithNames("spend = traits 1\n"), 1, "before any [PROFILE]"},
        {"unknown heading", WithNames(good + "[PERSON] b\n"), 2, "unknown heading \"[PERSON]\""},
        {"heading never closed", WithNames("[PROFILE x\n"), 1, "no closing ]"},
        {"profile without a name", WithNames("[PROFILE]\n"), 1, "needs a name"},
        {"profile called any", WithNames("[PROFILE] any\n"), 1, "\"any\" is no profile name"},
        {"profile name with a slash", WithNames("[PROFILE] a/b\n"), 1, "only letters, digits"},
        {"profile twice", WithNames(good + "[PROFILE] a\n"), 2, "given twice"},
        {"line without equals", WithNames(good + "trait Brawn 3\n"), 2, "expected \"key = entries\""},
        {"unknown key", WithNames(good + "colour = red 1\n"), 2, "unknown key \"colour\""},
        {"key twice", WithNames(good + "trait = Wits 1\ntrait = Brawn 2\n"), 3, "\"trait\" is given twice"},
        {"weight not a number", WithNames(good + "trait = Wits many\n"), 2, "the weight \"many\" of \"Wits\""},
        {"weight too large", WithNames(good + "trait = Wits 1001\n"), 2, "from 0 to 1000"},
        {"negative weight", WithNames(good + "trait = Wits -1\n"), 2, "from 0 to 1000"},
        {"entry without weight", WithNames(good + "skill = Riding\n"), 2, "needs a name and a weight"},
        {"empty entry", WithNames(good + "skill = Riding 2, , Physick 1\n"), 2, "an empty entry"},
        {"name twice in a list", WithNames(good + "skill = Riding 2, Riding 3\n"), 2, "\"Riding\" is given twice"},
        {"default twice", WithNames(good + "skill = default 2, default 3\n"), 2, "default is given twice"},
        {"unknown kind of purchase", WithNames(good + "spend = jewels 4\n"), 2, "no kind of purchase"},
        {"unknown trait", WithNames(good + "trait = Luck 4\n"), 2, "no trait"},
        {"unknown blood", WithNames(good + "sorcery = Blue Blood 4\n"), 2, "no blood"},
        {"double quote in a name", WithNames(good + "skill = Ri\"ding 2\n"), 2, "double quote"},
        {"control character", WithNames(good + "about = a\x01z\n"), 2, "control character (code 1)"},
        {"names of no nation", good + "[NAMES] Atlantis\n", 2, "names no nation"},
        {"names twice", good + AllNames() + "[NAMES] Brennach\n", 37, "given twice"},
        {"syllable with a digit", good + "[NAMES] Brennach\ngiven = K4\n", 3, "only letters"},
        {"empty syllable", good + "[NAMES] Brennach\ngiven = Ka,,Lo\n", 3, "an empty syllable"},
        {"names without an end", good + "[NAMES] Brennach\ngiven = Ka\ngiven end = ri\nfamily = Mar\n", 2,
         "no \"family end\" line"},
        {"a nation without names", good + "[NAMES] Brennach\ngiven = Ka\ngiven end = ri\nfamily = M\nfamily end = ek\n",
         6, "no [NAMES] for the nation Solmera"},
        {"no profile", AllNames(), 0, "holds no [PROFILE]"},
    };
    for (const Case& c : cases) {
        ProfileBook book;
        // The book starts with a profile in it, so a half-filled result and one cleared before the
        // fault was found would both differ from the copy.
        book.Profiles.push_back(Profile{});
        book.Profiles.back().Name = "kept";
        const ProfileBook before = book;
        ProfileError error;
        EXPECT_FALSE(ReadProfileText(c.text, "p.ini", book, error)) << c.name;
        EXPECT_EQ(error.Line, c.line) << c.name << ": " << error.MessageText();
        EXPECT_NE(error.What.find(c.says), std::string::npos) << c.name << ": " << error.MessageText();
        EXPECT_EQ(error.Path, "p.ini") << c.name;
        EXPECT_EQ(book, before) << c.name << ": a failed read changed the book";
    }
}

// The reader looks for control characters eight bytes at a time: one at every place in a word,
// of every kind (code 0, the highest below a blank, DEL), is found on its line with its code,
// the first of two is the one named, and bytes above DEL and tabs are no control characters.
TEST(ProfileFile, FindsAControlCharacterWhereverItStands) {
    for (const unsigned char code : {0x00, 0x01, 0x0B, 0x1F, 0x7F}) {
        // Twenty places in a row are more than two words of eight bytes, so every position within
        // a word is met, whatever the offset at which the value starts.
        for (std::size_t at = 0; at < 20; ++at) {
            std::string about(at, 'a');
            about += static_cast<char>(code);
            // An answer that names code 2 has missed the earlier character.
            about += "zzzzzzzzzz\x02";
            const std::string text = "[PROFILE] a\nspend = traits 1\nabout = " + about + "\n";
            ProfileBook book;
            ProfileError error;
            // The cast to int prints the code as a number; an unsigned char would be streamed as a
            // raw character.
            EXPECT_FALSE(ReadProfileText(WithNames(text), "p.ini", book, error)) << int(code) << " at " << at;
            EXPECT_EQ(error.Line, 3) << int(code) << " at " << at;
            EXPECT_EQ(error.What, "the line holds a control character (code " + std::to_string(code) + ")")
                << int(code) << " at " << at;
        }
    }
    std::string high;
    // Takes every third byte from 0x80 to 0xFE, 43 of them. The value built from them starts with
    // x and ends with !, so trimming at its ends cannot alter it.
    for (int c = 0x80; c <= 0xFF; c += 3) high += static_cast<char>(c);
    const std::string about = "x\ty " + high + " ~ \t!";
    ProfileBook book;
    ProfileError error;
    // Only a lone CR parts the spend line from about, so it has to end a line just as CR LF does,
    // or about would not be read as a key.
    ASSERT_TRUE(
        ReadProfileText(WithNames("[PROFILE] a\r\nspend = traits 1\rabout = " + about + "\r\n"), "p.ini", book, error))
        << error.MessageText();
    EXPECT_EQ(book.Profiles.at(0).About, about);
    // A line too long is said before what it holds.
    const std::string longLine = "about = " + std::string(5000, 'a') + "\x01\n";
    // The line is 5009 characters long with code 1 at its end, so both faults apply.
    EXPECT_FALSE(ReadProfileText(WithNames("[PROFILE] a\n" + longLine), "p.ini", book, error));
    EXPECT_NE(error.What.find("longer than 4096"), std::string::npos) << error.MessageText();
}

TEST(ProfileFile, MessageNamesFileAndLine) {
    EXPECT_EQ((ProfileError{"/d/profiles.ini", 12, "unknown key \"x\""}).MessageText(),
              "/d/profiles.ini:12: unknown key \"x\"");
    EXPECT_EQ((ProfileError{"/d/profiles.ini", 0, "too large (more than 256 KiB)"}).MessageText(),
              "/d/profiles.ini: too large (more than 256 KiB)");
}

TEST(ProfileFile, RefusesWhatIsNoPlainFileOrTooLarge) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corsavia-profiles-test";
    std::filesystem::create_directories(folder);
    const std::string large = (folder / "large.ini").string();
    {
        // The inner block closes the stream before the load, or buffered bytes could still be
        // missing from the file. The size is one byte over the limit.
        std::ofstream out(large, std::ios::binary);
        out << std::string(kMaxProfileFileSize + 1, ';');
    }
    ProfileBook book;
    ProfileError error;
    EXPECT_FALSE(LoadProfileFile(large, book, error));
    EXPECT_NE(error.What.find("too large"), std::string::npos) << error.MessageText();
    EXPECT_FALSE(LoadProfileFile(folder.string(), book, error));
    EXPECT_NE(error.What.find("not a plain file"), std::string::npos) << error.MessageText();
    EXPECT_FALSE(LoadProfileFile((folder / "missing.ini").string(), book, error));
    EXPECT_NE(error.What.find("cannot be read"), std::string::npos) << error.MessageText();
    // None of the three failed loads may have put a profile into the book.
    EXPECT_TRUE(book.Profiles.empty());
    std::filesystem::remove_all(folder);
}

TEST(ShippedProfiles, AreSoundAndNameOnlyWhatTheRulesHold) {
    ProfileBook book;
    ProfileError error;
    ASSERT_TRUE(LoadProfileFile(kShipped, book, error)) << error.MessageText();
    EXPECT_GE(book.Profiles.size(), 6u);
    for (const char* name : {"duellist", "courtier", "soldier", "scholar", "sorcerer", "rogue"}) {
        EXPECT_NE(book.Find(name), nullptr) << name;
    }
    CharacterState state;
    // The names are compared with the catalogues in a CharacterState, so a character has to be
    // made from the rules first.
    ASSERT_TRUE(NewCharacter(state, NewChoices{0, false, 3}, kRules).Ok());
    // Each unknown name is a failure of its own, so one run lists them all.
    for (const ProfileError& unknown : UnknownProfileNames(book, state, kShipped)) {
        ADD_FAILURE() << unknown.MessageText();
    }
}

TEST(ShippedProfiles, UnknownNamesAreFoundOnTheirLines) {
    ProfileBook book;
    ProfileError error;
    // Reading succeeds here although names are wrong, because the reader leaves these to
    // UnknownProfileNames. Each list mixes accepted entries with one unknown, often a near miss
    // such as Rapier Plays beside Rapier Play. The words own, virtue and read must not be reported
    // either.
    ASSERT_TRUE(ReadProfileText(WithNames("[PROFILE] a\n"
                                          "skill = Rapier Play 3, Rapier Plays 2\n"
                                          "school = own 2, Nowhere School 1\n"
                                          "arcane = virtue 2, Lucky 1\n"
                                          "language = read 1, Orvanne 3, Elvish 2\n"
                                          "knack = Rapier Thrust 2, Rapier Thrusts 1\n"
                                          "kind = M 1, Q 1\n"
                                          "advantage = Left-handed 2, Left handed 1\n"),
                                "p.ini", book, error))
        << error.MessageText();
    CharacterState state;
    ASSERT_TRUE(NewCharacter(state, NewChoices{0, false, 3}, kRules).Ok());
    std::vector<std::string> found;
    for (const ProfileError& unknown : UnknownProfileNames(book, state, "p.ini"))
        found.push_back(unknown.MessageText());
    // Comparing the whole list also shows that no accepted entry was reported.
    EXPECT_EQ(found,
              (std::vector<std::string>{
                  // Profile by profile, in the order of the kinds: skill kinds, skills,
                  // knacks, schools, advantages, arcana, languages.
                  "p.ini:7: no skill kind is named \"Q\"", "p.ini:2: no skill is named \"Rapier Plays\"",
                  "p.ini:6: no knack is named \"Rapier Thrusts\"", "p.ini:3: no school is named \"Nowhere School\"",
                  "p.ini:8: no advantage is named \"Left handed\"", "p.ini:4: no arcane is named \"Lucky\"",
                  "p.ini:5: no language is named \"Elvish\""}));
}

}  // namespace
}  // namespace corsavia
