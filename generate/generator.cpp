#include "generate/generator.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/catalogues.h"
#include "rules/knack_picker.h"
#include "rules/rules.h"
#include "rules/steps.h"
#include "rules/table_access.h"
#include "session/session.h"

namespace corsavia {

namespace {

using detail::SlotCount;
using detail::SlotKnack;

// Things with many options (an advantage's, the 22 rows of an arcana list) weigh as one thing
// shared between them: the weights are spread over this number, which each count divides.
constexpr std::uint64_t kSpread = 27720;  // the least common multiple of 1..12
// Each step spends a point or more, or makes a one-time purchase: far fewer than this.
constexpr int kMaxSteps = 20000;

// One purchase as the sheet would make it, with the knacks its pickers are answered with.
struct Purchase {
    StepKind Kind = StepKind::RaiseTrait;
    int Index = 0;
    int Sub = 0;
    std::vector<std::string> Picks;
};

struct Candidate {
    Purchase What;
    std::uint64_t Weight = 1;
};

// Says nothing and picks nothing: every purchase that opens a picker brings its own picks, and
// one the rules speak about is taken back.
class SilentHost final : public Host {
public:
    void ShowMessage(const std::string&) override {}
    void PickKnacks(KnackPicker&) override {}
};

// The character being made, in an editing session: every purchase is a click of the sheet.
class Playground {
public:
    explicit Playground(Session& session) : session_(session) {}

    const CharacterState& State() const { return session_.State(); }

    // What the purchase would cost now, everything it settles included; none when it would be
    // refused.
    std::optional<int> Price(const Purchase& p) const {
        return session_.Price(Action{p.Kind, p.Index, p.Sub, p.Picks});
    }

    // Plays one purchase; false when it was disabled, did nothing, was refused, made the rules
    // say something (a warning) or would pass a limit, and then the character is as it was.
    bool Play(const Purchase& p) {
        const Action action{p.Kind, p.Index, p.Sub, p.Picks};
        if (!session_.CanPlay(action)) return false;
        const PlayResult result = session_.Play(action, host_);
        if (result.Status != PlayStatus::Changed) return false;
        if (!result.Messages.empty() || State().Points < 0 || !WithinRankLimit()) {
            session_.Undo();
            return false;
        }
        return true;
    }

private:
    bool WithinRankLimit() const {
        const CharacterState& s = State();
        for (int k = 0; k < s.KnackCount && k < kKnackCapacity; ++k) {
            if (s.KnackTab[k].Rank > s.RankMax) return false;
        }
        return true;
    }

    Session& session_;
    SilentHost host_;
};

// A weight of the profile as the draw uses it; never is kept out before this.
std::uint64_t Scaled(int weight, std::uint64_t spread, std::uint64_t count) {
    return static_cast<std::uint64_t>(weight) * spread / (count == 0 ? 1 : count);
}

// The ranks a set of skill purchases gives each knack, on top of the ranks the knacks hold.
class RankPlan {
public:
    explicit RankPlan(const CharacterState& s) : s_(s) {}

    int Rank(int knack) const {
        int rank = s_.KnackTab[knack].Rank;
        for (const auto& [k, ranks] : added_) {
            if (k == knack) rank += ranks;
        }
        return rank;
    }

