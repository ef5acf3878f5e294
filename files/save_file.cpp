#include "files/save_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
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
                if (*p == '1')
                    out += std::to_string(a);
                else if (*p == '2')
                    out += std::to_string(b);
                else if (*p == 'w')
                    out += word;
                continue;
            }
            out += *p;
        }
        return out;
    }
};

Desc DescOf(Field field, int record, int slot) {
    switch (field) {
        case Field::NationIndex:
            return {"the nation"};
        case Field::MagieBlood:
            return {"the sorcery blood"};
        case Field::ArcaneIndex:
            return {"the arcane index"};
        case Field::SchoolUpper:
            return {"the school count"};
        case Field::SchoolNation:
            return {"the nation of school %1", record};
        case Field::SchoolSkill:
            return {"skill %2 of school %1", record, slot};
        case Field::SchoolKnack:
            return {"the knack of slot %2 of school %1", record, slot};
        case Field::AdvantageUpper:
            return {"the advantage count"};
        case Field::OptUpper:
            return {"the option count of advantage %1", record};
        case Field::SkillUpper:
            return {"the skill count"};
        case Field::KnackUpper:
            return {"the knack slot count of skill %1", record};
        case Field::SkillKnack:
            return {"the knack of slot %2 of skill %1", record, slot};
        case Field::SkillPick:
            return {"pick %2 of skill %1", record, slot};
        case Field::KnackCount:
            return {"the knack count"};
    }
    return {"a number"};
}

// ---------------------------------------------------------------------------------------------
// Writer.

bool HoldsQuote(std::string_view text) { return text.find('"') != std::string_view::npos; }

constexpr std::string_view kCannotCarry =
    " holds a double quote, which the save file cannot carry; remove it and save again";

// The first value of `s` that the reader would refuse, as a message; every loop bound it uses is
// checked before the loop. A save checks some 9000 values and finds nothing wrong, so the checks
// are kept to a comparison each and the messages are made only for a refusal.
class SaveChecker {
public:
    explicit SaveChecker(const CharacterState& s) : s_(s) {}

