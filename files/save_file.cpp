#include "files/save_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/atomic_file.h"
#include "model/catalogues.h"
#include "model/plain_file.h"

namespace corsavia {

namespace {

constexpr std::string_view kTrueItem = "#TRUE#";
constexpr std::string_view kFalseItem = "#FALSE#";

// ---------------------------------------------------------------------------------------------
// What the numbers of a save file may hold. The writer and the reader share these rules, so that
// the writer never produces a file the reader would refuse.

enum class Field {
    NationIndex,
    MagieBlood,
    ArcaneIndex,
    SchoolUpper,
    SchoolNation,
    SchoolSkill,
    SchoolKnack,
    AdvantageUpper,
    OptUpper,
    SkillUpper,
    KnackUpper,
    SkillKnack,
    SkillPick,
    KnackCount,
};

struct Bounds {
    int lo;
    int hi;
};

// Indexes into the tables are checked against the counts of the same file, which for knacks and
// skills come after the records that use them.
Bounds BoundsOf(Field field, const CharacterState& s) {
    const int knacks = s.KnackCount;
    switch (field) {
        case Field::NationIndex:
        case Field::SchoolNation:
            return {0, kNationCount - 1};
        case Field::MagieBlood:
            return {-1, 2};
        case Field::ArcaneIndex:
            return {-1, kArcanaCount - 1};
        case Field::SchoolUpper:
            return {-1, kSchoolCapacity - 1};
        case Field::AdvantageUpper:
            return {-1, kAdvantageCapacity - 1};
        case Field::OptUpper:
            return {0, kOptionCapacity - 1};
        case Field::SkillUpper:
            return {-1, kSkillCapacity - 1};
        case Field::KnackUpper:
            return {-1, kSkillSlotCapacity - 1};
        case Field::KnackCount:
            return {0, kKnackCapacity};
        // The rules reader leaves 0 in a school skill it cannot find, also when there is no skill.
        case Field::SchoolSkill:
            return {0, s.SkillUpper > 0 ? s.SkillUpper : 0};
        case Field::SchoolKnack:
        case Field::SkillKnack:
            return {0, knacks - 1};
        // -1 marks a pick never made; a skill read from the rules file holds 0 in every pick, also
        // when there is no knack at all.
        case Field::SkillPick:
            return {-1, knacks > 0 ? knacks - 1 : 0};
    }
    return {0, -1};
}

bool Within(Bounds b, int value) { return value >= b.lo && value <= b.hi; }

// A description of one item of the file for messages, formatted only when a message is needed:
// "%1" and "%2" stand for two numbers, "%w" for a word.
struct Desc {
    const char* pattern;
    int a = 0;
    int b = 0;
    const char* word = "";