    // Serves the slots of skill `skill` as its purchase would: every basic knack for a skill that
    // gives them all, else the slots of the knacks picked (a pick names a knack, and with it every
    // slot of that knack). False when a knack would stand at or past the limit, which the rules
    // warn about or let pass, or when no slot is served.
    bool AddSkill(int skill, const std::vector<int>& pickedKnacks) {
        const SkillRec& rec = s_.SkillTab[skill];
        std::array<bool, kSkillSlotCapacity> served{};
        bool any = false;
        auto serve = [&](int slot, int ranks) {
            if (served[slot]) return true;
            served[slot] = true;
            any = true;
            const int k = rec.KnackIdx[slot];
            if (Rank(k) + ranks > s_.RankMax) return false;
            added_.emplace_back(k, ranks);
            return true;
        };
        if (rec.BuyMode == kModeBasics) {
            for (int j = 0; j < SlotCount(rec); ++j) {
                const KnackRec* knack = SlotKnack(s_, skill, j);
                if (knack != nullptr && knack->Kind[0] == 'B' && !serve(j, 1)) return false;
            }
        } else if (rec.BuyMode == kModePickOne || rec.BuyMode == kModePickThree) {
            const int ranks = rec.BuyMode == kModePickOne ? 2 : 1;
            for (int picked : pickedKnacks) {
                for (int j = 0; j < SlotCount(rec); ++j) {
                    if (rec.KnackIdx[j] == picked && SlotKnack(s_, skill, j) != nullptr && !serve(j, ranks))
                        return false;
                }
            }
        }
        return any;
    }

private:
    const CharacterState& s_;
    std::vector<std::pair<int, int>> added_;
};

class Spender {
public:
    Spender(const Profile& profile, Session& session, RandomSource& random)
        : p_(profile), play_(session), random_(random) {
        Weigh();
    }

    int Spend() {
        int takenBack = 0;
        for (int step = 0; step < kMaxSteps; ++step) {
            std::optional<Purchase> chosen = Choose();
            if (!chosen) break;
            if (!play_.Play(*chosen)) {
                ++takenBack;
                refused_.push_back(Key(*chosen));
            }
        }
        return takenBack;
    }

private:
    using CandidateLists = std::array<std::vector<Candidate>, kPurchaseKindCount>;

    static std::uint64_t Key(const Purchase& p) {
        return (static_cast<std::uint64_t>(p.Kind) << 40) | (static_cast<std::uint64_t>(p.Index & 0xFFFF) << 16) |
               static_cast<std::uint64_t>(p.Sub & 0xFFFF);
    }

    // The profile's weights for the things of this character's tables, looked up once.
    void Weigh() {
        const CharacterState& s = play_.State();
        for (int k = 0; k < kPurchaseKindCount; ++k) {
            kindWeight_[k] = p_.Spend.WeightOf(PurchaseKindName(static_cast<PurchaseKind>(k)));
        }
        for (int t = 0; t < kTraitCount; ++t) traitWeight_[t] = p_.Traits.WeightOf(kTraitNames[t]);
        for (int i = 0; detail::ValidSkill(s, i); ++i) {
            const SkillRec& rec = s.SkillTab[i];
            const int byKind = p_.Kinds.WeightOf(rec.Kind.Trimmed());
            skillWeight_[i] = p_.Skills.WeightOf(rec.Name.Trimmed(), byKind);
            for (int j = 0; j < SlotCount(rec); ++j) {
                const KnackRec* knack = SlotKnack(s, i, j);
                if (knack == nullptr) {
                    knackWeight_[i][j] = kNever;
                    continue;
                }
                const std::string name = knack->Name.Trimmed();
                knackWeight_[i][j] = p_.Knacks.WeightOf(name, std::max(skillWeight_[i], 0));
                // The picker offers the basic knacks; a pick keeps 20 characters of the name, so
                // a longer one would no longer find its knack.
                if (knack->Kind.Matches("B") && !name.empty() && name.size() <= FixedText<20>::kWidth) {
                    pickName_[i][j] = true;
                    pickWeight_[i][j] = std::max(p_.Knacks.WeightOf(name, std::max(skillWeight_[i], 1)), 1);
                }
            }
        }
        for (int c = 0; detail::ValidSchool(s, c); ++c) {
            const bool own = s.SchoolTab[c].Nation == s.NationIndex;
            schoolWeight_[c] =
                p_.Schools.WeightOf(s.SchoolTab[c].Name.Trimmed(), p_.Schools.WeightOf(own ? "own" : "other"));
        }
        for (int a = 0; detail::ValidAdvantage(s, a); ++a) {
            // An advantage reserved to another nation is refused with a warning: never offered.
            advantageWeight_[a] =
                NationRestriction(s, a) ? kNever : p_.Advantages.WeightOf(s.AdvantageTab[a].Name.Trimmed());
        }
        for (int b = 0; b < 3; ++b) bloodWeight_[b] = p_.Sorcery.WeightOf(BloodName(b));
        const int virtue = p_.Arcane.WeightOf("virtue");
        const int hubris = p_.Arcane.WeightOf("hubris");
        for (int r = 0; r < kArcanaCount; ++r) {
            virtueWeight_[r] = p_.Arcane.WeightOf(s.VertusTab[r].Trimmed(), virtue);
            hubrisWeight_[r] = p_.Arcane.WeightOf(s.TraversTab[r].Trimmed(), hubris);
        }
        const int learn = p_.Languages.WeightOf("learn");
        readWeight_ = p_.Languages.WeightOf("read");
        for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
            learnWeight_[i] = p_.Languages.WeightOf(s.LanguageTab[i].Name, learn);
        }
    }

