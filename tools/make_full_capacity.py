#!/usr/bin/env python3
"""Writes the full-capacity rules data file used by the benchmarks.

The file fills every table of the rules data to the last record: 51 skills of 51 knack slots
each, exactly 301 distinct knacks and 13 swordsman schools. It is laid out so that a character can
hold everything it lists at once without a knack passing the non-player rank limit of 5:

* basic knacks (153) each sit in the basic lists of three neighbouring skills, whose buy modes
  are 0, 1 and 2, so buying all three adds at most 1 + 2 + 1 = 4 free ranks;
* advanced knacks (148) are shared widely (each of the 2142 advanced slots points into them),
  since purchases never give advanced knacks free ranks;
* each school uses two skills of buy modes 1 and 2 (the purchase with the knack picker, the
  heaviest one) and four advanced knacks of its own.

Usage: tools/make_full_capacity.py [--check] [OUTPUT]   (default tests/fixtures/full-capacity.ini)
The output is Windows-1252 text with CRLF line ends, like the shipped rules data file. With
--check nothing is written: the exit status says whether OUTPUT is what the script would write.
"""

import os
import sys

SKILLS = 51
SLOTS = 51
KNACKS = 301
SCHOOLS = 13
BASIC_PER_SKILL = 9
ADVANCED_PER_SKILL = SLOTS - BASIC_PER_SKILL
BASIC_KNACKS = SKILLS * BASIC_PER_SKILL // 3  # each basic knack in three skills: 153
ADVANCED_KNACKS = KNACKS - BASIC_KNACKS  # 148
ADVANCED_STEP = 29  # start of each skill's advanced window; below ADVANCED_PER_SKILL, so no gaps

NATIONS = ["Brennach", "Solmera", "Dravenn", "Orvanne", "Norrvik", "Lissara", "Zhevria"]
# Kinds: "C" (priced by University and Solmeran Education), "M" (Academy), "S" (priced by nothing).
KINDS = ["C", "M", "C", "S", "M", "C"]

# Invented words; combined two by two they give more distinct names than the tables hold. A few
# carry accented letters so the file exercises the code page.
FIRST = ["Amber", "Brisk", "Cinder", "Dusk", "Ember", "Fallow", "Gilded", "Hollow", "Iron",
         "Juniper", "Kestrel", "Lantern", "Marsh", "Nettle", "Oaken", "Pewter", "Quill", "Russet",
         "Saltmarsh", "Thistle", "Umber", "Vesper", "Wicker", "Yarrow", "Zephyr", "Bérénice",
         "Château", "Forêt"]
SECOND = ["Feint", "Parry", "Stride", "Guard", "Cut", "Ledger", "Sermon", "Knot", "Signal",
          "Bargain", "Riposte", "Vigil", "Waltz", "Cipher", "Tally", "Snare", "Hymn", "Tether",
          "Gambit", "Lunge", "Ballad", "Étude"]
SKILL_WORDS = ["Lore", "Craft", "Drill", "Arts", "Trade", "Ways"]


def knack_names():
    names = []
    for second in SECOND:
        for first in FIRST:
            names.append(f"{first} {second}")
    assert len(names) >= KNACKS
    return names[:KNACKS]


def skill_names():
    names = []
    for word in SKILL_WORDS:
        for first in FIRST:
            names.append(f"{first} {word}")
    names = names[:SKILLS]
    assert all(len(n) <= 20 for n in names), [n for n in names if len(n) > 20]
    return names


def build_lines():
    knacks = knack_names()
    assert all(len(n) <= 31 for n in knacks)
    basic = knacks[:BASIC_KNACKS]
    advanced = knacks[BASIC_KNACKS:]
    skills = skill_names()

    lines = ["[VERSION]", "Full capacity 1.0",
             "; Every table of the rules data filled to its last record: 51 skills of",
             "; 51 knack slots and 301 knacks and 13 swordsman schools. Made by",
             "; tools/make_full_capacity.py: edit the script and not this file.", ""]
    used = set()
    for i, name in enumerate(skills):
        lines += ["[SKILL]", name, KINDS[i % len(KINDS)], str(i % 3)]
        for t in range(BASIC_PER_SKILL):
            knack = basic[(3 * i + t) % BASIC_KNACKS]
            used.add(knack)
            lines.append(knack)
        lines.append("[AKNACK]")
        start = (ADVANCED_STEP * i) % ADVANCED_KNACKS
        for t in range(ADVANCED_PER_SKILL):
            knack = advanced[(start + t) % ADVANCED_KNACKS]
            used.add(knack)
            lines.append(knack)
        lines.append("")  # a skill record always ends with an empty item
    # Every knack is named by some skill, so the schools add none and the count stays 301.
    assert used == set(knacks), sorted(set(knacks) - used)[:5]

    for s in range(SCHOOLS):
        name = f"{FIRST[s]} Hall of the {SECOND[s]}"
        assert len(name) <= 30, name
        first_skill = (3 * s + 1) % SKILLS  # buy mode 1
        second_skill = (3 * s + 2) % SKILLS  # buy mode 2
        lines += ["[SSCHOOL]", name, NATIONS[s % len(NATIONS)], skills[first_skill],
                  skills[second_skill]]
        lines += [advanced[4 * s + t] for t in range(4)]
        lines.append("")
    return lines


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "tests", "fixtures", "full-capacity.ini")
    args = argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    out = args[0] if args else default
    data = "\r\n".join(build_lines()).encode("cp1252") + b"\r\n"
    if check:
        try:
            with open(out, "rb") as f:
                current = f.read()
        except OSError as e:
            print(f"make_full_capacity: {e}", file=sys.stderr)
            return 1
        if current != data:
            print(f"make_full_capacity: {out} is not what the script writes; run tools/make_full_capacity.py",
                  file=sys.stderr)
            return 1
        return 0
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