    std::optional<std::string> Run(const Character& texts) {
        if (HoldsQuote(texts.Name)) return "The character name" + std::string(kCannotCarry);
        if (HoldsQuote(texts.Player)) return "The player name" + std::string(kCannotCarry);
        if (HoldsQuote(texts.Arcane)) return "The arcane text" + std::string(kCannotCarry);
        // The reader refuses a longer text, so writing one would make a file that cannot be loaded.
        if (auto problem = TooLong(texts.Name, "The character name")) return problem;
        if (auto problem = TooLong(texts.Player, "The player name")) return problem;
        if (auto problem = TooLong(texts.Arcane, "The arcane text")) return problem;

        for (int l = kFirstLanguage; l <= kLastLanguage; ++l)
            QuoteFree(s_.LanguageTab[l].Name, {"the name of language %1", l});
        Check(Field::NationIndex, 0, 0, s_.NationIndex);
        Check(Field::MagieBlood, 0, 0, s_.MagieBlood);
        Check(Field::ArcaneIndex, 0, 0, s_.ArcaneIndex);
        if (Check(Field::SchoolUpper, 0, 0, s_.SchoolUpper)) {
            for (int c = 0; c <= s_.SchoolUpper; ++c) {
                const SchoolRec& school = s_.SchoolTab[c];
                QuoteFree(school.Name.View(), {"the name of school %1", c});
                Check(Field::SchoolNation, c, 0, school.Nation);
                for (int j = 0; j < kSchoolSkillSlots; ++j) Check(Field::SchoolSkill, c, j, school.SkillIdx[j]);
                for (int j = 0; j < kSchoolKnackSlots; ++j) Check(Field::SchoolKnack, c, j, school.KnackIdx[j]);
            }
        }
        if (Check(Field::AdvantageUpper, 0, 0, s_.AdvantageUpper)) {
            for (int a = 0; a <= s_.AdvantageUpper; ++a) {
                const AdvantageRec& adv = s_.AdvantageTab[a];
                QuoteFree(adv.Name.View(), {"the name of advantage %1", a});
                if (!Check(Field::OptUpper, a, 0, adv.OptUpper)) break;
                for (int o = 0; o <= adv.OptUpper; ++o)
                    QuoteFree(adv.Opt[o].Text.View(), {"option %2 of advantage %1", a, o});
            }
        }
        if (Check(Field::SkillUpper, 0, 0, s_.SkillUpper)) {
            const Bounds knack = BoundsOf(Field::SkillKnack, s_);
            const Bounds pick = BoundsOf(Field::SkillPick, s_);
            for (int k = 0; k <= s_.SkillUpper; ++k) {
                const SkillRec& skill = s_.SkillTab[k];
                QuoteFree(skill.Name.View(), {"the name of skill %1", k});
                QuoteFree(skill.Kind.View(), {"the kind of skill %1", k});
                if (!Check(Field::KnackUpper, k, 0, skill.KnackUpper)) break;
                for (int j = 0; j <= skill.KnackUpper; ++j) {
                    if (!Within(knack, skill.KnackIdx[j])) Refuse(Field::SkillKnack, k, j, skill.KnackIdx[j]);
                }
                for (int j = 0; j < 3; ++j) {
                    if (!Within(pick, skill.Pick[j])) Refuse(Field::SkillPick, k, j, skill.Pick[j]);
                }
            }
        }
        if (Check(Field::KnackCount, 0, 0, s_.KnackCount)) {
            for (int k = 0; k < s_.KnackCount; ++k) {
                QuoteFree(s_.KnackTab[k].Name.View(), {"the name of knack %1", k});
                QuoteFree(s_.KnackTab[k].Kind.View(), {"the kind of knack %1", k});
            }
        }
        return std::move(problem_);
    }

private:
    static std::optional<std::string> TooLong(const std::string& text, const char* what) {
        if (text.size() <= kMaxSheetTextLength) return std::nullopt;
        return std::string(what) + " is " + std::to_string(text.size()) + " characters long, more than the " +
               std::to_string(kMaxSheetTextLength) + " a save file carries; shorten it and save again";
    }
    bool Check(Field field, int record, int slot, int value) {
        if (Within(BoundsOf(field, s_), value)) return true;
        Refuse(field, record, slot, value);
        return false;
    }
    void QuoteFree(std::string_view text, const Desc& what) {
        if (HoldsQuote(text)) RefuseText(text, what);
    }

    // Only the first refusal is kept: it is the one the reader would meet first.
    [[gnu::cold]] void Refuse(Field field, int record, int slot, int value) {
        if (problem_) return;
        const Bounds b = BoundsOf(field, s_);
        problem_ = "The character cannot be saved: " + DescOf(field, record, slot).Text() + " is " +
                   std::to_string(value) + ", outside " + std::to_string(b.lo) + ".." + std::to_string(b.hi);
    }
    [[gnu::cold]] void RefuseText(std::string_view text, const Desc& what) {
        if (problem_) return;
        problem_ = "The character cannot be saved: " + what.Text() + " (" + std::string(TrimBlanks(text)) + ")" +
                   std::string(kCannotCarry);
    }

    const CharacterState& s_;
    std::optional<std::string> problem_;
};

// One line of items: a comma between them, CRLF at the end. The file is built in one buffer that
// is grown ahead of each item, so an item is copied once and a number is formatted in place.
class LineWriter {
public:
    explicit LineWriter(std::string& out) : out_(out) {
        out_.resize(out_.capacity());
        at_ = out_.data();
        end_ = at_ + out_.size();
    }