    bool Refused(const Purchase& p) const {
        return std::find(refused_.begin(), refused_.end(), Key(p)) != refused_.end();
    }

    // Adds a candidate to its kind's list, or to the last resorts when it or its kind weighs 0.
    void Offer(PurchaseKind kind, int weight, std::uint64_t scaled, Purchase what) {
        const int k = static_cast<int>(kind);
        if (weight == kNever || kindWeight_[k] == kNever || Refused(what)) return;
        if (weight == 0 || kindWeight_[k] == 0 || scaled == 0) {
            lastResort_[k].push_back(Candidate{std::move(what), 1});
        } else {
            lists_[k].push_back(Candidate{std::move(what), scaled});
        }
    }

    // The candidates of one kind of purchase, for the character as it stands now.
    void Collect(PurchaseKind kind) {
        lists_[static_cast<int>(kind)].clear();
        lastResort_[static_cast<int>(kind)].clear();
        switch (kind) {
            case PurchaseKind::Traits:
                CollectTraits();
                break;
            case PurchaseKind::Skills:
                CollectSkills(false);
                break;
            case PurchaseKind::Knacks:
                CollectSkills(true);
                CollectSchools(true);
                break;
            case PurchaseKind::Schools:
                CollectSchools(false);
                break;
            case PurchaseKind::Advantages:
                CollectAdvantages();
                break;
            case PurchaseKind::Sorcery:
                CollectSorcery();
                break;
            case PurchaseKind::Arcane:
                CollectArcane();
                break;
            case PurchaseKind::Languages:
                CollectLanguages();
                break;
        }
    }

    void CollectTraits() {
        const CharacterState& s = play_.State();
        const int points = s.Points;
        for (int t = 0; t < kTraitCount; ++t) {
            if (s.CaracValue[t] < s.CaracMax[t] && kTraitStepCost <= points) {
                Offer(PurchaseKind::Traits, traitWeight_[t], Scaled(traitWeight_[t], kSpread, 1),
                      Purchase{StepKind::RaiseTrait, t, -1, {}});
            }
        }
    }

    // The skills to buy, or the knacks of the skills held to raise.
    void CollectSkills(bool knacks) {
        const CharacterState& s = play_.State();
        const int points = s.Points;
        for (int i = 0; detail::ValidSkill(s, i); ++i) {
            const SkillRec& rec = s.SkillTab[i];
            if (!IsSet(rec.Bought)) {
                if (!knacks && rec.Cost <= points && rec.Cost >= 0 && SkillBuyable(i)) {
                    Offer(PurchaseKind::Skills, skillWeight_[i], Scaled(skillWeight_[i], kSpread, 1),
                          Purchase{StepKind::BuySkill, i, -1, {}});
                }
                continue;
            }
            if (!knacks) continue;
            for (int j = 0; j < SlotCount(rec); ++j) {
                const KnackRec* knack = SlotKnack(s, i, j);
                if (knack == nullptr || knack->Rank >= s.RankMax || knack->RankCost > points) continue;
                Offer(PurchaseKind::Knacks, knackWeight_[i][j], Scaled(knackWeight_[i][j], kSpread, 1),
                      Purchase{StepKind::RaiseKnack, i, j, {}});
            }
        }
    }

