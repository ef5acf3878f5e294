#pragma once
// Every member of the character and of its records, in member order, each with its name: the one
// list that the undo history and the tests that compare characters walk, so that a member added
// to a record is added once, here. Members<T>::Each hands over pointers to members, which need no
// object (the history counts its parts from them at compile time); VisitMembers applies them to
// one record or to several of one type side by side (two characters compared member by member).
//
// The layout checks at the end fail the build when a record holds more bytes than the members
// listed here account for; tests/model/character_members_test.cpp catches what hides in padding.

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "model/character.h"
#include "model/character_state.h"

namespace corsavia {

// Members<T>::Each(f) calls f(name, &T::Member) for every member of T, in declaration order.
template <class T>
struct Members;

template <>
struct Members<NationRec> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Name", &NationRec::Name);
        f("FavTrait", &NationRec::FavTrait);
        f("MagieAllowed", &NationRec::MagieAllowed);
    }
};

template <>
struct Members<LanguageRec> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Name", &LanguageRec::Name);
        f("Cost", &LanguageRec::Cost);
        f("Known", &LanguageRec::Known);
        f("ReadWrite", &LanguageRec::ReadWrite);
        f("LinguistCut", &LanguageRec::LinguistCut);
    }
};

template <>
struct Members<SkillRec> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Name", &SkillRec::Name);
        f("KnackIdx", &SkillRec::KnackIdx);
        f("KnackRank", &SkillRec::KnackRank);
        f("KnackUpper", &SkillRec::KnackUpper);
        f("Kind", &SkillRec::Kind);
        f("BuyMode", &SkillRec::BuyMode);
        f("Pick", &SkillRec::Pick);
        f("Cost", &SkillRec::Cost);
        f("Bought", &SkillRec::Bought);
    }
};

template <>
struct Members<KnackRec> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Name", &KnackRec::Name);
        f("Kind", &KnackRec::Kind);
        f("Rank", &KnackRec::Rank);
        f("RankCost", &KnackRec::RankCost);
    }
};

template <>
struct Members<SchoolRec> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Name", &SchoolRec::Name);
        f("Nation", &SchoolRec::Nation);
        f("Bought", &SchoolRec::Bought);
        f("KnackIdx", &SchoolRec::KnackIdx);
        f("KnackRank", &SchoolRec::KnackRank);
        f("SkillIdx", &SchoolRec::SkillIdx);
    }
};

template <>
struct Members<AdvantageOpt> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Text", &AdvantageOpt::Text);
        f("Cost", &AdvantageOpt::Cost);
        f("Bought", &AdvantageOpt::Bought);
    }
};

template <>
struct Members<AdvantageRec> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("Name", &AdvantageRec::Name);
        f("OptUpper", &AdvantageRec::OptUpper);
        f("Opt", &AdvantageRec::Opt);
    }
};

template <>
struct Members<CharacterState> {
    template <class F>
    static constexpr void Each(F&& f) {
        using S = CharacterState;
        f("NationTab", &S::NationTab);
        f("NationUpper", &S::NationUpper);
        f("SkillTab", &S::SkillTab);
        f("SkillUpper", &S::SkillUpper);
        f("KnackTab", &S::KnackTab);
        f("KnackCount", &S::KnackCount);
        f("SchoolTab", &S::SchoolTab);
        f("SchoolUpper", &S::SchoolUpper);
        f("AdvantageTab", &S::AdvantageTab);
        f("AdvantageUpper", &S::AdvantageUpper);
        f("LanguageTab", &S::LanguageTab);
        f("VertusTab", &S::VertusTab);
        f("TraversTab", &S::TraversTab);
        f("CaracValue", &S::CaracValue);
        f("CaracMax", &S::CaracMax);
        f("CaracMin", &S::CaracMin);
        f("Points", &S::Points);
        f("NationIndex", &S::NationIndex);
        f("IsPC", &S::IsPC);
        f("RankMax", &S::RankMax);

        f("MagieBlood", &S::MagieBlood);
        f("ArcaneChosen", &S::ArcaneChosen);
        f("ArcaneIndex", &S::ArcaneIndex);
        f("ArcanePoints", &S::ArcanePoints);
    }
};

template <>
struct Members<Character> {
    template <class F>
    static constexpr void Each(F&& f) {
        f("State", &Character::State);
        f("Name", &Character::Name);
        f("Player", &Character::Player);
        f("Arcane", &Character::Arcane);
    }
};

// The type of the member a pointer to member points at.
template <class P>
struct MemberTypeOf;
template <class C, class M>
struct MemberTypeOf<M C::*> {
    using type = M;
};
template <class P>
using MemberType = typename MemberTypeOf<P>::type;

// A table (std::array) rather than a number, a text or a record.
template <class T>
inline constexpr bool kIsTable = false;
template <class T, std::size_t N>
inline constexpr bool kIsTable<std::array<T, N>> = true;

// Calls v(name, record.M, others.M...) for every member M of the records given, all of one type
// (const or not), in member order.
template <class V, class R, class... Rs>
constexpr void VisitMembers(V&& v, R& record, Rs&... others) {
    Members<std::remove_const_t<R>>::Each(
        [&](const char* name, auto member) { v(name, record.*member, others.*member...); });
}

namespace members_detail {

// The size a record would have if it held exactly the members listed, laid out in order as the
// compiler lays out a plain struct.
template <class T>
constexpr std::size_t ListedSize() {
    std::size_t end = 0;
    std::size_t align = 1;
    Members<T>::Each([&](const char*, auto member) {
        using M = MemberType<decltype(member)>;
        end = (end + alignof(M) - 1) / alignof(M) * alignof(M) + sizeof(M);
        if (alignof(M) > align) align = alignof(M);
    });
    return (end + align - 1) / align * align;
}

}  // namespace members_detail

static_assert(members_detail::ListedSize<NationRec>() == sizeof(NationRec), "a member of NationRec is not listed");
static_assert(members_detail::ListedSize<LanguageRec>() == sizeof(LanguageRec),
              "a member of LanguageRec is not listed");
static_assert(members_detail::ListedSize<SkillRec>() == sizeof(SkillRec), "a member of SkillRec is not listed");
static_assert(members_detail::ListedSize<KnackRec>() == sizeof(KnackRec), "a member of KnackRec is not listed");
static_assert(members_detail::ListedSize<SchoolRec>() == sizeof(SchoolRec), "a member of SchoolRec is not listed");
static_assert(members_detail::ListedSize<AdvantageOpt>() == sizeof(AdvantageOpt),
              "a member of AdvantageOpt is not listed");
static_assert(members_detail::ListedSize<AdvantageRec>() == sizeof(AdvantageRec),
              "a member of AdvantageRec is not listed");
static_assert(members_detail::ListedSize<CharacterState>() == sizeof(CharacterState),
              "a member of CharacterState is not listed");
static_assert(members_detail::ListedSize<Character>() == sizeof(Character), "a member of Character is not listed");

}  // namespace corsavia