    std::string Text() const {
        std::string out;
        for (const char* p = pattern; *p != '\0'; ++p) {
            if (*p == '%' && p[1] != '\0') {
                ++p;
                if (*p == '1') out += std::to_string(a);
                else if (*p == '2') out += std::to_string(b);
                else if (*p == 'w') out += word;
                continue;
            }
            out += *p;
        }
        return out;
    }
};

Desc DescOf(Field field, int record, int slot) {
    switch (field) {
        case Field::NationIndex: return {"the nation"};
        case Field::MagieBlood: return {"the sorcery blood"};
        case Field::ArcaneIndex: return {"the arcane index"};
        case Field::SchoolUpper: return {"the school count"};
        case Field::SchoolNation: return {"the nation of school %1", record};
        case Field::SchoolSkill: return {"skill %2 of school %1", record, slot};
        case Field::SchoolKnack: return {"the knack of slot %2 of school %1", record, slot};
        case Field::AdvantageUpper: return {"the advantage count"};
        case Field::OptUpper: return {"the option count of advantage %1", record};
        case Field::SkillUpper: return {"the skill count"};
        case Field::KnackUpper: return {"the knack slot count of skill %1", record};
        case Field::SkillKnack: return {"the knack of slot %2 of skill %1", record, slot};
        case Field::SkillPick: return {"pick %2 of skill %1", record, slot};
        case Field::KnackCount: return {"the knack count"};
    }
    return {"a number"};
}

// ---------------------------------------------------------------------------------------------
// Writer.

bool HoldsQuote(std::string_view text) { return text.find('"') != std::string_view::npos; }

// The first value of `s` that the reader would refuse, as a message; every loop bound it uses is
// checked before the loop.
std::optional<std::string> Unsavable(const CharacterState& s, const SheetTexts& texts) {
    const std::string cannotCarry = " holds a double quote, which the save file cannot carry; remove it and save again";
    if (HoldsQuote(texts.Name)) return "The character name" + cannotCarry;
    if (HoldsQuote(texts.Player)) return "The player name" + cannotCarry;
    if (HoldsQuote(texts.Arcane)) return "The arcane text" + cannotCarry;
    // The reader refuses a longer text, so writing one would make a file that cannot be loaded.
    auto tooLong = [](const std::string& text, const char* what) -> std::optional<std::string> {
        if (text.size() <= kMaxSheetTextLength) return std::nullopt;
        return std::string(what) + " is " + std::to_string(text.size()) + " characters long, more than the " +
               std::to_string(kMaxSheetTextLength) + " a save file carries; shorten it and save again";
    };
    if (auto problem = tooLong(texts.Name, "The character name")) return problem;
    if (auto problem = tooLong(texts.Player, "The player name")) return problem;
    if (auto problem = tooLong(texts.Arcane, "The arcane text")) return problem;

    std::optional<std::string> problem;
    auto check = [&](Field field, int record, int slot, int value) {
        if (problem) return false;
        const Bounds b = BoundsOf(field, s);
        if (Within(b, value)) return true;
        problem = "The character cannot be saved: " + DescOf(field, record, slot).Text() + " is " +
                  std::to_string(value) + ", outside " + std::to_string(b.lo) + ".." + std::to_string(b.hi);
        return false;
    };
    auto quoteFree = [&](std::string_view text, Desc what) {
        if (problem) return false;
        if (!HoldsQuote(text)) return true;
        problem = "The character cannot be saved: " + what.Text() + " (" + std::string(TrimBlanks(text)) +
                  ")" + cannotCarry;
        return false;
    };

    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) quoteFree(s.LanguageTab[l].Name, {"the name of language %1", l});
    check(Field::NationIndex, 0, 0, s.NationIndex);
    check(Field::MagieBlood, 0, 0, s.MagieBlood);
    check(Field::ArcaneIndex, 0, 0, s.ArcaneIndex);
    if (check(Field::SchoolUpper, 0, 0, s.SchoolUpper)) {
        for (int c = 0; c <= s.SchoolUpper; ++c) {
            const SchoolRec& school = s.SchoolTab[c];
            quoteFree(school.Name.View(), {"the name of school %1", c});
            check(Field::SchoolNation, c, 0, school.Nation);
            for (int j = 0; j < kSchoolSkillSlots; ++j) check(Field::SchoolSkill, c, j, school.SkillIdx[j]);
            for (int j = 0; j < kSchoolKnackSlots; ++j) check(Field::SchoolKnack, c, j, school.KnackIdx[j]);
        }
    }
    if (check(Field::AdvantageUpper, 0, 0, s.AdvantageUpper)) {
        for (int a = 0; a <= s.AdvantageUpper; ++a) {
            const AdvantageRec& adv = s.AdvantageTab[a];
            quoteFree(adv.Name.View(), {"the name of advantage %1", a});
            if (!check(Field::OptUpper, a, 0, adv.OptUpper)) break;
            for (int o = 0; o <= adv.OptUpper; ++o) quoteFree(adv.Opt[o].Text.View(), {"option %2 of advantage %1", a, o});
        }
    }
    if (check(Field::SkillUpper, 0, 0, s.SkillUpper)) {
        for (int k = 0; k <= s.SkillUpper; ++k) {
            const SkillRec& skill = s.SkillTab[k];
            quoteFree(skill.Name.View(), {"the name of skill %1", k});
            quoteFree(skill.Kind.View(), {"the kind of skill %1", k});
            if (!check(Field::KnackUpper, k, 0, skill.KnackUpper)) break;
            for (int j = 0; j <= skill.KnackUpper; ++j) check(Field::SkillKnack, k, j, skill.KnackIdx[j]);
            for (int j = 0; j < 3; ++j) check(Field::SkillPick, k, j, skill.Pick[j]);
        }
    }
    if (check(Field::KnackCount, 0, 0, s.KnackCount)) {
        for (int k = 0; k < s.KnackCount; ++k) {
            quoteFree(s.KnackTab[k].Name.View(), {"the name of knack %1", k});
            quoteFree(s.KnackTab[k].Kind.View(), {"the kind of knack %1", k});
        }
    }
    return problem;
}

// One line of items: a comma between them, CRLF at the end.
class LineWriter {
public:
    explicit LineWriter(std::string& out) : out_(out) {}