    // The schools to buy, or the knacks of the schools held to raise.
    void CollectSchools(bool knacks) {
        const CharacterState& s = play_.State();
        const int points = s.Points;
        for (int c = 0; detail::ValidSchool(s, c); ++c) {
            const SchoolRec& rec = s.SchoolTab[c];
            if (!IsSet(rec.Bought)) {
                if (!knacks && SchoolPrice(s, c) <= points) {
                    Offer(PurchaseKind::Schools, schoolWeight_[c], Scaled(schoolWeight_[c], kSpread, 1),
                          Purchase{StepKind::BuySchool, c, -1, {}});
                }
                continue;
            }
            if (!knacks) continue;
            // Further ranks in a school's knacks are bought with its own "+", as on the sheet.
            for (int j = 0; j < kSchoolKnackSlots; ++j) {
                const int k = rec.KnackIdx[j];
                if (!detail::ValidKnack(s, k)) continue;
                const KnackRec& knack = s.KnackTab[k];
                if (knack.Rank >= s.RankMax || knack.RankCost > points) continue;
                Offer(PurchaseKind::Knacks, schoolWeight_[c], Scaled(std::max(schoolWeight_[c], 1), kSpread, 1),
                      Purchase{StepKind::RaiseSchoolKnack, c, j, {}});
            }
        }
    }

    void CollectAdvantages() {
        const CharacterState& s = play_.State();
        const int points = s.Points;
        for (int a = 0; detail::ValidAdvantage(s, a); ++a) {
            const AdvantageRec& rec = s.AdvantageTab[a];
            // One option of an advantage: a character is a sergeant or a lieutenant, not both.
            bool held = false;
            for (int o = 0; detail::ValidOption(s, a, o); ++o) held = held || IsSet(rec.Opt[o].Bought);
            if (held || advantageWeight_[a] == kNever) continue;
            const int options = rec.OptUpper + 1;
            for (int o = 0; detail::ValidOption(s, a, o); ++o) {
                if (rec.Opt[o].Cost > points || rec.Opt[o].Cost < 0) continue;
                Offer(PurchaseKind::Advantages, advantageWeight_[a],
                      Scaled(advantageWeight_[a], kSpread, static_cast<std::uint64_t>(options)),
                      Purchase{StepKind::BuyAdvantage, a, o, {}});
            }
        }
    }

    void CollectSorcery() {
        const CharacterState& s = play_.State();
        const int points = s.Points;
        const bool magic = detail::ValidNation(s, s.NationIndex) && IsSet(s.NationTab[s.NationIndex].MagieAllowed);
        if (magic && CanBuySorcery(s)) {
            for (int b = 0; b < 3; ++b) {
                if (SorceryPrice(b) > points) continue;
                Offer(PurchaseKind::Sorcery, bloodWeight_[b], Scaled(bloodWeight_[b], kSpread, 1),
                      Purchase{StepKind::BuySorcery, b, -1, {}});
            }
        }
    }

    void CollectArcane() {
        const CharacterState& s = play_.State();
        const int points = s.Points;
        if (!IsSet(s.ArcaneChosen)) {
            for (int r = 0; r < kArcanaCount; ++r) {
                if (kArcaneValue <= points) {
                    Offer(PurchaseKind::Arcane, virtueWeight_[r], Scaled(virtueWeight_[r], kSpread, kArcanaCount),
                          Purchase{StepKind::TakeVirtue, r, -1, {}});
                }
                Offer(PurchaseKind::Arcane, hubrisWeight_[r], Scaled(hubrisWeight_[r], kSpread, kArcanaCount),
                      Purchase{StepKind::TakeHubris, r, -1, {}});
            }
        }
    }

    void CollectLanguages() {
        const CharacterState& s = play_.State();
        const int points = s.Points;
        for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
            const LanguageRec& lang = s.LanguageTab[i];
            if (!IsSet(lang.Known)) {
                if (lang.Cost >= 1 && lang.Cost <= points) {
                    Offer(PurchaseKind::Languages, learnWeight_[i], Scaled(learnWeight_[i], kSpread, 1),
                          Purchase{StepKind::LearnLanguage, i, -1, {}});
                }
            } else if (!IsSet(lang.ReadWrite) && kReadWriteCost <= points) {
                Offer(PurchaseKind::Languages, readWeight_, Scaled(readWeight_, kSpread, 1),
                      Purchase{StepKind::ReadWriteLanguage, i, -1, {}});
            }
        }
    }

