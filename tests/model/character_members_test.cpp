#include "model/character_members.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/state_differences.h"

namespace corsavia {
namespace {

// The bytes of `object` that the members listed for T lie in, checking on the way that each
// lies inside the object and behind the one listed before it (member order, no overlap).
template <class T>
std::vector<bool> ListedBytes(const T& object) {
    std::vector<bool> listed(sizeof(T), false);
    std::size_t end = 0;
    const auto* base = reinterpret_cast<const unsigned char*>(&object);
    VisitMembers(
        [&](const char* name, const auto& member) {
            const auto* at = reinterpret_cast<const unsigned char*>(&member);
            const std::size_t offset = static_cast<std::size_t>(at - base);
            ASSERT_GE(offset, end) << name << " is listed out of member order";
            ASSERT_LE(offset + sizeof(member), sizeof(T)) << name;
            for (std::size_t i = offset; i < offset + sizeof(member); ++i) listed[i] = true;
            end = offset + sizeof(member);
        },
        object);
    return listed;
}

// Every byte no listed member covers should be padding, whose change leaves the value equal;
// the bytes that are not: those of a member declared and not listed (one small enough to hide
// in the padding the layout checks allow).
template <class T>
std::vector<std::size_t> UnlistedBytes() {
    T object{};
    const std::vector<bool> listed = ListedBytes(object);
    std::vector<std::size_t> unlisted;
    T changed = object;
    auto* bytes = reinterpret_cast<unsigned char*>(&changed);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        if (listed[i]) continue;
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ 0xA5);
        if (!(changed == object)) unlisted.push_back(i);
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ 0xA5);
    }
    return unlisted;
}

TEST(CharacterMembers, EveryMemberOfEveryRecordIsListedInOrder) {
    const std::vector<std::size_t> none;
    EXPECT_EQ(UnlistedBytes<NationRec>(), none) << "NationRec";
    EXPECT_EQ(UnlistedBytes<LanguageRec>(), none) << "LanguageRec";
    EXPECT_EQ(UnlistedBytes<SkillRec>(), none) << "SkillRec";
    EXPECT_EQ(UnlistedBytes<KnackRec>(), none) << "KnackRec";
    EXPECT_EQ(UnlistedBytes<SchoolRec>(), none) << "SchoolRec";
    EXPECT_EQ(UnlistedBytes<AdvantageOpt>(), none) << "AdvantageOpt";
    EXPECT_EQ(UnlistedBytes<AdvantageRec>(), none) << "AdvantageRec";
    EXPECT_EQ(UnlistedBytes<CharacterState>(), none) << "CharacterState";
    EXPECT_EQ(UnlistedBytes<Character>(), none) << "Character";
}

// A record with a member left out of its list where the layout check cannot see it: in the
// padding behind the listed ones, as a one-byte field added after a record's last could be.
struct Hidden {
    std::int16_t Listed = 0;
    char Kind = 0;
    char Forgotten = 0;
    bool operator==(const Hidden&) const = default;
};

}  // namespace

template <>
struct Members<Hidden> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Listed", &Hidden::Listed);
        f("Kind", &Hidden::Kind);
    }
};

namespace {

TEST(CharacterMembers, AMemberLeftOutOfTheListIsFound) {
    static_assert(members_detail::ListedSize<Hidden>() == sizeof(Hidden), "the layout check alone misses it");
    EXPECT_EQ(UnlistedBytes<Hidden>(), std::vector<std::size_t>{offsetof(Hidden, Forgotten)});
}

// The tests' comparison walks the same list and names each member that differs by its path.
TEST(CharacterMembers, DifferencesNameTheMembersThatDiffer) {
    Character a;
    Character b = a;
    b.State.SkillTab[3].KnackRank[7] = 2;
    b.State.LanguageTab[4].Name = "Old\tTongue";
    b.State.KnackTab[300].Kind.Set("A");
    b.Player = "Me";
    EXPECT_EQ(testing::Differences(a, b),
              "4 field(s) differ (expected / actual):\n"
              "  Player: \"\" / \"Me\"\n"
              "  SkillTab[3].KnackRank[7]: 0 / 2\n"
              "  KnackTab[300].Kind: \"\\x00\" / \"A\"\n"
              "  LanguageTab[4].Name: \"\" / \"Old\\x09Tongue\"");
    EXPECT_TRUE(testing::Same(a, a));
    const ::testing::AssertionResult differs = testing::Same(a.State, b.State, "before", "after");
    EXPECT_FALSE(differs);
    EXPECT_EQ(std::string(differs.message()),
              "3 field(s) differ (before / after):\n"
              "  SkillTab[3].KnackRank[7]: 0 / 2\n"
              "  KnackTab[300].Kind: \"\\x00\" / \"A\"\n"
              "  LanguageTab[4].Name: \"\" / \"Old\\x09Tongue\"");
}

}  // namespace
}  // namespace corsavia
