#include "files/save_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// The file, item by item in file order: what each item carries and what a message calls it. The
// checker, the writer and the reader below are its three visitors; C is a const Character for the
// first two and the scratch character being filled for the reader. A visitor's item functions:
//   SheetText  a free text of the sheet (name, player, arcane), at most kMaxSheetTextLength long
//   Name       a text of its own length (a language's name)
//   Fixed      a fixed-width text field, written with its padding
//   Int, Bool  a number, a flag
//   Checked    a number whose bounds are known when it is read; returns the value the walk goes
//              on with (a refused count gives its lowest bound, which keeps every loop inside
//              its table)
//   Deferred   an index into a table whose size the file gives later
//   ClearedKnack  the cleared record that always follows the last knack
//   End        the end of a line

constexpr const char* kSkillName = "the name of skill %1";
constexpr const char* kSkillKind = "the kind of skill %1";

template <class W, class C>
void WalkSave(W& w, C& character) {
    auto& s = character.State;
    w.SheetText(character.Name, {"the character name"});
    w.SheetText(character.Player, {"the player name"});
    w.End();

    w.Checked(s.NationIndex, Field::NationIndex, 0, 0);
    w.Bool(s.IsPC, {"the type (#TRUE# for a player character)"});
    w.Int(s.Points, {"the points"});
    w.End();

    for (int t = 0; t < kTraitCount; ++t) {
        w.Int(s.CaracMax[t], {"the maximum of %w", 0, 0, kTraitNames[t]});
        w.Int(s.CaracMin[t], {"the minimum of %w", 0, 0, kTraitNames[t]});
        w.Int(s.CaracValue[t], {"the value of %w", 0, 0, kTraitNames[t]});
        w.End();
    }

    for (int l = kFirstLanguage; l <= kLastLanguage; ++l) {
        auto& lang = s.LanguageTab[l];
        w.Bool(lang.Known, {"whether language %1 is known", l});
        w.Int(lang.Cost, {"the cost of language %1", l});
        w.Bool(lang.LinguistCut, {"the Linguist mark of language %1", l});
        w.Name(lang.Name, {"the name of language %1", l});
        w.Bool(lang.ReadWrite, {"whether language %1 is read and written", l});
        w.End();
    }

    w.Checked(s.MagieBlood, Field::MagieBlood, 0, 0);
    w.End();

    w.SheetText(character.Arcane, {"the arcane text"});
    w.Bool(s.ArcaneChosen, {"whether an arcane is chosen"});
    w.Int(s.ArcanePoints, {"the arcane points"});
    w.Checked(s.ArcaneIndex, Field::ArcaneIndex, 0, 0);
    w.End();

    const int schools = w.Checked(s.SchoolUpper, Field::SchoolUpper, 0, 0);
    w.End();
    for (int c = 0; c <= schools; ++c) {
        auto& school = s.SchoolTab[c];
        w.Fixed(school.Name, {"the name of school %1", c});
        w.Bool(school.Bought, {"whether school %1 is bought", c});
        w.Checked(school.Nation, Field::SchoolNation, c, 0);
        for (int j = 0; j < kSchoolSkillSlots; ++j) w.Deferred(school.SkillIdx[j], Field::SchoolSkill, c, j);
        w.End();
        // A school slot holds the knack first and the rank second, the other way round from a skill slot.
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            w.Deferred(school.KnackIdx[j], Field::SchoolKnack, c, j);
            w.Int(school.KnackRank[j], {"the rank of slot %2 of school %1", c, j});
            w.End();
        }
    }

    const int advantages = w.Checked(s.AdvantageUpper, Field::AdvantageUpper, 0, 0);
    w.End();
    for (int a = 0; a <= advantages; ++a) {
        auto& adv = s.AdvantageTab[a];
        w.Fixed(adv.Name, {"the name of advantage %1", a});
        const int options = w.Checked(adv.OptUpper, Field::OptUpper, a, 0);
        w.End();
        for (int o = 0; o <= options; ++o) {
            auto& opt = adv.Opt[o];
            w.Bool(opt.Bought, {"whether option %2 of advantage %1 is bought", a, o});
            w.Int(opt.Cost, {"the cost of option %2 of advantage %1", a, o});
            w.Fixed(opt.Text, {"the text of option %2 of advantage %1", a, o});
            w.End();
        }
    }

    const int skills = w.Checked(s.SkillUpper, Field::SkillUpper, 0, 0);
    w.End();
    for (int k = 0; k <= skills; ++k) {
        auto& skill = s.SkillTab[k];
        w.Bool(skill.Bought, {"whether skill %1 is bought", k});
        w.Int(skill.Cost, {"the cost of skill %1", k});
        const int slots = w.Checked(skill.KnackUpper, Field::KnackUpper, k, 0);
        w.End();
        for (int j = 0; j <= slots; ++j) {
            w.Int(skill.KnackRank[j], {"the rank of slot %2 of skill %1", k, j});
            w.Deferred(skill.KnackIdx[j], Field::SkillKnack, k, j);
            w.End();
        }
        w.Fixed(skill.Name, {kSkillName, k});
        w.Int(skill.BuyMode, {"the buy mode of skill %1", k});
        w.End();
        for (int j = 0; j < 3; ++j) w.Deferred(skill.Pick[j], Field::SkillPick, k, j);
        w.End();
        w.Fixed(skill.Kind, {kSkillKind, k});
        w.End();
    }

    // KnackCount is a count, not a highest index: the records of the knacks in use are followed
    // by one cleared record, also for a full table.
    const int knacks = w.Checked(s.KnackCount, Field::KnackCount, 0, 0);
    w.End();
    for (int k = 0; k < knacks; ++k) {
        auto& knack = s.KnackTab[k];
        w.Int(knack.RankCost, {"the rank cost of knack %1", k});
        w.Int(knack.Rank, {"the rank of knack %1", k});
        w.Fixed(knack.Name, {"the name of knack %1", k});
        w.Fixed(knack.Kind, {"the kind of knack %1", k});
        w.End();
    }
    w.ClearedKnack({"the record after the last knack"});
    w.End();
}