    LineWriter& Int(std::int16_t value) {
        Separate();
        out_ += std::to_string(value);
        return *this;
    }
    LineWriter& Bool(std::int16_t flag) {
        Separate();
        out_ += IsSet(flag) ? kTrueItem : kFalseItem;
        return *this;
    }
    LineWriter& Text(std::string_view text) {
        Separate();
        out_ += '"';
        out_ += text;
        out_ += '"';
        return *this;
    }
    void End() {
        out_ += "\r\n";
        first_ = true;
    }

private:
    void Separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }

    std::string& out_;
    bool first_ = true;
};

// ---------------------------------------------------------------------------------------------
// Reader.

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return c == ',' || IsLineEnd(c); }

std::optional<std::int16_t> ParseInt16(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

// An item as it stands in the file, fit for a message: control bytes (code 0 of a cleared field
// among them) shown as '?', long texts cut.
std::string Shown(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (text.size() > 40) out += "...";
    return out;
}

struct ReadFailure {
    int line = 0;
    std::string what;
};

class SaveReader {
public:
    explicit SaveReader(std::string_view bytes) : bytes_(bytes) {}

    // Fills `s` (tables already cleared) and the three sheet texts; the first fault is kept.
    std::optional<ReadFailure> Read(CharacterState& s, std::string& name, std::string& player,
                                    std::string& arcane) {
        SheetText(name, {"the character name"});
        SheetText(player, {"the player name"});

        s.NationIndex = Checked(s, Field::NationIndex, 0, 0);
        s.IsPC = Bool({"the type (#TRUE# for a player character)"});
        s.Points = Int({"the points"});

        for (int t = 0; t < kTraitCount; ++t) {
            s.CaracMax[t] = Int({"the maximum of %w", 0, 0, kTraitNames[t]});
            s.CaracMin[t] = Int({"the minimum of %w", 0, 0, kTraitNames[t]});
            s.CaracValue[t] = Int({"the value of %w", 0, 0, kTraitNames[t]});
        }

        for (int l = kFirstLanguage; l <= kLastLanguage; ++l) {
            LanguageRec& lang = s.LanguageTab[l];
            lang.Known = Bool({"whether language %1 is known", l});
            lang.Cost = Int({"the cost of language %1", l});
            lang.LinguistCut = Bool({"the Linguist mark of language %1", l});
            Text(lang.Name, {"the name of language %1", l});
            lang.ReadWrite = Bool({"whether language %1 is read and written", l});
        }

        s.MagieBlood = Checked(s, Field::MagieBlood, 0, 0);

        SheetText(arcane, {"the arcane text"});
        s.ArcaneChosen = Bool({"whether an arcane is chosen"});
        s.ArcanePoints = Int({"the arcane points"});
        s.ArcaneIndex = Checked(s, Field::ArcaneIndex, 0, 0);

        s.SchoolUpper = Checked(s, Field::SchoolUpper, 0, 0);
        for (int c = 0; c <= s.SchoolUpper; ++c) {
            SchoolRec& school = s.SchoolTab[c];
            Fixed(school.Name, {"the name of school %1", c});
            school.Bought = Bool({"whether school %1 is bought", c});
            school.Nation = Checked(s, Field::SchoolNation, c, 0);
            for (int j = 0; j < kSchoolSkillSlots; ++j) school.SkillIdx[j] = Deferred(Field::SchoolSkill, c, j);
            for (int j = 0; j < kSchoolKnackSlots; ++j) {
                school.KnackIdx[j] = Deferred(Field::SchoolKnack, c, j);
                school.KnackRank[j] = Int({"the rank of slot %2 of school %1", c, j});
            }
        }

        s.AdvantageUpper = Checked(s, Field::AdvantageUpper, 0, 0);
        for (int a = 0; a <= s.AdvantageUpper; ++a) {
            AdvantageRec& adv = s.AdvantageTab[a];
            Fixed(adv.Name, {"the name of advantage %1", a});
            adv.OptUpper = Checked(s, Field::OptUpper, a, 0);
            for (int o = 0; o <= adv.OptUpper; ++o) {
                AdvantageOpt& opt = adv.Opt[o];
                opt.Bought = Bool({"whether option %2 of advantage %1 is bought", a, o});
                opt.Cost = Int({"the cost of option %2 of advantage %1", a, o});
                Fixed(opt.Text, {"the text of option %2 of advantage %1", a, o});
            }
        }

        s.SkillUpper = Checked(s, Field::SkillUpper, 0, 0);
        for (int k = 0; k <= s.SkillUpper; ++k) {
            SkillRec& skill = s.SkillTab[k];
            skill.Bought = Bool({"whether skill %1 is bought", k});
            skill.Cost = Int({"the cost of skill %1", k});
            skill.KnackUpper = Checked(s, Field::KnackUpper, k, 0);
            for (int j = 0; j <= skill.KnackUpper; ++j) {
                skill.KnackRank[j] = Int({"the rank of slot %2 of skill %1", k, j});
                skill.KnackIdx[j] = Deferred(Field::SkillKnack, k, j);
            }
            Fixed(skill.Name, {"the name of skill %1", k});
            skill.BuyMode = Int({"the buy mode of skill %1", k});
            for (int j = 0; j < 3; ++j) skill.Pick[j] = Deferred(Field::SkillPick, k, j);
            Fixed(skill.Kind, {"the kind of skill %1", k});
        }

        s.KnackCount = Checked(s, Field::KnackCount, 0, 0);
        for (int k = 0; k < s.KnackCount; ++k) {
            KnackRec& knack = s.KnackTab[k];
            knack.RankCost = Int({"the rank cost of knack %1", k});
            knack.Rank = Int({"the rank of knack %1", k});
            Fixed(knack.Name, {"the name of knack %1", k});
            Fixed(knack.Kind, {"the kind of knack %1", k});
        }
        // The cleared record that always follows the last knack: its content means nothing, and
        // a full table has no slot for it.
        std::string ignored;
        Int({"the record after the last knack"});
        Int({"the record after the last knack"});
        Text(ignored, {"the record after the last knack"});
        Text(ignored, {"the record after the last knack"});

        NothingAfter();
        CheckDeferred(s);
        return failure_;
    }

private:
    struct Token {
        std::string_view text;
        bool quoted = false;
        bool end = false;  // no item left
        int line = 0;
    };

    struct Pending {
        Field field;
        int record;
        int slot;
        std::int16_t value;
        int line;
    };

    void Fail(int line, std::string what) {
        if (!failure_) failure_ = ReadFailure{line, std::move(what)};
    }

    static std::string Found(const Token& t) {
        if (t.end) return "the end of the file";
        if (t.quoted) return "the text \"" + Shown(t.text) + "\"";
        if (t.text.empty()) return "an empty item";
        return "\"" + Shown(t.text) + "\"";
    }

    void Expected(const Token& t, const std::string& kind, const Desc& desc) {
        Fail(t.line, "expected " + kind + " for " + desc.Text() + ", found " + Found(t));
    }

    // The next item, with the separator after it consumed. False once the file has a fault.
    bool Next(Token& t, const Desc& desc) {
        if (failure_) return false;
        t = Token{};
        t.line = line_;
        if (pos_ >= bytes_.size()) {
            t.end = true;
            return true;
        }
        if (bytes_[pos_] == '"') {
            const std::size_t open = pos_;
            std::size_t p = open + 1;
            int lines = 0;
            while (p < bytes_.size() && bytes_[p] != '"') {
                if (bytes_[p] == '\n' || (bytes_[p] == '\r' && (p + 1 >= bytes_.size() || bytes_[p + 1] != '\n'))) {
                    ++lines;
                }
                ++p;
            }
            if (p >= bytes_.size()) {
                Fail(t.line, "the text of " + desc.Text() + " has no closing double quote");
                return false;
            }
            t.text = bytes_.substr(open + 1, p - open - 1);
            t.quoted = true;
            line_ += lines;
            pos_ = p + 1;
            if (pos_ < bytes_.size() && !IsSeparator(bytes_[pos_])) {
                Fail(line_, "expected a comma or a line end after the text of " + desc.Text() + ", found \"" +
                                Shown(bytes_.substr(pos_, 1)) + "\"");
                return false;
            }
        } else {
            const std::size_t begin = pos_;
            while (pos_ < bytes_.size() && !IsSeparator(bytes_[pos_])) ++pos_;
            t.text = bytes_.substr(begin, pos_ - begin);
        }
        itemEnd_ = pos_;
        itemEndLine_ = line_;
        if (pos_ < bytes_.size()) {
            if (bytes_[pos_] == ',') {
                ++pos_;
            } else {
                if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') ++pos_;
                ++pos_;
                ++line_;
            }
        }
        return true;
    }

    std::int16_t Int(const Desc& desc) {
        Token t;
        if (!Next(t, desc)) return 0;
        std::optional<std::int16_t> value;
        if (!t.quoted && !t.end) value = ParseInt16(t.text);
        if (!value) {
            Expected(t, "a whole number (16 bits)", desc);
            return 0;
        }
        lastLine_ = t.line;
        return *value;
    }

    std::int16_t Bool(const Desc& desc) {
        Token t;
        if (!Next(t, desc)) return kFalse;
        if (!t.quoted && t.text == kTrueItem) return kTrue;
        if (!t.quoted && !t.end && t.text == kFalseItem) return kFalse;
        Expected(t, "#TRUE# or #FALSE#", desc);
        return kFalse;
    }

    bool Text(std::string& out, const Desc& desc) {
        Token t;
        if (!Next(t, desc)) return false;
        if (!t.quoted) {
            Expected(t, "a text in double quotes", desc);
            return false;
        }
        out.assign(t.text);
        return true;
    }

    // The sheet's boxes take at most kMaxSheetTextLength characters, and the writer no more.
    void SheetText(std::string& out, const Desc& desc) {
        const int line = line_;
        if (Text(out, desc) && out.size() > kMaxSheetTextLength) {
            Fail(line, desc.Text() + " is longer than " + std::to_string(kMaxSheetTextLength) + " characters");
        }
    }

    template <std::size_t N>
    void Fixed(FixedText<N>& field, const Desc& desc) {
        std::string text;
        if (Text(text, desc)) field.Set(text);
    }

    // A number whose bounds are known when it is read; a count among them, so a refused value
    // gives the lowest bound, which keeps every loop over it inside its table.
    std::int16_t Checked(const CharacterState& s, Field field, int record, int slot) {
        const Bounds b = BoundsOf(field, s);
        const Desc desc = DescOf(field, record, slot);
        const std::int16_t value = Int(desc);
        if (failure_) return static_cast<std::int16_t>(b.lo);
        if (!Within(b, value)) {
            Fail(lastLine_, "expected a number from " + std::to_string(b.lo) + " to " + std::to_string(b.hi) +
                                " for " + desc.Text() + ", found \"" + std::to_string(value) + "\"");
            return static_cast<std::int16_t>(b.lo);
        }
        return value;
    }

    // An index into a table whose size the file gives later: checked once the file is read.
    std::int16_t Deferred(Field field, int record, int slot) {
        const std::int16_t value = Int(DescOf(field, record, slot));
        if (!failure_) pending_.push_back({field, record, slot, value, lastLine_});
        return value;
    }

    void CheckDeferred(const CharacterState& s) {
        if (failure_) return;
        for (const Pending& p : pending_) {
            const Bounds b = BoundsOf(p.field, s);
            if (Within(b, p.value)) continue;
            const std::string desc = DescOf(p.field, p.record, p.slot).Text();
            const std::string found = "\"" + std::to_string(p.value) + "\"";
            if (p.field == Field::SchoolSkill) {
                Fail(p.line, "expected a skill index from 0 to " + std::to_string(b.hi) + " for " + desc +
                                 " (the file has " + std::to_string(s.SkillUpper + 1) + " skills), found " + found);
            } else if (b.hi < b.lo) {
                Fail(p.line, "found " + found + " for " + desc + ", but the file has no knack");
            } else {
                Fail(p.line, "expected a knack index from " + std::to_string(b.lo) + " to " + std::to_string(b.hi) +
                                 " for " + desc + " (the file has " + std::to_string(s.KnackCount) +
                                 " knacks), found " + found);
            }
            return;
        }
    }

    // After the last record only line ends and blanks may follow (a trailing comma would be one
    // more item).
    void NothingAfter() {
        if (failure_) return;
        int line = itemEndLine_;
        for (std::size_t p = itemEnd_; p < bytes_.size(); ++p) {
            const char c = bytes_[p];
            if (c == '\n' || (c == '\r' && (p + 1 >= bytes_.size() || bytes_[p + 1] != '\n'))) ++line;
            if (c == ' ' || c == '\t' || IsLineEnd(c)) continue;
            Fail(line, "expected nothing after the record that follows the last knack, found \"" +
                           Shown(bytes_.substr(p, 20)) + "\"");
            return;
        }
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t itemEnd_ = 0;
    int itemEndLine_ = 1;
    int line_ = 1;
    int lastLine_ = 1;
    std::vector<Pending> pending_;
    std::optional<ReadFailure> failure_;
};

}  // namespace

std::optional<std::string> BalanceRefusal(const CharacterState& state) {
    if (state.Points >= 0) return std::nullopt;
    return "No ! no ! no ! You need More Points : " + std::to_string(state.Points);
}

std::string FileError::MessageText() const {
    if (Line <= 0) return What;
    if (Path.empty()) return "line " + std::to_string(Line) + ": " + What;
    return Path + ", line " + std::to_string(Line) + ": " + What;
}

bool WriteSaveBytes(const CharacterState& s, const SheetTexts& texts, std::string& bytes, FileError& error) {
    bytes.clear();
    if (auto problem = Unsavable(s, texts)) {
        error = FileError{"", 0, *problem};
        return false;
    }
    std::string out;
    out.reserve(64 * 1024);
    LineWriter w(out);

    w.Text(texts.Name).Text(texts.Player).End();
    w.Int(s.NationIndex).Bool(s.IsPC).Int(s.Points).End();
    for (int t = 0; t < kTraitCount; ++t) w.Int(s.CaracMax[t]).Int(s.CaracMin[t]).Int(s.CaracValue[t]).End();
    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) {
        const LanguageRec& lang = s.LanguageTab[l];
        w.Bool(lang.Known).Int(lang.Cost).Bool(lang.LinguistCut).Text(lang.Name).Bool(lang.ReadWrite).End();
    }
    w.Int(s.MagieBlood).End();
    w.Text(texts.Arcane).Bool(s.ArcaneChosen).Int(s.ArcanePoints).Int(s.ArcaneIndex).End();

    w.Int(s.SchoolUpper).End();
    for (int c = 0; c <= s.SchoolUpper; ++c) {
        const SchoolRec& school = s.SchoolTab[c];
        w.Text(school.Name.View()).Bool(school.Bought).Int(school.Nation).Int(school.SkillIdx[0]).Int(school.SkillIdx[1]).End();
        // A school slot holds the knack first and the rank second, the other way round from a skill slot.
        for (int j = 0; j < kSchoolKnackSlots; ++j) w.Int(school.KnackIdx[j]).Int(school.KnackRank[j]).End();
    }

    w.Int(s.AdvantageUpper).End();
    for (int a = 0; a <= s.AdvantageUpper; ++a) {
        const AdvantageRec& adv = s.AdvantageTab[a];
        w.Text(adv.Name.View()).Int(adv.OptUpper).End();
        for (int o = 0; o <= adv.OptUpper; ++o) w.Bool(adv.Opt[o].Bought).Int(adv.Opt[o].Cost).Text(adv.Opt[o].Text.View()).End();
    }

    w.Int(s.SkillUpper).End();
    for (int k = 0; k <= s.SkillUpper; ++k) {
        const SkillRec& skill = s.SkillTab[k];
        w.Bool(skill.Bought).Int(skill.Cost).Int(skill.KnackUpper).End();
        for (int j = 0; j <= skill.KnackUpper; ++j) w.Int(skill.KnackRank[j]).Int(skill.KnackIdx[j]).End();
        w.Text(skill.Name.View()).Int(skill.BuyMode).End();
        w.Int(skill.Pick[0]).Int(skill.Pick[1]).Int(skill.Pick[2]).End();
        w.Text(skill.Kind.View()).End();
    }

    // KnackCount is a count, not a highest index, so the loop runs one further than the others:
    // the last record is the cleared one after the last knack, also for a full table.
    w.Int(s.KnackCount).End();
    for (int k = 0; k < s.KnackCount; ++k) {
        const KnackRec& knack = s.KnackTab[k];
        w.Int(knack.RankCost).Int(knack.Rank).Text(knack.Name.View()).Text(knack.Kind.View()).End();
    }
    const KnackRec cleared;
    w.Int(cleared.RankCost).Int(cleared.Rank).Text(cleared.Name.View()).Text(cleared.Kind.View()).End();

    bytes = std::move(out);
    return true;
}

