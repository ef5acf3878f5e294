#include "model/rules_file.h"

#include <cerrno>
#include <charconv>
#include <optional>
#include <sstream>
#include <unordered_map>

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

struct Failure {
    int line;
    std::string what;
};

// The save file quotes every name and cannot escape a quote inside one: a character built on
// such a name could never be saved, so the rules file is refused when it is read.
std::optional<Failure> QuoteInName(const Item& name, const char* what) {
    if (name.Text.find('"') == std::string::npos) return std::nullopt;
    return Failure{name.Line, std::string("the ") + what + " name \"" + name.Text +
                                  "\" holds a double quote, which a save file cannot carry"};
}

// Reads the records of the item stream into the tables of `scratch`.
class RulesParser {
public:
    RulesParser(CharacterState& scratch, const std::vector<Item>& items, std::vector<RulesNotice>& notices)
        : s_(scratch), items_(items), notices_(notices) {}

    std::optional<Failure> Run() {
        s_.SkillUpper = 0;
        s_.KnackCount = 0;
        s_.SchoolUpper = 0;
        for (auto& rec : s_.SkillTab) rec = SkillRec{};
        for (auto& rec : s_.KnackTab) rec = KnackRec{};
        for (auto& rec : s_.SchoolTab) rec = SchoolRec{};

        while (next_ < items_.size()) {
            const Item& tag = items_[next_++];
            std::optional<Failure> failure;
            if (tag.Text == "[VERSION]") {
                failure = Take("[VERSION]", nullptr);
            } else if (tag.Text == "[SKILL]") {
                failure = ReadSkill(tag.Line);
            } else if (tag.Text == "[SSCHOOL]") {
                failure = ReadSchool(tag.Line);
            }
            if (failure) return failure;
        }
        s_.SkillUpper = static_cast<std::int16_t>(s_.SkillUpper - 1);
        s_.SchoolUpper = static_cast<std::int16_t>(s_.SchoolUpper - 1);
        return std::nullopt;
    }

private:
    int LastLine() const { return items_.empty() ? 1 : items_.back().Line; }

    // The next item of a record, or a failure naming the record the file ends in.
    std::optional<Failure> Take(const std::string& record, const Item** item) {
        if (next_ >= items_.size()) {
            return Failure{LastLine(), "the file ends inside a " + record + " record"};
        }
        const Item* taken = &items_[next_++];
        if (item != nullptr) *item = taken;
        return std::nullopt;
    }

    // Index of the knack named `name`, appended with the given kind when it is new.
    std::optional<Failure> KnackFor(const Item& name, const char* kind, std::int16_t rankCost,
                                    std::int16_t& index) {
        // A full file looks up some 2600 names among 301 knacks: an index by trimmed stored name
        // replaces the scan. It keeps the first knack of each name, as the scan in index order did.
        const auto found = knackByName_.find(TrimBlanks(name.Text));
        if (found != knackByName_.end()) {
            index = found->second;
            return std::nullopt;
        }
        if (s_.KnackCount >= kKnackCapacity) {
            return Failure{name.Line, "a " + Ordinal(s_.KnackCount + 1) + " knack (\"" + name.Text +
                                          "\"): the table holds at most " +
                                          std::to_string(kKnackCapacity) + " knacks"};
        }
        if (auto f = QuoteInName(name, "knack")) return f;
        KnackRec& knack = s_.KnackTab[s_.KnackCount];
        knack.Name.Set(name.Text);
        knack.Kind.Set(kind);
        knack.Rank = 0;
        knack.RankCost = rankCost;
        index = s_.KnackCount;
        knackByName_.emplace(TrimBlanks(knack.Name.View()), index);
        s_.KnackCount = static_cast<std::int16_t>(s_.KnackCount + 1);
        return std::nullopt;
    }

