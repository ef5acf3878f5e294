/*
 * Charges and refunds points as languages, and reading and writing in them, are ticked and
 * unticked. A click that matches the stored flag changes nothing; otherwise the flag and the
 * points move together. Reading and writing can be taken only in a known language and go when it
 * is dropped.
 */
#include "rules/points_guard.h"
#include "rules/rules.h"
#include "rules/table_access.h"

namespace corsavia {

namespace {

// Checks the flag first, so both callers can use it without refunding twice.
void GiveUpReadWrite(CharacterState& state, LanguageRec& lang) {
    if (!IsSet(lang.ReadWrite)) return;
    lang.ReadWrite = kFalse;
    MovePoints(state, kReadWriteCost);
}

}  // namespace

void ClickLanguage(CharacterState& state, int entry, bool ticked, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!detail::ValidLanguage(entry)) return;
    LanguageRec& lang = state.LanguageTab[entry];
    // The native language costs nothing and cannot be given up: its box ticks itself again.
    if (lang.Cost < 1) return;
    if (ticked) {
        if (IsSet(lang.Known)) return;
        lang.Known = kTrue;
        MovePoints(state, -lang.Cost);
    } else {
        if (!IsSet(lang.Known)) return;
        lang.Known = kFalse;
        // The refund is at the price in force now: if Linguist cut a known language from 3 to 2,
        // it gave 1 back then, so 2 here completes it.
        MovePoints(state, lang.Cost);
        // Reading and writing count only for a spoken language; its point must not be lost.
        GiveUpReadWrite(state, lang);
    }
}

void ClickReadWrite(CharacterState& state, int entry, bool ticked, Host& host) {
    detail::PointsGuard guard(state, host);
    if (!detail::ValidLanguage(entry)) return;
    LanguageRec& lang = state.LanguageTab[entry];
    if (!IsSet(lang.Known)) return;
    if (ticked) {
        if (IsSet(lang.ReadWrite)) return;
        lang.ReadWrite = kTrue;
        MovePoints(state, -kReadWriteCost);
    } else {
        GiveUpReadWrite(state, lang);
    }
}

bool LanguageBoxTicked(const CharacterState& state, int entry) {
    return detail::ValidLanguage(entry) && IsSet(state.LanguageTab[entry].Known);
}

// Reads as unticked while the language is not known, whatever ReadWrite holds.
bool ReadWriteBoxTicked(const CharacterState& state, int entry) {
    return LanguageBoxTicked(state, entry) && IsSet(state.LanguageTab[entry].ReadWrite);
}

}  // namespace corsavia

namespace corsavia {

bool CanTickLanguage(const CharacterState& state, int entry, bool ticked) {
    // The range check matters when ticking: an invalid entry reads as unticked, which differs from
    // true and would otherwise be allowed.
    return detail::ValidLanguage(entry) && LanguageBoxTicked(state, entry) != ticked;
}

bool CanTickReadWrite(const CharacterState& state, int entry, bool ticked) {
    return detail::ValidLanguage(entry) && ReadWriteBoxTicked(state, entry) != ticked;
}

}  // namespace corsavia