bool ReadSaveBytes(CharacterState& state, std::string_view bytes, const std::string& path, FileError& error) {
    CharacterState scratch = state;
    for (auto& rec : scratch.SkillTab) rec = SkillRec{};
    for (auto& rec : scratch.SchoolTab) rec = SchoolRec{};
    for (auto& rec : scratch.KnackTab) rec = KnackRec{};
    for (auto& rec : scratch.AdvantageTab) rec = AdvantageRec{};

    std::string name;
    std::string player;
    std::string arcane;
    SaveReader reader(bytes);
    if (auto failure = reader.Read(scratch, name, player, arcane)) {
        error = FileError{path, failure->line, failure->what};
        return false;
    }
    BuildNations(scratch);
    BuildArcana(scratch);
    scratch.RankMax = IsSet(scratch.IsPC) ? 3 : 5;
    scratch.LoadedName = std::move(name);
    scratch.LoadedPlayer = std::move(player);
    scratch.LoadedArcane = std::move(arcane);
    state = std::move(scratch);
    return true;
}

bool LoadCharacter(CharacterState& state, const std::string& path, FileError& error) {
    std::string bytes;
    std::string message;
    if (!ReadPlainFile(path, kMaxSaveFileSize, bytes, message)) {
        error = FileError{path, 0, message};
        return false;
    }
    return ReadSaveBytes(state, bytes, path, error);
}

bool SaveCharacter(const CharacterState& state, const SheetTexts& texts, const std::string& path, FileError& error) {
    std::string bytes;
    if (!WriteSaveBytes(state, texts, bytes, error)) {
        error.Path = path;
        return false;
    }
    std::string reason;
    const bool written = WriteFileAtomically(path, bytes, WriteOptions{.KeepBackup = true}, reason);
    // Also on success: the reason is then that the replaced file could not be kept as PATH~.
    if (!reason.empty()) error = FileError{path, 0, reason};
    return written;
}

}  // namespace corsavia
