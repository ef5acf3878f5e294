#include "model/rules_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>
#include <type_traits>
#include <vector>

#include "model/locations.h"
#include "model/plain_file.h"

namespace corsavia {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimItem(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A whole number within 16 bits, blanks around it allowed; empty reads as 0.
std::optional<std::int16_t> ParseWholeNumber(std::string_view text) {
    text = TrimItem(text);
    if (text.empty()) return 0;
    if (text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::string Ordinal(int n) {
    const int lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// UTF-8's byte order mark, which some editors write at the start of a text file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The items of a file, one at a time, as views into its bytes: the reader keeps nothing but the
// item in hand, so blank lines and empty items cost no memory however many there are.
struct ItemView {
    std::string_view Text;
    int Line = 0;
};

class ItemStream {
public:
    explicit ItemStream(std::string_view bytes) : bytes_(bytes) {
        // A text editor saving "UTF-8 with BOM" puts these three bytes before the first tag,
        // which would then not read as one and its record would be skipped without a word.
        if (bytes_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
    }

    // False at the end of the file, or at a quote never closed (then `Error()` says so).
    bool Next(ItemView& item) {
        if (emptyAfterComma_) {
            emptyAfterComma_ = false;
            item = ItemView{{}, line_};
            return true;
        }
        const char* const data = bytes_.data();
        const std::size_t size = bytes_.size();
        std::size_t pos = pos_;
        if (pos >= size || failed_) return false;
        while (pos < size && IsBlank(data[pos])) ++pos;
        item.Line = line_;
        if (pos < size && data[pos] == '"') {
            const std::size_t open = pos + 1;
            const std::size_t close = bytes_.find('"', open);
            if (close == std::string_view::npos) {
                failed_ = true;
                errorLine_ = item.Line;
                return false;
            }
            item.Text = bytes_.substr(open, close - open);
            CountLineEnds(item.Text);
            pos = close + 1;
            // Whatever stands between the closing quote and the next separator is not part of it.
            while (pos < size && !IsSeparator(data[pos])) ++pos;
        } else {
            // Its leading blanks are passed already.
            const std::size_t begin = pos;
            pos = NextSeparator(data, pos, size);
            std::size_t end = pos;
            while (end > begin && IsBlank(data[end - 1])) --end;
            item.Text = bytes_.substr(begin, end - begin);
        }
        if (pos < size) {
            if (data[pos] == ',') {
                ++pos;
                // A comma always has an item after it, empty when the file stops there.
                emptyAfterComma_ = pos >= size;
            } else {
                if (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n') ++pos;
                ++pos;
                ++line_;
            }
        }
        pos_ = pos;
        return true;
    }

    bool Failed() const { return failed_; }
    int ErrorLine() const { return errorLine_; }
    static constexpr const char* kNeverClosed = "a quoted item is never closed";

private:
    // Every separator is below every letter: one comparison passes most bytes.
    static bool IsSeparator(char c) {
        return static_cast<unsigned char>(c) <= ',' && (c == ',' || c == '\r' || c == '\n');
    }

    // The first separator at or after `pos`, or `size`. Eight bytes are tested at a time: a word
    // holds the byte `c` exactly when the bit test below says so.
    static std::size_t NextSeparator(const char* data, std::size_t pos, std::size_t size) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHighs = 0x8080808080808080ull;
        const auto holds = [](std::uint64_t word, unsigned char c) {
            const std::uint64_t x = word ^ (kOnes * c);
            return (x - kOnes) & ~x & kHighs;
        };
        while (pos + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + pos, 8);
            if ((holds(word, ',') | holds(word, '\r') | holds(word, '\n')) != 0) break;
            pos += 8;
        }
        while (pos < size && !IsSeparator(data[pos])) ++pos;
        return pos;
    }

    // A quoted item may run over several lines (CRLF counts once).
    void CountLineEnds(std::string_view text) {
        for (std::size_t p = 0; p < text.size(); ++p) {
            if (text[p] == '\n' || (text[p] == '\r' && (p + 1 >= text.size() || text[p + 1] != '\n'))) ++line_;
        }
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool emptyAfterComma_ = false;
    bool failed_ = false;
    int errorLine_ = 0;
};

struct Failure {
    int line;
    std::string what;
};

// The save file quotes every name and cannot escape a quote inside one: a character built on
// such a name could never be saved, so the rules file is refused when it is read.
std::optional<Failure> QuoteInName(const ItemView& name, const char* what) {
    if (name.Text.find('"') == std::string_view::npos) return std::nullopt;
    return Failure{name.Line, std::string("the ") + what + " name \"" + std::string(name.Text) +
                                  "\" holds a double quote, which a save file cannot carry"};
}

bool IsTagAfterByteOrderMark(std::string_view item) {
    if (!item.starts_with(kByteOrderMark)) return false;
    item.remove_prefix(kByteOrderMark.size());
    return item == "[VERSION]" || item == "[SKILL]" || item == "[SSCHOOL]";
}

// The three tables the file fills, read apart from the character so that a failure leaves it as
// it was without a copy of the whole of it. Each holds the records read so far, made as they
// are read: room for the full tables is taken first, so that no record moves (the parser keeps
// views of their names) and none is cleared that the file does not fill.
struct RulesTables {
    RulesTables() {
        SkillTab.reserve(kSkillCapacity);
        KnackTab.reserve(kKnackCapacity);
        SchoolTab.reserve(kSchoolCapacity);
    }
    std::vector<SkillRec> SkillTab;
    std::int16_t SkillUpper = 0;
    std::vector<KnackRec> KnackTab;
    std::int16_t KnackCount = 0;
    std::vector<SchoolRec> SchoolTab;
    std::int16_t SchoolUpper = 0;
};

// The trimmed name `field` holds once `text` is set in it, as a view into the field: the text
// cut to the field's width, as the padding after it is all blanks.
template <std::size_t N>
std::string_view StoredName(const FixedText<N>& field, std::string_view text) {
    return TrimBlanks(field.View().substr(0, text.size() < N ? text.size() : N));
}

// Reads the records of the item stream into fresh tables; `nations` gives the schools' nations.
class RulesParser {
public:
    RulesParser(RulesTables& scratch, const CharacterState& nations, ItemStream& items,
                std::vector<RulesNotice>& notices)
        : s_(scratch), nations_(nations), items_(items), notices_(notices) {}

    std::optional<Failure> Run() {
        ItemView tag;
        while (items_.Next(tag)) {
            lastLine_ = tag.Line;
            std::optional<Failure> failure;
            if (tag.Text == "[VERSION]") {
                ItemView version;
                failure = Take("a [VERSION] record", version);
            } else if (tag.Text == "[SKILL]") {
                failure = ReadSkill(tag.Line);
            } else if (tag.Text == "[SSCHOOL]") {
                failure = ReadSchool(tag.Line);
            } else if (IsTagAfterByteOrderMark(tag.Text)) {
                // Two files joined into one leave the second one's mark before its first tag.
                failure = Failure{tag.Line, "a byte order mark (the bytes EF BB BF) stands before the tag " +
                                                std::string(tag.Text.substr(kByteOrderMark.size())) +
                                                " and hides it: remove those three bytes"};
            }
            if (failure) return failure;
        }
        s_.SkillUpper = static_cast<std::int16_t>(s_.SkillUpper - 1);
        s_.SchoolUpper = static_cast<std::int16_t>(s_.SchoolUpper - 1);
        return std::nullopt;
    }

private:
    // The next item of a record, or a failure naming the record the file ends in (`inside`: "a
    // [SKILL] record (skill "Lunge")").
    std::optional<Failure> Take(std::string_view inside, ItemView& item) {
        if (!items_.Next(item)) return Failure{lastLine_, "the file ends inside " + std::string(inside)};
        lastLine_ = item.Line;
        return std::nullopt;
    }

    // Index of the knack named `name`, appended with the given kind when it is new.
    std::optional<Failure> KnackFor(const ItemView& name, const char* kind, std::int16_t rankCost,
                                    std::int16_t& index) {
        if (const auto found = knackByName_.Find(TrimBlanks(name.Text))) {
            index = *found;
            return std::nullopt;
        }
        if (s_.KnackCount >= kKnackCapacity) {
            return Failure{name.Line, "a " + Ordinal(s_.KnackCount + 1) + " knack (\"" + std::string(name.Text) +
                                          "\"): the table holds at most " + std::to_string(kKnackCapacity) + " knacks"};
        }
        if (auto f = QuoteInName(name, "knack")) return f;
        KnackRec& knack = s_.KnackTab.emplace_back();
        knack.Name.Set(name.Text);
        knack.Kind.Set(kind);
        knack.Rank = 0;
        knack.RankCost = rankCost;
        index = s_.KnackCount;
        knackByName_.Add(StoredName(knack.Name, name.Text), index);
        s_.KnackCount = static_cast<std::int16_t>(s_.KnackCount + 1);
        return std::nullopt;
    }

    std::optional<Failure> ReadSkill(int tagLine) {
        if (s_.SkillUpper >= kSkillCapacity) {
            return Failure{tagLine, "a " + Ordinal(s_.SkillUpper + 1) + " skill: the table holds at most " +
                                        std::to_string(kSkillCapacity) + " skills"};
        }
        const std::string_view record = "a [SKILL] record";
        SkillRec& skill = s_.SkillTab.emplace_back();
        ItemView name;
        ItemView kind;
        ItemView mode;
        if (auto f = Take(record, name)) return f;
        if (auto f = Take(record, kind)) return f;
        if (auto f = Take(record, mode)) return f;
        if (auto f = QuoteInName(name, "skill")) return f;
        skill.Name.Set(name.Text);
        skillNames_[s_.SkillUpper] = StoredName(skill.Name, name.Text);
        skill.Kind.Set(kind.Text.substr(0, 1));
        const auto buyMode = ParseWholeNumber(mode.Text);
        if (!buyMode) {
            return Failure{mode.Line, "the buy mode \"" + std::string(mode.Text) + "\" of skill \"" +
                                          std::string(name.Text) + "\" is not a whole number"};
        }
        skill.BuyMode = *buyMode;
        skill.Pick = {};

        // Made only when the file ends inside the record: a skill's name outlives its items.
        auto inSkill = [&] { return std::string(record) + " (skill \"" + std::string(name.Text) + "\")"; };
        int slot = 0;
        for (bool advanced : {false, true}) {
            while (true) {
                ItemView knack;
                if (!items_.Next(knack)) {
                    Failure f{lastLine_, "the file ends inside " + inSkill()};
                    if (advanced) f.what += "; its advanced knacks must end with an empty line";
                    return f;
                }
                lastLine_ = knack.Line;
                if (!advanced && knack.Text == "[AKNACK]") break;
                if (advanced && knack.Text.empty()) break;
                if (slot >= kSkillSlotCapacity) {
                    return Failure{knack.Line, "skill \"" + std::string(name.Text) + "\" has a " + Ordinal(slot + 1) +
                                                   " knack: a skill holds at most " +
                                                   std::to_string(kSkillSlotCapacity)};
                }
                std::int16_t index = 0;
                if (auto f = KnackFor(knack, advanced ? "A" : "B", advanced ? 3 : 1, index)) return f;
                skill.KnackIdx[slot] = index;
                ++slot;
            }
        }
        skill.KnackUpper = static_cast<std::int16_t>(slot - 1);
        skill.Cost = 2;
        skill.Bought = kFalse;
        s_.SkillUpper = static_cast<std::int16_t>(s_.SkillUpper + 1);
        return std::nullopt;
    }

    std::optional<Failure> ReadSchool(int tagLine) {
        if (s_.SchoolUpper >= kSchoolCapacity) {
            return Failure{tagLine, "a " + Ordinal(s_.SchoolUpper + 1) + " school: the table holds at most " +
                                        std::to_string(kSchoolCapacity) + " schools"};
        }
        SchoolRec& school = s_.SchoolTab.emplace_back();
        ItemView name;
        ItemView nation;
        if (auto f = Take("a [SSCHOOL] record", name)) return f;
        if (auto f = QuoteInName(name, "school")) return f;
        school.Name.Set(name.Text);
        const std::string inSchool = "a [SSCHOOL] record (school \"" + std::string(name.Text) + "\")";
        if (auto f = Take(inSchool, nation)) return f;
        for (int i = 0; i <= nations_.NationUpper && i < kNationCapacity; ++i) {
            if (nations_.NationTab[i].Name.Matches(nation.Text)) {
                school.Nation = static_cast<std::int16_t>(i);
                break;
            }
        }
        for (int j = 0; j < kSchoolSkillSlots; ++j) {
            ItemView skillName;
            if (auto f = Take(inSchool, skillName)) return f;
            school.SkillIdx[j] = 0;
            bool found = false;
            const std::string_view wanted = TrimBlanks(skillName.Text);
            for (int i = 0; i < s_.SkillUpper; ++i) {
                if (skillNames_[i] == wanted) {
                    school.SkillIdx[j] = static_cast<std::int16_t>(i);
                    found = true;
                    break;
                }
            }
            if (!found) notices_.push_back({skillName.Line, "anomalie interne ! " + std::string(skillName.Text)});
        }
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            ItemView knack;
            if (auto f = Take(inSchool, knack)) return f;
            std::int16_t index = 0;
            if (auto f = KnackFor(knack, "A", 3, index)) return f;
            school.KnackIdx[j] = index;
            school.KnackRank[j] = 0;
        }
        school.Bought = kFalse;
        s_.SchoolUpper = static_cast<std::int16_t>(s_.SchoolUpper + 1);
        return std::nullopt;
    }

    RulesTables& s_;
    const CharacterState& nations_;
    ItemStream& items_;
    std::vector<RulesNotice>& notices_;
    // The line of the last item taken: where a file that ends inside a record ends.
    int lastLine_ = 1;
    // A full file looks up some 2600 names among 301 knacks. This index from trimmed stored name
    // to knack replaces the scan; it keeps the first knack of each name, as the scan in index order
    // did. Open addressing in a table twice the size of KnackTab: a probe or two.
    class KnackIndex {
    public:
        KnackIndex() { names_.reserve(kKnackCapacity); }

        std::optional<std::int16_t> Find(std::string_view name) const {
            for (std::size_t at = Home(name);; at = (at + 1) % kSlots) {
                if (knack_[at] < 0) return std::nullopt;
                if (names_[static_cast<std::size_t>(knack_[at])] == name) return knack_[at];
            }
        }
        // Knacks are added in their order, from 0; `name` is a view into KnackTab, which
        // outlives the index.
        void Add(std::string_view name, std::int16_t knack) {
            std::size_t at = Home(name);
            while (knack_[at] >= 0) at = (at + 1) % kSlots;
            knack_[at] = knack;
            names_.push_back(name);
        }

    private:
        static constexpr std::size_t kSlots = 1024;
        static_assert(kSlots >= 2 * kKnackCapacity);

        // The length and the first and last eight bytes: knack names are short and differ at
        // their ends, and hashing every byte cost more than the rest of a lookup.
        static std::size_t Home(std::string_view name) {
            std::uint64_t head = 0;
            std::uint64_t tail = 0;
            if (name.size() >= 8) {
                std::memcpy(&head, name.data(), 8);
                std::memcpy(&tail, name.data() + name.size() - 8, 8);
            } else {
                for (const char c : name) head = (head << 8) | static_cast<unsigned char>(c);
            }
            const std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ ((tail + name.size()) * 0xC2B2AE3D27D4EB4Full);
            return static_cast<std::size_t>((h ^ (h >> 31)) % kSlots);
        }

        // The names by knack, and the table of slots giving a knack (or -1 for an empty slot).
        std::vector<std::string_view> names_;
        std::array<std::int16_t, kSlots> knack_ = [] {
            std::array<std::int16_t, kSlots> empty{};
            empty.fill(-1);
            return empty;
        }();
    };
    KnackIndex knackByName_;
    // The stored names of the skills read so far, trimmed once, for the schools to find theirs.
    std::array<std::string_view, kSkillCapacity> skillNames_{};
};

}  // namespace

bool SplitItems(std::string_view bytes, std::vector<Item>& items, std::string& error, int& errorLine) {
    items.clear();
    ItemStream stream(bytes);
    ItemView item;
    while (stream.Next(item)) items.push_back(Item{std::string(item.Text), item.Line});
    if (!stream.Failed()) return true;
    error = ItemStream::kNeverClosed;
    errorLine = stream.ErrorLine();
    return false;
}

std::string RulesReport::MessageText() const {
    if (Result == Outcome::Malformed) {
        if (Line <= 0) return Path + ": " + Error;
        return Path + ", line " + std::to_string(Line) + ": " + Error;
    }
    return Error;
}

RulesReport ReadRulesText(CharacterState& state, std::string_view bytes, const std::string& path) {
    RulesReport report;
    report.Path = path;
    auto malformed = [&](const std::string& error, int line) {
        report.Result = RulesReport::Outcome::Malformed;
        report.Error = error;
        report.Line = line;
        return report;
    };
    ItemStream items(bytes);
    RulesTables scratch;
    std::vector<RulesNotice> notices;
    RulesParser parser(scratch, state, items, notices);
    std::optional<Failure> failure = parser.Run();
    // A quote never closed is the fault of the whole file, named before any fault of a record
    // read before it: the items after a fault are split too, to find one.
    if (failure) {
        ItemView rest;
        while (items.Next(rest)) {
        }
    }
    if (items.Failed()) return malformed(ItemStream::kNeverClosed, items.ErrorLine());
    if (failure) return malformed(failure->what, failure->line);
    // The records read are copied, the rest of each table cleared as the fresh tables have it.
    const auto replace = [](auto& table, const auto& read) {
        using Record = typename std::decay_t<decltype(table)>::value_type;
        std::copy(read.begin(), read.end(), table.begin());
        std::fill(table.begin() + static_cast<std::ptrdiff_t>(read.size()), table.end(), Record{});
    };
    replace(state.SkillTab, scratch.SkillTab);
    state.SkillUpper = scratch.SkillUpper;
    replace(state.KnackTab, scratch.KnackTab);
    state.KnackCount = scratch.KnackCount;
    replace(state.SchoolTab, scratch.SchoolTab);
    state.SchoolUpper = scratch.SchoolUpper;
    report.Notices = std::move(notices);
    return report;
}

RulesReport LoadRulesFile(CharacterState& state, const std::string& path) {
    RulesReport report;
    report.Path = path;
    std::string bytes;
    PlainFileFailure failure;
    if (ReadPlainFile(path, kMaxRulesFileSize, bytes, failure)) return ReadRulesText(state, bytes, path);
    // Only a file that is not there ends the program; a folder that cannot be entered or a file
    // that cannot be read is reported with the system's reason.
    if (failure.What == PlainFileFailure::Kind::System &&
        (failure.SystemError == ENOENT || failure.SystemError == ENOTDIR)) {
        report.Result = RulesReport::Outcome::Missing;
        report.Error = "Attention manque le fichier : " + path;
        return report;
    }
    report.Result = RulesReport::Outcome::Malformed;
    report.Error =
        failure.What == PlainFileFailure::Kind::System ? "cannot be read: " + failure.Reason : failure.Reason;
    return report;
}

}  // namespace corsavia