    // Whether skill `skill` can be bought without a knack reaching past the limit: every basic
    // knack of a skill that gives them all has room, or the picker has enough knacks with room.
    bool SkillBuyable(int skill) {
        RankPlan plan(play_.State());
        const SkillRec& rec = play_.State().SkillTab[skill];
        if (rec.BuyMode == kModeBasics) return plan.AddSkill(skill, {});
        if (rec.BuyMode != kModePickOne && rec.BuyMode != kModePickThree) return false;
        return PickableLines(skill, plan, {}).size() >= PickCount(rec);
    }

    static std::size_t PickCount(const SkillRec& rec) { return rec.BuyMode == kModePickOne ? 1 : 3; }

    // The picker's lines that a pick can serve within the limit, as (knack, weight): a basic
    // knack whose name fits the 20 characters a pick keeps, with room for the ranks.
    // `keepBelow` are knacks that must stay under the limit (a school's, which it then raises).
    std::vector<std::pair<int, int>> PickableLines(int skill, const RankPlan& plan, const std::vector<int>& keepBelow) {
        const CharacterState& s = play_.State();
        const SkillRec& rec = s.SkillTab[skill];
        const int ranks = rec.BuyMode == kModePickOne ? 2 : 1;
        std::vector<std::pair<int, int>> lines;
        for (int j = 0; j < SlotCount(rec); ++j) {
            if (!pickName_[skill][j]) continue;
            const int k = rec.KnackIdx[j];
            const bool kept = std::find(keepBelow.begin(), keepBelow.end(), k) != keepBelow.end();
            if (plan.Rank(k) + ranks > (kept ? s.RankMax - 1 : s.RankMax)) continue;
            bool twice = false;
            for (const auto& taken : lines) twice = twice || taken.first == k;
            if (!twice) lines.emplace_back(k, pickWeight_[skill][j]);
        }
        return lines;
    }