// The number of double quotes in `bytes`, sixteen bytes at a time.
std::size_t QuotesIn(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    std::size_t quotes = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    while (left >= 16) {
        // Each byte of `counts` counts the quotes at its place, for up to 255 rounds; then the
        // sixteen counts are summed.
        const std::size_t rounds = std::min<std::size_t>(left / 16, 255);
        __m128i counts = _mm_setzero_si128();
        for (std::size_t r = 0; r < rounds; ++r, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, quote));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        quotes += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                  static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
        left -= rounds * 16;
    }
#endif
    for (; left > 0; --left, ++p) quotes += *p == '"' ? 1 : 0;
    return quotes;
}

// ---------------------------------------------------------------------------------------------
// Checker.

bool HoldsQuote(std::string_view text) { return text.find('"') != std::string_view::npos; }

constexpr std::string_view kCannotCarry =
    " holds a double quote, which the save file cannot carry; remove it and save again";

// The first value of the character that the reader would refuse, as a message. A save checks
// some 9000 values and finds nothing wrong, so the checks are kept to a comparison each and the
// messages are made only for a refusal.
class SaveChecker {
public:
    explicit SaveChecker(const CharacterState& s) {
        for (std::size_t f = 0; f < bounds_.size(); ++f) bounds_[f] = BoundsOf(static_cast<Field>(f), s);
    }

    std::optional<std::string> Run(const Character& character) {
        // The sheet's texts first, whatever their place in the file: they are the ones the user
        // typed and can mend.
        if (HoldsQuote(character.Name)) return "The character name" + std::string(kCannotCarry);
        if (HoldsQuote(character.Player)) return "The player name" + std::string(kCannotCarry);
        if (HoldsQuote(character.Arcane)) return "The arcane text" + std::string(kCannotCarry);
        // The reader refuses a longer text, so writing one would make a file that cannot be loaded.
        if (auto problem = TooLong(character.Name, "The character name")) return problem;
        if (auto problem = TooLong(character.Player, "The player name")) return problem;
        if (auto problem = TooLong(character.Arcane, "The arcane text")) return problem;
        WalkSave(*this, character);
        return languageProblem_ ? std::move(languageProblem_) : std::move(problem_);
    }

