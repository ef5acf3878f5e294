// The profile file reader on arbitrary bytes. A refused file must leave the book as it was and
// say on which line; an accepted one must hold what the generator counts on, and a character
// made with it on the shipped rules must be legal and savable whatever the weights and syllables.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "files/save_file.h"
#include "fuzz_check.h"
#include "generate/generator.h"
#include "model/catalogues.h"

namespace {

using namespace corsavia;

bool WeightsFit(const WeightList& list) {
    if (list.Default < kNever || list.Default > kMaxWeight) return false;
    for (const WeightList::Entry& e : list.Entries) {
        if (e.Weight < kNever || e.Weight > kMaxWeight || e.Name.empty()) return false;
    }
    return true;
}

bool SyllablesFit(const std::vector<std::string>& list) {
    if (list.empty()) return false;
    for (const std::string& s : list) {
        if (s.empty() || s.size() > kMaxSyllableLength || s.find('"') != std::string::npos) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileBook book;
    book.Profiles.push_back(Profile{});
    book.Profiles.back().Name = "before";
    const ProfileBook before = book;
    ProfileError error;
    if (!ReadProfileText(bytes, "fuzz.ini", book, error)) {
        FUZZ_CHECK(book == before, "a refused profile file changed the book");
        FUZZ_CHECK(!error.What.empty() && error.Path == "fuzz.ini", "a refusal without its reason");
        FUZZ_CHECK(error.Line >= 0 && static_cast<std::size_t>(error.Line) <= size + 1, "a refusal on no line");
        return 0;
    }
    FUZZ_CHECK(!book.Profiles.empty(), "a book without a profile");
    for (const Profile& p : book.Profiles) {
        FUZZ_CHECK(!p.Name.empty() && p.Name.size() <= kMaxProfileNameLength && p.Name != "any", "profile name");
        for (const WeightList* list : {&p.Spend, &p.Traits, &p.Kinds, &p.Skills, &p.Knacks, &p.Schools, &p.Advantages,
                                       &p.Sorcery, &p.Arcane, &p.Languages}) {
            FUZZ_CHECK(WeightsFit(*list), "a weight out of range");
        }
    }
    for (int n = 0; n < kNationCount; ++n) {
        const NameTable* names = book.NamesOf(NationName(n));
        FUZZ_CHECK(names != nullptr, "a nation without names");
        FUZZ_CHECK(SyllablesFit(names->Given) && SyllablesFit(names->GivenEnd) && SyllablesFit(names->Family) &&
                       SyllablesFit(names->FamilyEnd),
                   "a syllable list the names cannot be drawn from");
    }

    // One character of the largest budget, its nation and profile drawn from the input's size.
    std::set<std::string> used;
    NpcResult made;
    NpcFailure failure;
    const NpcRequest request{std::nullopt, false, 3, std::nullopt, size};
    FUZZ_CHECK(GenerateCharacter(request, book, CORSAVIA_SHIPPED_RULES, used, made, failure), "no character made");
    FUZZ_CHECK(made.Made.State.Points >= 0, "a character below 0 points");
    FUZZ_CHECK(made.TakenBack == 0, "a purchase refused or warned about");
    std::string saved;
    FileError saveError;
    FUZZ_CHECK(WriteSaveBytes(made.Made, saved, saveError), "a character that cannot be saved");
    return 0;
}