    // Draws `count` different lines by weight; false when there are not enough.
    bool DrawPicks(std::vector<std::pair<int, int>> lines, std::size_t count, std::vector<int>& picks) {
        if (lines.size() < count) return false;
        for (std::size_t n = 0; n < count; ++n) {
            std::uint64_t total = 0;
            for (const auto& line : lines) total += static_cast<std::uint64_t>(line.second);
            std::uint64_t r = random_.Below(total);
            std::size_t at = 0;
            while (r >= static_cast<std::uint64_t>(lines[at].second)) {
                r -= static_cast<std::uint64_t>(lines[at].second);
                ++at;
            }
            picks.push_back(lines[at].first);
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return true;
    }

    void Name(const std::vector<int>& knacks, Purchase& p) const {
        for (int k : knacks) p.Picks.push_back(play_.State().KnackTab[k].Name.Trimmed());
    }

    // The picks of a skill purchase, or of the skills a school buys, drawn so that nothing
    // reaches past the limit and each of the school's knacks still has room for its rank.
    bool ChoosePicks(Purchase& p) {
        const CharacterState& s = play_.State();
        RankPlan plan(s);
        if (p.Kind == StepKind::BuySkill) {
            const SkillRec& rec = s.SkillTab[p.Index];
            if (rec.BuyMode == kModeBasics) return true;
            std::vector<int> picks;
            if (!DrawPicks(PickableLines(p.Index, plan, {}), PickCount(rec), picks) || !plan.AddSkill(p.Index, picks)) {
                return false;
            }
            Name(picks, p);
            return true;
        }
        const SchoolRec& school = s.SchoolTab[p.Index];
        std::vector<int> schoolKnacks;
        for (int j = 0; j < kSchoolKnackSlots; ++j) {
            if (detail::ValidKnack(s, school.KnackIdx[j])) schoolKnacks.push_back(school.KnackIdx[j]);
        }
        for (int i = 0; i < kSchoolSkillSlots; ++i) {
            const int n = school.SkillIdx[i];
            if (!detail::ValidSkill(s, n) || IsSet(s.SkillTab[n].Bought)) continue;
            // Two slots naming one skill buy it once.
            if (i == 1 && school.SkillIdx[0] == n) continue;
            const SkillRec& rec = s.SkillTab[n];
            std::vector<int> picks;
            if (rec.BuyMode == kModePickOne || rec.BuyMode == kModePickThree) {
                if (!DrawPicks(PickableLines(n, plan, schoolKnacks), PickCount(rec), picks)) return false;
            } else if (rec.BuyMode != kModeBasics) {
                return false;
            }
            if (!plan.AddSkill(n, picks)) return false;
            Name(picks, p);
        }
        // Each of the four knacks takes one rank with the school's own "+".
        for (std::size_t i = 0; i < schoolKnacks.size(); ++i) {
            const int k = schoolKnacks[i];
            const int before = static_cast<int>(
                std::count(schoolKnacks.begin(), schoolKnacks.begin() + static_cast<std::ptrdiff_t>(i), k));
            if (plan.Rank(k) + before >= s.RankMax) return false;
        }
        return true;
    }

    // Draws a kind of purchase by the profile's weights, then a thing of that kind by its weight.
    // Only the kinds drawn are looked at, so a step costs what one kind's candidates cost. When
    // no kind with a weight has anything left, the last resorts of every kind are drawn from,
    // evenly.
    std::optional<Purchase> Choose() {
        std::array<bool, kPurchaseKindCount> collected{};
        while (true) {
            std::uint64_t total = 0;
            std::array<std::uint64_t, kPurchaseKindCount> weights{};
            for (int k = 0; k < kPurchaseKindCount; ++k) {
                if (kindWeight_[k] <= 0 || (collected[k] && lists_[k].empty())) continue;
                weights[k] = static_cast<std::uint64_t>(kindWeight_[k]);
                total += weights[k];
            }
            if (total == 0) break;
            int kind = 0;
            for (std::uint64_t r = random_.Below(total); r >= weights[kind]; r -= weights[kind++]) {
            }
            if (!collected[kind]) {
                Collect(static_cast<PurchaseKind>(kind));
                collected[kind] = true;
            }
            if (auto chosen = Draw(lists_[kind])) return chosen;
        }
        for (int k = 0; k < kPurchaseKindCount; ++k) {
            if (!collected[k]) Collect(static_cast<PurchaseKind>(k));
        }
        while (true) {
            std::vector<int> kinds;
            for (int k = 0; k < kPurchaseKindCount; ++k) {
                if (!lastResort_[k].empty()) kinds.push_back(k);
            }
            if (kinds.empty()) return std::nullopt;
            const int kind = kinds[static_cast<std::size_t>(random_.Below(kinds.size()))];
            if (auto chosen = Draw(lastResort_[kind])) return chosen;
        }
    }

    // One candidate of `list` by weight, its picks drawn; a school or skill whose picks cannot
    // keep every knack within the limit leaves the list, and nothing is returned this time.
    std::optional<Purchase> Draw(std::vector<Candidate>& list) {
        if (list.empty()) return std::nullopt;
        std::uint64_t sum = 0;
        for (const Candidate& c : list) sum += c.Weight;
        std::uint64_t pick = random_.Below(sum);
        std::size_t at = 0;
        while (pick >= list[at].Weight) pick -= list[at++].Weight;
        Purchase chosen = list[at].What;
        bool fits = true;
        if (chosen.Kind == StepKind::BuySkill || chosen.Kind == StepKind::BuySchool) {
            fits = ChoosePicks(chosen);
        } else if (chosen.Kind == StepKind::BuyAdvantage) {
            // An advantage that reprices what is held settles the difference, which the schools'
            // credits can turn into a charge: its option's price is then not all it costs.
            const std::optional<int> price = play_.Price(chosen);
            fits = price && *price <= play_.State().Points;
        }
        if (fits) return chosen;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        return std::nullopt;
    }

    const Profile& p_;
    Playground play_;
    RandomSource& random_;
    CandidateLists lists_;
    CandidateLists lastResort_;
    std::vector<std::uint64_t> refused_;

    std::array<int, kPurchaseKindCount> kindWeight_{};
    std::array<int, kTraitCount> traitWeight_{};
    std::array<int, kSkillCapacity> skillWeight_{};
    std::array<std::array<int, kSkillSlotCapacity>, kSkillCapacity> knackWeight_{};
    std::array<std::array<bool, kSkillSlotCapacity>, kSkillCapacity> pickName_{};
    std::array<std::array<int, kSkillSlotCapacity>, kSkillCapacity> pickWeight_{};
    std::array<int, kSchoolCapacity> schoolWeight_{};
    std::array<int, kAdvantageCapacity> advantageWeight_{};
    std::array<int, 3> bloodWeight_{};
    std::array<int, kArcanaCount> virtueWeight_{};
    std::array<int, kArcanaCount> hubrisWeight_{};
    std::array<int, kLanguageCapacity> learnWeight_{};
    int readWeight_ = 1;
};

std::string Pick(const std::vector<std::string>& list, RandomSource& random) {
    return list[static_cast<std::size_t>(random.Below(list.size()))];
}

constexpr std::array<const char*, 8> kNumerals = {"II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};

}  // namespace

std::string DrawName(const NameTable& table, RandomSource& random, const std::set<std::string>& usedNames) {
    // A few dozen draws find a new name while the batch is small beside the syllables' reach;
    // past that, the last one drawn takes a numeral, as families name their heirs.
    constexpr int kDraws = 48;
    std::string name;
    for (int draw = 0; draw < kDraws; ++draw) {
        name = Pick(table.Given, random) + Pick(table.GivenEnd, random) + " " + Pick(table.Family, random) +
               Pick(table.FamilyEnd, random);
        if (usedNames.count(name) == 0) return name;
    }
    for (const char* numeral : kNumerals) {
        const std::string numbered = name + " " + numeral;
        if (usedNames.count(numbered) == 0) return numbered;
    }
    for (int n = 10;; ++n) {
        const std::string numbered = name + " " + std::to_string(n);
        if (usedNames.count(numbered) == 0) return numbered;
    }
}

bool GenerateCharacter(const NpcRequest& request, const ProfileBook& book, const std::string& rulesPath,
                       std::set<std::string>& usedNames, NpcResult& result, NpcFailure& failure) {
    RandomSource random(request.Seed);
    if (book.Profiles.empty()) {
        failure = NpcFailure{"the profile file holds no profile"};
        return false;
    }
    const int nation = request.Nation && *request.Nation >= 0 && *request.Nation < kNationCount
                           ? *request.Nation
                           : static_cast<int>(random.Below(kNationCount));
    const Profile* profile = nullptr;
    if (request.ProfileName) {
        profile = book.Find(*request.ProfileName);
        if (profile == nullptr) {
            failure = NpcFailure{"no profile is named \"" + *request.ProfileName + "\""};
            return false;
        }
    } else {
        profile = &book.Profiles[static_cast<std::size_t>(random.Below(book.Profiles.size()))];
    }

    Session session;
    const RulesReport report = session.New(NewChoices{nation, request.IsPC, request.BudgetOption}, rulesPath);
    if (!report.Ok()) {
        failure = NpcFailure{report.MessageText()};
        return false;
    }
    Spender spender(*profile, session, random);
    const int takenBack = spender.Spend();

    const NameTable* names = book.NamesOf(session.State().NationTab[nation].Name.View());
    const std::string name = names != nullptr ? DrawName(*names, random, usedNames) : std::string(NationName(nation));
    if (session.SetText(TextField::Name, name) != TextRefusal::None) {
        failure = NpcFailure{"the name \"" + name + "\" cannot be kept in a save file"};
        return false;
    }
    usedNames.insert(name);

    result.Made = session.Current();
    result.Nation = nation;
    result.ProfileName = profile->Name;
    result.Seed = request.Seed;
    result.Budget = StartingBudget(NewChoices{std::nullopt, request.IsPC, request.BudgetOption});
    result.TakenBack = takenBack;
    return true;
}

namespace {

// The trimmed names of one table in a small hash table, so that each name of the profiles is a
// probe or two rather than a pass over the table trimming both sides of every comparison (a knack
// list set against 300 knacks did that thousands of times).
class NameSet {
public:
    explicit NameSet(std::size_t capacity) {
        std::size_t slots = 16;
        while (slots < 2 * capacity) slots *= 2;
        slots_.resize(slots);
    }
    // `name` is a whole fixed-width field, mostly padding: its blanks are dropped from the end
    // eight at a time.
    void Add(std::string_view name) {
        static constexpr char kEightBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        std::size_t size = name.size();
        while (size >= 8 && std::memcmp(name.data() + size - 8, kEightBlanks, 8) == 0) size -= 8;
        name = TrimBlanks(name.substr(0, size));
        std::size_t at = Home(name);
        while (slots_[at].data() != nullptr) {
            if (slots_[at] == name) return;
            at = (at + 1) & (slots_.size() - 1);
        }
        slots_[at] = name.data() == nullptr ? std::string_view("", 0) : name;
    }
    // As FixedText::Matches: equal once both are trimmed.
    bool Holds(std::string_view name) const {
        name = TrimBlanks(name);
        for (std::size_t at = Home(name); slots_[at].data() != nullptr; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == name) return true;
        }
        return false;
    }

private:
    std::size_t Home(std::string_view name) const {
        std::uint32_t h = 2166136261u;
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h & (slots_.size() - 1);
    }