    // The walk's items. The first refusal in the file is kept, with two exceptions that keep the
    // messages as they always were: a double quote in a language's name comes before any other
    // fault, and one in a skill's name or kind before a fault in that skill's numbers.
    void SheetText(const std::string&, const Desc&) {}
    void Name(const std::string& text, const Desc& what) {
        if (HoldsQuote(text) && !languageProblem_) languageProblem_ = TextProblem(text, what);
    }
    template <std::size_t N>
    void Fixed(const FixedText<N>& field, const Desc& what) {
        QuoteFree(field.View(), what);
    }
    void Int(std::int16_t, const Desc&) {}
    void Bool(std::int16_t, const Desc&) {}
    int Checked(std::int16_t value, Field field, int record, int slot) {
        if (Within(bounds_[static_cast<std::size_t>(field)], value)) return value;
        Refuse(field, record, slot, value);
        return bounds_[static_cast<std::size_t>(field)].lo;
    }
    void Deferred(std::int16_t value, Field field, int record, int slot) { Checked(value, field, record, slot); }
    void ClearedKnack(const Desc&) {}
    void End() {}

private:
    static std::optional<std::string> TooLong(const std::string& text, const char* what) {
        if (text.size() <= kMaxSheetTextLength) return std::nullopt;
        return std::string(what) + " is " + std::to_string(text.size()) + " characters long, more than the " +
               std::to_string(kMaxSheetTextLength) + " a save file carries; shorten it and save again";
    }
    void QuoteFree(std::string_view text, const Desc& what) {
        if (HoldsQuote(text)) RefuseText(text, what);
    }

    [[gnu::cold]] void Refuse(Field field, int record, int slot, int value) {
        if (problem_) return;
        const Bounds b = bounds_[static_cast<std::size_t>(field)];
        problem_ = "The character cannot be saved: " + DescOf(field, record, slot).Text() + " is " +
                   std::to_string(value) + ", outside " + std::to_string(b.lo) + ".." + std::to_string(b.hi);
        const bool inSkill = field == Field::KnackUpper || field == Field::SkillKnack || field == Field::SkillPick;
        problemSkill_ = inSkill ? record : -1;
    }
    [[gnu::cold]] void RefuseText(std::string_view text, const Desc& what) {
        const bool skillText = what.pattern == kSkillName || what.pattern == kSkillKind;
        if (problem_ && !(skillText && what.a == problemSkill_)) return;
        problem_ = TextProblem(text, what);
        problemSkill_ = -1;
    }
    [[gnu::cold]] static std::string TextProblem(std::string_view text, const Desc& what) {
        // An option's text is "option 2 of advantage 5" here, not "the text of ...".
        std::string field = what.Text();
        if (field.rfind("the text of ", 0) == 0) field.erase(0, std::string_view("the text of ").size());
        return "The character cannot be saved: " + field + " (" + std::string(TrimBlanks(text)) + ")" +
               std::string(kCannotCarry);
    }

    std::array<Bounds, static_cast<std::size_t>(Field::KnackCount) + 1> bounds_{};
    std::optional<std::string> problem_;
    int problemSkill_ = -1;  // the skill whose numbers gave problem_, if they did
    std::optional<std::string> languageProblem_;
};

// ---------------------------------------------------------------------------------------------
// Writer.

// One line of items: a comma between them, CRLF at the end. The file is written into a buffer
// made large enough beforehand (MostRoom), so an item is copied once and a number is formatted in
// place, with no check for room at each item. Every item is written with a comma behind it, and
// the line end takes the place of the last.
class LineWriter {
public:
    explicit LineWriter(char* at) : at_(at), lineStart_(at) {}

    LineWriter& Int(std::int16_t value) {
        // Nearly every number of a save is a rank, a cost or an index below 1000: its digits and
        // comma come from a table, four bytes copied whatever their count, with no branch on it
        // (the counts follow no pattern a processor could guess).
        if (value >= 0 && value < 1000) {
            const SmallNumber& item = kSmallNumbers[static_cast<std::size_t>(value)];
            std::memcpy(at_, item.bytes, 4);
            at_ += item.size;
        } else {
            // "-32768" at most.
            at_ = std::to_chars(at_, at_ + 6, value).ptr;
            *at_++ = ',';
        }
        return *this;
    }
    LineWriter& Bool(std::int16_t flag) {
        // "#TRUE#," or "#FALSE#,", from one eight-byte copy.
        std::memcpy(at_, IsSet(flag) ? "#TRUE#,," : "#FALSE#,", 8);
        at_ += IsSet(flag) ? kTrueItem.size() + 1 : kFalseItem.size() + 1;
        return *this;
    }
    LineWriter& Text(std::string_view text) {
        *at_++ = '"';
        Copy(text);
        *at_++ = '"';
        *at_++ = ',';
        return *this;
    }
    void End() {
        if (at_ == lineStart_) {
            *at_++ = '\r';
        } else {
            at_[-1] = '\r';
        }
        *at_++ = '\n';
        lineStart_ = at_;
    }
    char* At() const { return at_; }

private:
    struct SmallNumber {
        char bytes[4];
        unsigned char size;
    };
    static constexpr std::array<SmallNumber, 1000> kSmallNumbers = [] {
        std::array<SmallNumber, 1000> table{};
        for (unsigned v = 0; v < 1000; ++v) {
            SmallNumber& item = table[v];
            unsigned n = 0;
            if (v >= 100) item.bytes[n++] = static_cast<char>('0' + v / 100);
            if (v >= 10) item.bytes[n++] = static_cast<char>('0' + v / 10 % 10);
            item.bytes[n++] = static_cast<char>('0' + v % 10);
            item.bytes[n++] = ',';
            item.size = static_cast<unsigned char>(n);
        }
        return table;
    }();