    std::optional<Failure> ReadSkill(int tagLine) {
        if (s_.SkillUpper >= kSkillCapacity) {
            return Failure{tagLine, "a " + Ordinal(s_.SkillUpper + 1) +
                                        " skill: the table holds at most " +
                                        std::to_string(kSkillCapacity) + " skills"};
        }
        const std::string record = "[SKILL]";
        SkillRec& skill = s_.SkillTab[s_.SkillUpper];
        const Item* name = nullptr;
        const Item* kind = nullptr;
        const Item* mode = nullptr;
        if (auto f = Take(record, &name)) return f;
        if (auto f = Take(record, &kind)) return f;
        if (auto f = Take(record, &mode)) return f;
        if (auto f = QuoteInName(*name, "skill")) return f;
        skill.Name.Set(name->Text);
        skill.Kind.Set(kind->Text.substr(0, 1));
        const auto buyMode = ParseWholeNumber(mode->Text);
        if (!buyMode) {
            return Failure{mode->Line, "the buy mode \"" + mode->Text + "\" of skill \"" + name->Text +
                                           "\" is not a whole number"};
        }
        skill.BuyMode = *buyMode;
        skill.Pick = {};

        const std::string inSkill = "[SKILL] record (skill \"" + name->Text + "\")";
        int slot = 0;
        for (bool advanced : {false, true}) {
            while (true) {
                const Item* knack = nullptr;
                if (auto f = Take(inSkill, &knack)) {
                    if (advanced) f->what += "; its advanced knacks must end with an empty line";
                    return f;
                }
                if (!advanced && knack->Text == "[AKNACK]") break;
                if (advanced && knack->Text.empty()) break;
                if (slot >= kSkillSlotCapacity) {
                    return Failure{knack->Line, "skill \"" + name->Text + "\" has a " +
                                                    Ordinal(slot + 1) + " knack: a skill holds at most " +
                                                    std::to_string(kSkillSlotCapacity)};
                }
                std::int16_t index = 0;
                if (auto f = KnackFor(*knack, advanced ? "A" : "B", advanced ? 3 : 1, index)) return f;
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
            return Failure{tagLine, "a " + Ordinal(s_.SchoolUpper + 1) +
                                        " school: the table holds at most " +
                                        std::to_string(kSchoolCapacity) + " schools"};
        }
        const std::string record = "[SSCHOOL] record";
        SchoolRec& school = s_.SchoolTab[s_.SchoolUpper];
        const Item* name = nullptr;
        const Item* nation = nullptr;
        if (auto f = Take("[SSCHOOL]", &name)) return f;
        if (auto f = QuoteInName(*name, "school")) return f;
        school.Name.Set(name->Text);
        const std::string inSchool = "[SSCHOOL] record (school \"" + name->Text + "\")";
        if (auto f = Take(inSchool, &nation)) return f;
        for (int i = 0; i <= s_.NationUpper && i < kNationCapacity; ++i) {
            if (s_.NationTab[i].Name.Matches(nation->Text)) {
                school.Nation = static_cast<std::int16_t>(i);
                break;
            }
        }
        for (int j = 0; j < kSchoolSkillSlots; ++j) {
            const Item* skillName = nullptr;
            if (auto f = Take(inSchool, &skillName)) return f;
            school.SkillIdx[j] = 0;
            bool found = false;
            for (int i = 0; i < s_.SkillUpper; ++i) {
                if (s_.SkillTab[i].Name.Matches(skillName->Text)) {
                    school.SkillIdx[j] = static_cast<std::int16_t>(i);
                    found = true;
                    break;
                }
            }
            if (!found) notices_.push_back({skillName->Line, "anomalie interne ! " + skillName->Text});
        }
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            const Item* knack = nullptr;
            if (auto f = Take(inSchool, &knack)) return f;
            std::int16_t index = 0;
            if (auto f = KnackFor(*knack, "A", 3, index)) return f;
            school.KnackIdx[j] = index;
            school.KnackRank[j] = 0;
        }
        school.Bought = kFalse;
        s_.SchoolUpper = static_cast<std::int16_t>(s_.SchoolUpper + 1);
        return std::nullopt;
    }