    // An empty slot has no data; a name always has some (an empty one points at a literal).
    std::vector<std::string_view> slots_;
};

}  // namespace

std::vector<ProfileError> UnknownProfileNames(const ProfileBook& book, const CharacterState& s,
                                              const std::string& path) {
    std::vector<ProfileError> unknown;
    auto check = [&](const WeightList& list, const char* what, auto&& known) {
        for (const WeightList::Entry& entry : list.Entries) {
            if (!known(entry.Name)) {
                unknown.push_back(
                    ProfileError{path, entry.Line, std::string("no ") + what + " is named \"" + entry.Name + "\""});
            }
        }
    };
    NameSet kinds(kSkillCapacity);
    NameSet skills(kSkillCapacity);
    NameSet knacks(kKnackCapacity);
    NameSet schools(kSchoolCapacity);
    NameSet advantages(kAdvantageCapacity);
    NameSet arcana(2 * kArcanaCount);
    for (int i = 0; detail::ValidSkill(s, i); ++i) {
        kinds.Add(s.SkillTab[i].Kind.View());
        skills.Add(s.SkillTab[i].Name.View());
    }
    for (int k = 0; detail::ValidKnack(s, k); ++k) knacks.Add(s.KnackTab[k].Name.View());
    for (int c = 0; detail::ValidSchool(s, c); ++c) schools.Add(s.SchoolTab[c].Name.View());
    for (int a = 0; detail::ValidAdvantage(s, a); ++a) advantages.Add(s.AdvantageTab[a].Name.View());
    for (int r = 0; r < kArcanaCount; ++r) {
        arcana.Add(s.VertusTab[r].View());
        arcana.Add(s.TraversTab[r].View());
    }

    for (const Profile& p : book.Profiles) {
        check(p.Kinds, "skill kind", [&](const std::string& name) { return kinds.Holds(name); });
        check(p.Skills, "skill", [&](const std::string& name) { return skills.Holds(name); });
        check(p.Knacks, "knack", [&](const std::string& name) { return knacks.Holds(name); });
        check(p.Schools, "school",
              [&](const std::string& name) { return name == "own" || name == "other" || schools.Holds(name); });
        check(p.Advantages, "advantage", [&](const std::string& name) { return advantages.Holds(name); });
        check(p.Arcane, "arcane",
              [&](const std::string& name) { return name == "virtue" || name == "hubris" || arcana.Holds(name); });
        check(p.Languages, "language", [&](const std::string& name) {
            if (name == "learn" || name == "read") return true;
            for (int i = kFirstLanguage; i <= kLastLanguage; ++i) {
                if (s.LanguageTab[i].Name == name) return true;
            }
            return false;
        });
    }
    return unknown;
}

}  // namespace corsavia