    void Copy(std::string_view text) {
        if (text.empty()) return;
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    char* at_;
    char* lineStart_;
};

// The walk's items as bytes. On the way it looks at each number as the checker does, with one
// comparison, but words nothing: a save that finds a number out of its bounds, or a name that
// holds a quote (the quotes of the file tell), asks the checker for the message. A count out of
// its bounds is written as its lowest bound, which keeps every loop inside its table, and so
// inside the bytes that MostRoom counts.
class SaveWriter {
public:
    SaveWriter(char* at, const CharacterState& s) : w_(at) {
        for (std::size_t f = 0; f < bounds_.size(); ++f) bounds_[f] = BoundsOf(static_cast<Field>(f), s);
    }

    void SheetText(const std::string& text, const Desc&) { Text(text); }
    void Name(const std::string& text, const Desc&) { Text(text); }
    template <std::size_t N>
    void Fixed(const FixedText<N>& field, const Desc&) {
        Text(field.View());
    }
    void Int(std::int16_t value, const Desc&) { w_.Int(value); }
    void Bool(std::int16_t flag, const Desc&) { w_.Bool(flag); }
    int Checked(std::int16_t value, Field field, int, int) {
        const Bounds b = bounds_[static_cast<std::size_t>(field)];
        if (!Within(b, value)) [[unlikely]] {
            refused_ = true;
            value = static_cast<std::int16_t>(b.lo);
        }
        w_.Int(value);
        return value;
    }
    void Deferred(std::int16_t value, Field field, int, int) {
        if (!Within(bounds_[static_cast<std::size_t>(field)], value)) [[unlikely]]
            refused_ = true;
        w_.Int(value);
    }
    void ClearedKnack(const Desc&) {
        const KnackRec cleared;
        w_.Int(cleared.RankCost).Int(cleared.Rank);
        Text(cleared.Name.View());
        Text(cleared.Kind.View());
    }
    void End() { w_.End(); }

    char* At() const { return w_.At(); }
    bool Refused() const { return refused_; }
    std::size_t Texts() const { return texts_; }

private:
    void Text(std::string_view text) {
        w_.Text(text);
        ++texts_;
    }

    LineWriter w_;
    std::array<Bounds, static_cast<std::size_t>(Field::KnackCount) + 1> bounds_{};
    bool refused_ = false;
    std::size_t texts_ = 0;
};

// The most bytes each item can take: a number is at most "-32768", and each item has its comma
// or a line end, which takes the place of the last comma and one byte more. A count out of its
// bounds is taken as its lowest bound, as the writer writes it, so that the walk counts the very
// records the writer writes.
class RoomCounter {
public:
    explicit RoomCounter(const CharacterState& s) {
        for (std::size_t f = 0; f < bounds_.size(); ++f) bounds_[f] = BoundsOf(static_cast<Field>(f), s);
    }

    void SheetText(const std::string& text, const Desc&) { room_ += text.size() + kTextRoom; }
    void Name(const std::string& text, const Desc&) { room_ += text.size() + kTextRoom; }
    template <std::size_t N>
    void Fixed(const FixedText<N>&, const Desc&) {
        room_ += N + kTextRoom;
    }
    void Int(std::int16_t, const Desc&) { room_ += kNumberRoom; }
    void Bool(std::int16_t, const Desc&) { room_ += kFlagRoom; }
    int Checked(std::int16_t value, Field field, int, int) {
        room_ += kNumberRoom;
        const Bounds b = bounds_[static_cast<std::size_t>(field)];
        return Within(b, value) ? value : b.lo;
    }
    void Deferred(std::int16_t, Field, int, int) { room_ += kNumberRoom; }
    void ClearedKnack(const Desc&) {
        room_ += 2 * kNumberRoom + decltype(KnackRec::Name)::kWidth + decltype(KnackRec::Kind)::kWidth + 2 * kTextRoom;
    }
    void End() { room_ += kLineEndRoom; }