    LineWriter& Int(std::int16_t value) {
        // "-32768" and the comma before it.
        Room(7);
        Separate();
        // Nearly every number of a save is a rank, a cost or an index below 1000.
        if (value >= 0 && value < 1000) {
            const int v = value;
            if (v >= 100) *at_++ = static_cast<char>('0' + v / 100);
            if (v >= 10) *at_++ = static_cast<char>('0' + v / 10 % 10);
            *at_++ = static_cast<char>('0' + v % 10);
        } else {
            at_ = std::to_chars(at_, end_, value).ptr;
        }
        return *this;
    }
    LineWriter& Bool(std::int16_t flag) {
        const std::string_view item = IsSet(flag) ? kTrueItem : kFalseItem;
        Room(item.size() + 1);
        Separate();
        Copy(item);
        return *this;
    }
    LineWriter& Text(std::string_view text) {
        Room(text.size() + 3);
        Separate();
        *at_++ = '"';
        Copy(text);
        *at_++ = '"';
        return *this;
    }
    void End() {
        Room(2);
        *at_++ = '\r';
        *at_++ = '\n';
        first_ = true;
    }
    // Cuts the buffer to what was written.
    void Finish() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

private:
    void Room(std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size) Grow(size);
    }
    [[gnu::noinline]] void Grow(std::size_t size) {
        const std::size_t used = static_cast<std::size_t>(at_ - out_.data());
        out_.resize(std::max(2 * out_.size(), used + size));
        at_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }
    void Separate() {
        if (!first_) *at_++ = ',';
        first_ = false;
    }
    void Copy(std::string_view text) {
        if (text.empty()) return;
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    std::string& out_;
    char* at_ = nullptr;
    char* end_ = nullptr;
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
    std::optional<ReadFailure> Read(CharacterState& s, std::string& name, std::string& player, std::string& arcane) {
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
        std::string_view ignored;
        Int({"the record after the last knack"});
        Int({"the record after the last knack"});
        Quoted(ignored, {"the record after the last knack"});
        Quoted(ignored, {"the record after the last knack"});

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

    // "the text of the name of skill 3"; a field that is itself a text is named once ("the text
    // of option 6 of advantage 19").
    static std::string TextOf(const Desc& desc) {
        std::string field = desc.Text();
        return field.rfind("the text of ", 0) == 0 ? field : "the text of " + field;
    }

    void Expected(const Token& t, const std::string& kind, const Desc& desc) {
        Fail(t.line, "expected " + kind + " for " + desc.Text() + ", found " + Found(t));
    }

    // The number of line ends in `text` (CRLF counts once); names seldom hold any.
    static int LineEndsIn(std::string_view text) {
        if (std::memchr(text.data(), '\n', text.size()) == nullptr &&
            std::memchr(text.data(), '\r', text.size()) == nullptr) {
            return 0;
        }
        int lines = 0;
        for (std::size_t p = 0; p < text.size(); ++p) {
            if (text[p] == '\n' || (text[p] == '\r' && (p + 1 >= text.size() || text[p + 1] != '\n'))) ++lines;
        }
        return lines;
    }

    // The next item, with the separator after it consumed. False once the file has a fault.
    bool Next(Token& t, const Desc& desc) {
        if (failure_) return false;
        t.quoted = false;
        t.end = false;
        t.line = line_;
        const char* const data = bytes_.data();
        const std::size_t size = bytes_.size();
        if (pos_ >= size) {
            t.text = {};
            t.end = true;
            return true;
        }
        if (data[pos_] == '"') {
            const std::size_t open = pos_ + 1;
            const void* close = std::memchr(data + open, '"', size - open);
            if (close == nullptr) {
                Fail(t.line, TextOf(desc) + " has no closing double quote");
                return false;
            }
            const std::size_t p = static_cast<std::size_t>(static_cast<const char*>(close) - data);
            t.text = bytes_.substr(open, p - open);
            t.quoted = true;
            line_ += LineEndsIn(t.text);
            pos_ = p + 1;
            if (pos_ < size && !IsSeparator(data[pos_])) {
                Fail(line_, "expected a comma or a line end after " + TextOf(desc) + ", found \"" +
                                Shown(bytes_.substr(pos_, 1)) + "\"");
                return false;
            }
        } else {
            const std::size_t begin = pos_;
            while (pos_ < size && !IsSeparator(data[pos_])) ++pos_;
            t.text = bytes_.substr(begin, pos_ - begin);
        }
        EndItem(pos_);
        return true;
    }

    // The item ends at `end`: steps over the separator after it.
    void EndItem(std::size_t end) {
        itemEnd_ = end;
        itemEndLine_ = line_;
        pos_ = end;
        if (end >= bytes_.size()) return;
        if (bytes_[end] == ',') {
            pos_ = end + 1;
            return;
        }
        if (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n') ++end;
        pos_ = end + 1;
        ++line_;
    }

    std::int16_t Int(const Desc& desc) {
        std::int16_t value = 0;
        if (!failure_ && QuickInt(value)) return value;
        return SlowInt(desc);
    }

    // Nearly every number is a few digits and its separator: read in place. Anything else,
    // sound or not, goes the long way, which also words the refusals.
    bool QuickInt(std::int16_t& out) {
        const char* const data = bytes_.data();
        const std::size_t size = bytes_.size();
        std::size_t p = pos_;
        const bool negative = p < size && data[p] == '-';
        if (negative) ++p;
        const std::size_t digits = p;
        const std::size_t stop = std::min(size, digits + 6);
        int value = 0;
        while (p < stop && static_cast<unsigned>(data[p] - '0') < 10u) {
            value = value * 10 + (data[p] - '0');
            ++p;
        }
        if (negative) value = -value;
        if (p == digits || (p < size && !IsSeparator(data[p])) || value < -32768 || value > 32767) return false;
        lastLine_ = line_;
        EndItem(p);
        out = static_cast<std::int16_t>(value);
        return true;
    }

    [[gnu::noinline]] std::int16_t SlowInt(const Desc& desc) {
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
        if (!failure_) {
            const std::string_view rest = bytes_.substr(pos_);
            for (const std::string_view item : {kFalseItem, kTrueItem}) {
                if (rest.starts_with(item) && (rest.size() == item.size() || IsSeparator(rest[item.size()]))) {
                    EndItem(pos_ + item.size());
                    return item == kTrueItem ? kTrue : kFalse;
                }
            }
        }
        Token t;
        if (!Next(t, desc)) return kFalse;
        if (!t.quoted && t.text == kTrueItem) return kTrue;
        if (!t.quoted && !t.end && t.text == kFalseItem) return kFalse;
        Expected(t, "#TRUE# or #FALSE#", desc);
        return kFalse;
    }

    // The text of a quoted item, as a view into the file.
    bool Quoted(std::string_view& text, const Desc& desc) {
        Token t;
        if (!Next(t, desc)) return false;
        if (!t.quoted) {
            Expected(t, "a text in double quotes", desc);
            return false;
        }
        text = t.text;
        return true;
    }

    bool Text(std::string& out, const Desc& desc) {
        std::string_view text;
        if (!Quoted(text, desc)) return false;
        out.assign(text);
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
        std::string_view text;
        if (Quoted(text, desc)) field.Set(text);
    }

    // A number whose bounds are known when it is read; a count among them, so a refused value
    // gives the lowest bound, which keeps every loop over it inside its table.
    std::int16_t Checked(const CharacterState& s, Field field, int record, int slot) {
        const Bounds b = BoundsOf(field, s);
        const Desc desc = DescOf(field, record, slot);
        const std::int16_t value = Int(desc);
        if (failure_) return static_cast<std::int16_t>(b.lo);
        if (!Within(b, value)) {
            Fail(lastLine_, "expected a number from " + std::to_string(b.lo) + " to " + std::to_string(b.hi) + " for " +
                                desc.Text() + ", found \"" + std::to_string(value) + "\"");
            return static_cast<std::int16_t>(b.lo);
        }
        return value;
    }

    // An index into a table whose size the file gives later: checked once the file is read.
    // Only a value that can be the first one refused is kept for the check: the first value of a
    // field above its bound, or below it, is also above, or below, every earlier value of that
    // field. A full file keeps a few dozen of its 2700 indexes.
    std::int16_t Deferred(Field field, int record, int slot) {
        const std::int16_t value = Int(DescOf(field, record, slot));
        if (failure_) return value;
        Extremes& seen = extremes_[static_cast<std::size_t>(field)];
        if (value > seen.highest || value < seen.lowest) {
            seen.highest = std::max(seen.highest, value);
            seen.lowest = std::min(seen.lowest, value);
            pending_.push_back({field, record, slot, value, lastLine_});
        }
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
    struct Extremes {
        std::int16_t highest = std::numeric_limits<std::int16_t>::min();
        std::int16_t lowest = std::numeric_limits<std::int16_t>::max();
    };
    std::array<Extremes, static_cast<std::size_t>(Field::KnackCount) + 1> extremes_{};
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

bool WriteSaveBytes(const Character& character, std::string& bytes, FileError& error) {
    const CharacterState& s = character.State;
    bytes.clear();
    if (auto problem = SaveChecker(s).Run(character)) {
        error = FileError{"", 0, *problem};
        return false;
    }
    std::string out;
    // A full-capacity character takes 39 kB; the free texts come on top.
    out.reserve(40 * 1024 + character.Name.size() + character.Player.size() + character.Arcane.size());
    LineWriter w(out);

    w.Text(character.Name).Text(character.Player).End();
    w.Int(s.NationIndex).Bool(s.IsPC).Int(s.Points).End();
    for (int t = 0; t < kTraitCount; ++t) w.Int(s.CaracMax[t]).Int(s.CaracMin[t]).Int(s.CaracValue[t]).End();
    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) {
        const LanguageRec& lang = s.LanguageTab[l];
        w.Bool(lang.Known).Int(lang.Cost).Bool(lang.LinguistCut).Text(lang.Name).Bool(lang.ReadWrite).End();
    }
    w.Int(s.MagieBlood).End();
    w.Text(character.Arcane).Bool(s.ArcaneChosen).Int(s.ArcanePoints).Int(s.ArcaneIndex).End();

    w.Int(s.SchoolUpper).End();
    for (int c = 0; c <= s.SchoolUpper; ++c) {
        const SchoolRec& school = s.SchoolTab[c];
        w.Text(school.Name.View())
            .Bool(school.Bought)
            .Int(school.Nation)
            .Int(school.SkillIdx[0])
            .Int(school.SkillIdx[1])
            .End();
        // A school slot holds the knack first and the rank second, the other way round from a skill slot.
        for (int j = 0; j < kSchoolKnackSlots; ++j) w.Int(school.KnackIdx[j]).Int(school.KnackRank[j]).End();
    }

    w.Int(s.AdvantageUpper).End();
    for (int a = 0; a <= s.AdvantageUpper; ++a) {
        const AdvantageRec& adv = s.AdvantageTab[a];
        w.Text(adv.Name.View()).Int(adv.OptUpper).End();
        for (int o = 0; o <= adv.OptUpper; ++o)
            w.Bool(adv.Opt[o].Bought).Int(adv.Opt[o].Cost).Text(adv.Opt[o].Text.View()).End();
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

    // KnackCount is a count, not a highest index: the records of the knacks in use are followed
    // by one cleared record, also for a full table.
    w.Int(s.KnackCount).End();
    for (int k = 0; k < s.KnackCount; ++k) {
        const KnackRec& knack = s.KnackTab[k];
        w.Int(knack.RankCost).Int(knack.Rank).Text(knack.Name.View()).Text(knack.Kind.View()).End();
    }
    const KnackRec cleared;
    w.Int(cleared.RankCost).Int(cleared.Rank).Text(cleared.Name.View()).Text(cleared.Kind.View()).End();
    w.Finish();

    bytes = std::move(out);
    return true;
}

bool ReadSaveBytes(Character& character, std::string_view bytes, const std::string& path, FileError& error) {
    Character scratch{character.State, {}, {}, {}};
    CharacterState& state = scratch.State;
    state.SkillTab.fill(SkillRec{});
    state.SchoolTab.fill(SchoolRec{});
    state.KnackTab.fill(KnackRec{});
    state.AdvantageTab.fill(AdvantageRec{});

    SaveReader reader(bytes);
    if (auto failure = reader.Read(state, scratch.Name, scratch.Player, scratch.Arcane)) {
        error = FileError{path, failure->line, failure->what};
        return false;
    }
    BuildNations(state);
    BuildArcana(state);
    state.RankMax = RankLimit(IsSet(state.IsPC));
    character = std::move(scratch);
    return true;
}

bool LoadCharacter(Character& character, const std::string& path, FileError& error) {
    std::string bytes;
    std::string message;
    if (!ReadPlainFile(path, kMaxSaveFileSize, bytes, message)) {
        error = FileError{path, 0, message};
        return false;
    }
    return ReadSaveBytes(character, bytes, path, error);
}

bool SaveCharacter(const Character& character, const std::string& path, FileError& error) {
    std::string bytes;
    if (!WriteSaveBytes(character, bytes, error)) {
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
