#pragma once
// Where two characters differ, member by member and named as in the code
// ("SkillTab[3].KnackRank[7]: 2 / 1"), for failure messages: the states are too large to print.
// Same() is the assertion for a test that expects two characters (or two of their tables) equal:
// EXPECT_TRUE(Same(before, state)) names the members that differ where EXPECT_EQ would print
// 45 kB of bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/character.h"
#include "model/character_members.h"
#include "model/character_state.h"

namespace corsavia::testing {

inline std::string Printable(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Walks two values of one type member by member (model/character_members.h) and notes every
// number or text that differs, under its path.
class Differ {
public:
    static constexpr std::size_t kShown = 12;

    template <typename T>
    void Field(const std::string& name, const T& a, const T& b) {
        if (a == b) return;
        if constexpr (std::is_same_v<T, std::int16_t>) {
            Note(name, std::to_string(a), std::to_string(b));
        } else if constexpr (std::is_same_v<T, std::string>) {
            Note(name, Printable(a), Printable(b));
        } else if constexpr (requires { a.View(); }) {
            Note(name, Printable(a.View()), Printable(b.View()));
        } else if constexpr (kIsTable<T>) {
            for (std::size_t i = 0; i < a.size(); ++i) Field(name + "[" + std::to_string(i) + "]", a[i], b[i]);
        } else {
            VisitMembers([&](const char* member, const auto& x, const auto& y) { Field(Join(name, member), x, y); }, a,
                         b);
        }
    }

    void State(const CharacterState& a, const CharacterState& b) { Field("", a, b); }
    void Whole(const Character& a, const Character& b) {
        // The texts first: a changed name reads better at the top than under State.
        Field("Name", a.Name, b.Name);
        Field("Player", a.Player, b.Player);
        Field("Arcane", a.Arcane, b.Arcane);
        State(a.State, b.State);
    }

    std::string Text(std::string_view first, std::string_view second) const {
        if (count_ == 0) return "no member differs (padding bytes only?)";
        std::string out =
            std::to_string(count_) + " field(s) differ (" + std::string(first) + " / " + std::string(second) + "):";
        for (const std::string& line : lines_) out += "\n  " + line;
        if (count_ > lines_.size()) out += "\n  ...";
        return out;
    }

private:
    static std::string Join(const std::string& path, const char* member) {
        return path.empty() ? std::string(member) : path + "." + member;
    }
    void Note(const std::string& name, const std::string& a, const std::string& b) {
        ++count_;
        if (lines_.size() < kShown) lines_.push_back(name + ": " + a + " / " + b);
    }

    std::size_t count_ = 0;
    std::vector<std::string> lines_;
};

inline std::string Differences(const CharacterState& a, const CharacterState& b, std::string_view first = "expected",
                               std::string_view second = "actual") {
    Differ differ;
    differ.State(a, b);
    return differ.Text(first, second);
}

inline std::string Differences(const Character& a, const Character& b, std::string_view first = "expected",
                               std::string_view second = "actual") {
    Differ differ;
    differ.Whole(a, b);
    return differ.Text(first, second);
}

// Two values of a character's types (a state, a character, a table of records) equal, or the
// members that differ.
template <typename T>
::testing::AssertionResult Same(const T& expected, const T& actual, std::string_view first = "expected",
                                std::string_view second = "actual") {
    if (expected == actual) return ::testing::AssertionSuccess();
    Differ differ;
    if constexpr (std::is_same_v<T, Character>) {
        differ.Whole(expected, actual);
    } else {
        differ.Field("", expected, actual);
    }
    return ::testing::AssertionFailure() << differ.Text(first, second);
}

}  // namespace corsavia::testing