    std::size_t Room() const { return room_; }

private:
    static constexpr std::size_t kNumberRoom = 7;
    static constexpr std::size_t kFlagRoom = 8;
    static constexpr std::size_t kTextRoom = 3;
    static constexpr std::size_t kLineEndRoom = 2;
    std::array<Bounds, static_cast<std::size_t>(Field::KnackCount) + 1> bounds_{};
    std::size_t room_ = 0;
};

// The most bytes the file of `character` can take. Each item adds a constant but for the free
// texts, so the walk comes down to a few additions a record: a small character costs next to
// nothing, the largest a few thousand additions, and the buffer is no larger than the file.
std::size_t MostRoom(const Character& character) {
    RoomCounter counter(character.State);
    WalkSave(counter, character);
    return counter.Room();
}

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
    explicit SaveReader(std::string_view bytes)
        : bytes_(bytes), quickLimit_(bytes.size() >= kQuickRoom ? bytes.size() - kQuickRoom + 1 : 0) {}

    // Fills `character` (its tables already cleared); the first fault is kept.
    std::optional<ReadFailure> Read(Character& character) {
        s_ = &character.State;
        WalkSave(*this, character);
        NothingAfter();
        CheckDeferred(character.State);
        return failure_;
    }

    // The walk's items.
    // The sheet's boxes take at most kMaxSheetTextLength characters, and the writer no more.
    void SheetText(std::string& out, const Desc& desc) {
        const int line = line_;
        if (Text(out, desc) && out.size() > kMaxSheetTextLength) {
            Fail(line, desc.Text() + " is longer than " + std::to_string(kMaxSheetTextLength) + " characters");
        }
    }
    void Name(std::string& out, const Desc& desc) { Text(out, desc); }
    template <std::size_t N>
    void Fixed(FixedText<N>& field, const Desc& desc) {
        // A field the program wrote fills its width: a quote, N bytes that hold no quote and no
        // line end, a quote and a separator. That is checked in one pass over bytes known to be
        // there; anything else goes the long way.
        if (pos_ + N + 3 <= bytes_.size()) {
            const char* const p = bytes_.data() + pos_;
            if (p[0] == '"' && p[N + 1] == '"' && IsSeparator(p[N + 2])) {
                if (!HoldsQuoteOrLineEnd(p + 1, N)) {
                    field.Set(std::string_view(p + 1, N));
                    EndItem(pos_ + N + 2);
                    return;
                }
            }
        }
        std::string_view text;
        if (Quoted(text, desc)) field.Set(text);
    }
    void Int(std::int16_t& out, const Desc& desc) { out = Int(desc); }
    void Bool(std::int16_t& out, const Desc& desc) { out = Bool(desc); }
    int Checked(std::int16_t& out, Field field, int record, int slot) {
        out = Checked(*s_, field, record, slot);
        return out;
    }
    void Deferred(std::int16_t& out, Field field, int record, int slot) { out = Deferred(field, record, slot); }
    // Its content means nothing, and a full table has no slot for it.
    void ClearedKnack(const Desc& desc) {
        std::string_view ignored;
        Int(desc);
        Int(desc);
        Quoted(ignored, desc);
        Quoted(ignored, desc);
    }
    // A line end reads like a comma.
    void End() {}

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
        pos_ = bytes_.size();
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

    // Whether one of the `n` bytes at `p` is a double quote or a line end: eight bytes at a time,
    // each compared with the three at once (a byte equal to one of them turns into zero, which
    // the subtraction finds), the last eight overlapping the ones before.
    static bool HoldsQuoteOrLineEnd(const char* p, std::size_t n) {
        if (n < 8) {
            for (std::size_t i = 0; i < n; ++i) {
                if (p[i] == '"' || IsLineEnd(p[i])) return true;
            }
            return false;
        }
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        const auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
        const auto marks = [&](const char* at) {
            std::uint64_t w;
            std::memcpy(&w, at, sizeof w);
            return zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\r')) | zeroByte(w ^ (kOnes * '\n'));
        };
        std::uint64_t found = marks(p + n - 8);
        for (std::size_t i = 0; i + 8 < n; i += 8) found |= marks(p + i);
        return found != 0;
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
        if (QuickInt(value)) return value;
        return SlowInt(desc);
    }