    CharacterState& s_;
    const std::vector<Item>& items_;
    std::vector<RulesNotice>& notices_;
    std::size_t next_ = 0;
    // Views into the names of s_.KnackTab, which outlives the parser.
    std::unordered_map<std::string_view, std::int16_t> knackByName_;
};

}  // namespace

bool SplitItems(std::string_view bytes, std::vector<Item>& items, std::string& error, int& errorLine) {
    items.clear();
    std::size_t pos = 0;
    int line = 1;
    const std::size_t size = bytes.size();
    auto atLineEnd = [&](std::size_t p) { return bytes[p] == '\r' || bytes[p] == '\n'; };
    // Steps over one line end (CRLF counts once) at p.
    auto skipLineEnd = [&](std::size_t& p) {
        if (bytes[p] == '\r' && p + 1 < size && bytes[p + 1] == '\n') ++p;
        ++p;
        ++line;
    };

    while (pos < size) {
        while (pos < size && IsBlank(bytes[pos])) ++pos;
        Item item;
        item.Line = line;
        if (pos < size && bytes[pos] == '"') {
            std::size_t p = pos + 1;
            while (p < size && bytes[p] != '"') {
                if (atLineEnd(p)) {
                    const std::size_t before = p;
                    skipLineEnd(p);
                    item.Text.append(bytes.substr(before, p - before));
                } else {
                    item.Text += bytes[p];
                    ++p;
                }
            }
            if (p >= size) {
                error = "a quoted item is never closed";
                errorLine = item.Line;
                return false;
            }
            pos = p + 1;
            // Whatever stands between the closing quote and the next separator is not part of it.
            while (pos < size && bytes[pos] != ',' && !atLineEnd(pos)) ++pos;
        } else {
            const std::size_t begin = pos;
            while (pos < size && bytes[pos] != ',' && !atLineEnd(pos)) ++pos;
            item.Text = std::string(TrimItem(bytes.substr(begin, pos - begin)));
        }
        items.push_back(std::move(item));
        if (pos >= size) break;
        if (bytes[pos] == ',') {
            ++pos;
            // A comma always has an item after it, empty when the file stops there.
            if (pos >= size) items.push_back(Item{"", line});
        } else {
            skipLineEnd(pos);
        }
    }
    return true;
}

std::string RulesReport::MessageText() const {
    if (Result == Outcome::Malformed) {
        if (Line <= 0) return Path + ": " + Error;
        return Path + ", line " + std::to_string(Line) + ": " + Error;
    }
    return Error;
}

std::string RulesFilePath(const std::string& programFolder) {
    return programFolder + "/system/corsavia.ini";
}

RulesReport ReadRulesText(CharacterState& state, std::string_view bytes, const std::string& path) {
    RulesReport report;
    report.Path = path;
    std::vector<Item> items;
    std::string error;
    int errorLine = 0;
    if (!SplitItems(bytes, items, error, errorLine)) {
        report.Result = RulesReport::Outcome::Malformed;
        report.Error = error;
        report.Line = errorLine;
        return report;
    }
    CharacterState scratch = state;
    std::vector<RulesNotice> notices;
    RulesParser parser(scratch, items, notices);
    if (auto failure = parser.Run()) {
        report.Result = RulesReport::Outcome::Malformed;
        report.Error = failure->what;
        report.Line = failure->line;
        return report;
    }
    state.SkillTab = scratch.SkillTab;
    state.SkillUpper = scratch.SkillUpper;
    state.KnackTab = scratch.KnackTab;
    state.KnackCount = scratch.KnackCount;
    state.SchoolTab = scratch.SchoolTab;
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
    if (failure.What == PlainFileFailure::Kind::System && (failure.SystemError == ENOENT || failure.SystemError == ENOTDIR)) {
        report.Result = RulesReport::Outcome::Missing;
        report.Error = "Attention manque le fichier : " + path;
        return report;
    }
    report.Result = RulesReport::Outcome::Malformed;
    report.Error = failure.What == PlainFileFailure::Kind::System ? "cannot be read: " + failure.Reason : failure.Reason;
    return report;
}

}  // namespace corsavia