    // Nearly every number is a few digits and its separator, more than kQuickRoom bytes before
    // the end of the file: read in place, with no bound to check past the first. Anything else
    // (a negative number among them, which a save holds a few hundred of in its thirteen
    // thousand), sound or not, goes the long way, which also words the refusals; so does
    // everything after a fault, which moves the position to the end.
    static constexpr std::size_t kQuickRoom = 8;  // five digits, a CRLF, one byte to spare
    bool QuickInt(std::int16_t& out) {
        if (pos_ >= quickLimit_) return false;
        const auto* const p = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;
        unsigned value = p[0] - unsigned{'0'};
        if (value > 9) return false;
        std::size_t n = 1;
        for (; n < 5; ++n) {
            const unsigned d = p[n] - unsigned{'0'};
            if (d > 9) break;
            value = value * 10 + d;
        }
        if (value > 32767) return false;
        std::size_t next = pos_ + n + 1;
        if (const unsigned char c = p[n]; c != ',') {
            if (c == '\r') {
                next += p[n + 1] == '\n' ? 1 : 0;
            } else if (c != '\n') {
                return false;
            }
            ++line_;
        }
        pos_ = next;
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

    // A number whose bounds are known when it is read; a count among them, so a refused value
    // gives the lowest bound, which keeps every loop over it inside its table.
    std::int16_t Checked(const CharacterState& s, Field field, int record, int slot) {
        const Bounds b = BoundsOf(field, s);
        const Desc desc = DescOf(field, record, slot);
        const int line = line_;  // a number holds no line end
        const std::int16_t value = Int(desc);
        if (failure_) return static_cast<std::int16_t>(b.lo);
        if (!Within(b, value)) {
            Fail(line, "expected a number from " + std::to_string(b.lo) + " to " + std::to_string(b.hi) + " for " +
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
        const int line = line_;
        const std::int16_t value = Int(DescOf(field, record, slot));
        if (failure_) return value;
        Extremes& seen = extremes_[static_cast<std::size_t>(field)];
        if (value > seen.highest || value < seen.lowest) {
            seen.highest = std::max(seen.highest, value);
            seen.lowest = std::min(seen.lowest, value);
            pending_.push_back({field, record, slot, value, line});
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
    // more item). The last item, the kind of the cleared record, is a quoted text: Next noted
    // where it ended.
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
    const CharacterState* s_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t itemEnd_ = 0;
    int itemEndLine_ = 1;
    int line_ = 1;
    // Where the quick read of a number stops: kQuickRoom bytes before the end.
    std::size_t quickLimit_ = 0;
    struct Extremes {
        std::int16_t highest = std::numeric_limits<std::int16_t>::min();
        std::int16_t lowest = std::numeric_limits<std::int16_t>::max();
    };
    std::array<Extremes, static_cast<std::size_t>(Field::KnackCount) + 1> extremes_{};
    std::vector<Pending> pending_;
    std::optional<ReadFailure> failure_;
};

// ---------------------------------------------------------------------------------------------
// Quick reader.

// A file exactly as the writer writes it, and nothing else: each number in its shortest form
// ("0", no leading zero, no plus sign, no "-0"), each name in the width of its field, a CRLF after
// each line, nothing after the last record but its CRLF. The reader above counts the lines, looks
// for a quote or a line end inside each name, and weighs at each item which of the forms the
// format allows is before it; here each item has one form only, and the quotes of the whole file
// are counted once instead (all of them must open or close a text read). Anything else, sound or
// not, makes it give up; the reader above then reads the file from its start, and words the
// refusal if there is one. So what it takes, the reader above takes too, and reads alike.
class QuickReader {
public:
    explicit QuickReader(std::string_view bytes) : bytes_(bytes) {}

    // Whether the file was taken; `character` (its tables cleared) then holds it. On false,
    // `character` holds part of the file, and must be thrown away.
    bool Read(Character& character) {
        s_ = &character.State;
        WalkSave(*this, character);
        if (bad_ || pos_ != bytes_.size() || !bytes_.ends_with("\r\n")) return false;
        // No quote inside an item.
        if (QuotesIn(bytes_) != 2 * texts_) return false;
        for (std::size_t f = 0; f < extremes_.size(); ++f) {
            const Extremes& seen = extremes_[f];
            if (seen.lowest > seen.highest) continue;
            const Bounds b = BoundsOf(static_cast<Field>(f), *s_);
            if (!Within(b, seen.lowest) || !Within(b, seen.highest)) return false;
        }
        return true;
    }

    // The walk's items.
    void SheetText(std::string& out, const Desc&) {
        std::string_view text;
        if (!Text(text)) return;
        if (text.size() > kMaxSheetTextLength) GiveUp();
        out.assign(text);
    }
    void Name(std::string& out, const Desc&) {
        std::string_view text;
        if (Text(text)) out.assign(text);
    }
    template <std::size_t N>
    [[gnu::always_inline]] void Fixed(FixedText<N>& field, const Desc&) {
        // A quote, the field's N bytes, a quote and a separator of at most two bytes.
        if (pos_ + N + 4 > bytes_.size()) return GiveUp();
        const char* const p = bytes_.data() + pos_;
        if (p[0] != '"' || p[N + 1] != '"') return GiveUp();
        field.Set(std::string_view(p + 1, N));
        ++texts_;
        Separator(pos_ + N + 2);
    }
    [[gnu::always_inline]] void Int(std::int16_t& out, const Desc&) { out = Number(); }
    void Bool(std::int16_t& out, const Desc&) { out = Flag(); }
    // A count drives the walk's loops: one out of its bounds ends the reading.
    [[gnu::always_inline]] int Checked(std::int16_t& out, Field field, int, int) {
        const Bounds b = BoundsOf(field, *s_);
        std::int16_t value = Number();
        if (!Within(b, value)) {
            GiveUp();
            value = static_cast<std::int16_t>(b.lo);
        }
        out = value;
        return value;
    }
    // Checked once the file is read: all of a field's values are within its bounds when its
    // lowest and its highest are.
    [[gnu::always_inline]] void Deferred(std::int16_t& out, Field field, int, int) {
        const std::int16_t value = Number();
        out = value;
        Extremes& seen = extremes_[static_cast<std::size_t>(field)];
        if (value > seen.highest) seen.highest = value;
        if (value < seen.lowest) seen.lowest = value;
    }
    void ClearedKnack(const Desc&) {
        std::string_view ignored;
        Number();
        Number();
        Text(ignored);
        Text(ignored);
    }
    void End() {}

private:
    // A number or a flag is read from the bytes at its place, with its separator: sixteen are
    // always there, but at the end of a file (which ends in texts).
    static constexpr std::size_t kRoom = 16;

    // Nothing is read after this; every item then finds no room.
    [[gnu::cold]] [[gnu::noinline]] void GiveUp() {
        bad_ = true;
        pos_ = bytes_.size();
    }

    // The separator at `at`: a comma, or a CR and an LF.
    [[gnu::always_inline]] void Separator(std::size_t at) {
        const char* const p = bytes_.data() + at;
        if (at + 2 <= bytes_.size() && p[0] == '\r' && p[1] == '\n') {
            pos_ = at + 2;
        } else if (at < bytes_.size() && p[0] == ',') {
            pos_ = at + 1;
        } else {
            GiveUp();
        }
    }

    // Up to five digits, the first not a zero unless it is alone; at most 32767. Where the next
    // item starts follows from branches only, which the processor predicts, never from a byte
    // just loaded: so reading one number does not wait for the one before. A negative number
    // (a few hundred in a full file) goes the long way.
    [[gnu::always_inline]] std::int16_t Number() {
        if (pos_ + kRoom > bytes_.size()) [[unlikely]]
            return Refused();
        const auto* const p = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;
        unsigned value = p[0] - unsigned{'0'};
        if (value > 9) [[unlikely]]
            return Negative(p);
        std::size_t n = 1;
        if (unsigned d = p[1] - unsigned{'0'}; d <= 9) {
            if (value == 0) [[unlikely]]
                return Refused();
            value = value * 10 + d;
            n = 2;
            if (d = p[2] - unsigned{'0'}; d <= 9) {
                value = value * 10 + d;
                n = 3;
                if (d = p[3] - unsigned{'0'}; d <= 9) {
                    value = value * 10 + d;
                    n = 4;
                    if (d = p[4] - unsigned{'0'}; d <= 9) {
                        value = value * 10 + d;
                        n = 5;
                        if (value > 32767) [[unlikely]]
                            return Refused();
                    }
                }
            }
        }
        if (!After(p, n)) [[unlikely]]
            return Refused();
        return static_cast<std::int16_t>(value);
    }

    // The separator after the `n` bytes of a number or a flag at `p`: a comma, or a CR and an LF.
    [[gnu::always_inline]] bool After(const unsigned char* p, std::size_t n) {
        if (p[n] == ',') {
            pos_ += n + 1;
            return true;
        }
        if (p[n] == '\r' && p[n + 1] == '\n') {
            pos_ += n + 2;
            return true;
        }
        return false;
    }

    [[gnu::noinline]] std::int16_t Negative(const unsigned char* p) {
        if (p[0] != '-') return Refused();
        ++p;
        unsigned value = 0;
        std::size_t n = 0;
        for (; n < 5; ++n) {
            const unsigned d = p[n] - unsigned{'0'};
            if (d > 9) break;
            value = value * 10 + d;
        }
        if (n == 0 || (n > 1 && p[0] == '0') || value == 0 || value > 32768 || !After(p - 1, n + 1)) return Refused();
        return static_cast<std::int16_t>(-static_cast<int>(value));
    }

    std::int16_t Refused() {
        GiveUp();
        return 0;
    }

    std::int16_t Flag() {
        if (pos_ + kRoom > bytes_.size()) [[unlikely]] {
            GiveUp();
            return kFalse;
        }
        const char* const p = bytes_.data() + pos_;
        if (std::memcmp(p, kFalseItem.data(), kFalseItem.size()) == 0) {
            Separator(pos_ + kFalseItem.size());
            return kFalse;
        }
        if (std::memcmp(p, kTrueItem.data(), kTrueItem.size()) == 0) {
            Separator(pos_ + kTrueItem.size());
            return kTrue;
        }
        GiveUp();
        return kFalse;
    }

    // A quoted text of any length, as a view into the file.
    bool Text(std::string_view& text) {
        const std::size_t size = bytes_.size();
        if (pos_ >= size || bytes_[pos_] != '"') {
            GiveUp();
            return false;
        }
        const std::size_t open = pos_ + 1;
        const void* close = std::memchr(bytes_.data() + open, '"', size - open);
        if (close == nullptr) {
            GiveUp();
            return false;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(close) - bytes_.data());
        text = bytes_.substr(open, at - open);
        ++texts_;
        Separator(at + 1);
        return !bad_;
    }

    struct Extremes {
        std::int16_t highest = std::numeric_limits<std::int16_t>::min();
        std::int16_t lowest = std::numeric_limits<std::int16_t>::max();
    };

    std::string_view bytes_;
    const CharacterState* s_ = nullptr;
    std::size_t pos_ = 0;
    bool bad_ = false;
    std::size_t texts_ = 0;
    std::array<Extremes, static_cast<std::size_t>(Field::KnackCount) + 1> extremes_{};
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
    // The sheet's texts are looked at first, as the checker does, so that a text the user
    // typed too long is never copied.
    const auto sound = [](const std::string& text) { return text.size() <= kMaxSheetTextLength && !HoldsQuote(text); };
    bool written = false;
    std::string out;
    if (sound(character.Name) && sound(character.Player) && sound(character.Arcane)) {
        // The eight-byte copy of a flag may reach seven bytes past its item.
        out.resize(MostRoom(character) + 8);
        SaveWriter w(out.data(), s);
        WalkSave(w, character);
        out.resize(static_cast<std::size_t>(w.At() - out.data()));
        // Every quote of the file opens or closes a text, unless a name holds one.
        written = !w.Refused() && QuotesIn(out) == 2 * w.Texts();
    }
    if (!written) {
        std::optional<std::string> problem = SaveChecker(s).Run(character);
        error = FileError{"", 0, problem.value_or("The character cannot be saved: a name" + std::string(kCannotCarry))};
        return false;
    }
    bytes = std::move(out);
    return true;
}

namespace {

// A load clears the tables before it fills them, and every member that the file does not carry
// is rebuilt once it is read, but for language 0, which no file holds and a load keeps.
void StartScratch(Character& scratch, const Character& character) {
    scratch.State.LanguageTab[0] = character.State.LanguageTab[0];
}

void FinishLoad(Character& character, Character& scratch) {
    CharacterState& state = scratch.State;
    BuildNations(state);
    BuildArcana(state);
    state.RankMax = RankLimit(IsSet(state.IsPC));
    character = std::move(scratch);
}

}  // namespace

bool ReadSaveBytesQuickly(Character& character, std::string_view bytes) {
    Character scratch;
    StartScratch(scratch, character);
    if (!QuickReader(bytes).Read(scratch)) return false;
    FinishLoad(character, scratch);
    return true;
}

bool ReadSaveBytesItemByItem(Character& character, std::string_view bytes, const std::string& path, FileError& error) {
    Character scratch;
    StartScratch(scratch, character);
    if (auto failure = SaveReader(bytes).Read(scratch)) {
        error = FileError{path, failure->line, failure->what};
        return false;
    }
    FinishLoad(character, scratch);
    return true;
}

bool ReadSaveBytes(Character& character, std::string_view bytes, const std::string& path, FileError& error) {
    return ReadSaveBytesQuickly(character, bytes) || ReadSaveBytesItemByItem(character, bytes, path, error);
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
