// Several characters in one PDF, read back with poppler: the party's page sums up each one, each
// sheet starts on a page of its own with its own numbering, stat blocks hold exactly the knacks
// held and are never cut by a column or a page, a skill cut by a page break repeats its heading,
// and the full sheet's options (knacks at rank 0 left out, a non-player character's player, the
// boxes for the table) show.

#include <QTemporaryDir>
#include <QTest>

#include "files/save_file.h"
#include "files/sheet_content.h"
#include "print/pdf_reading.h"
#include "print/sheet_print.h"
#include "rules/knack_picker.h"
#include "rules/rules.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// Both paths are built by joining string literals at compile time, so each macro has to expand to
// a quoted literal; a variable in its place would not compile.
const QString kFixtures = QStringLiteral(CORSAVIA_FIXTURES_DIR);
const std::string kRules = CORSAVIA_DATA_DIR "/corsavia.ini";

// Stands in for the person at the screen: messages are dropped and each request to pick knacks is
// answered from the top of the list, so a purchase gives the same sheet on each run.
class FirstKnacksHost final : public Host {
public:
    void ShowMessage(const std::string&) override {}
    void PickKnacks(KnackPicker& picker) override {
        // Each line is picked at most once. The bound on the line count ends the loop even when
        // the picker runs out of lines before it reports Done, and the size is read anew on each
        // pass in case a pick changes the list.
        for (int i = 0; !picker.Done() && i < static_cast<int>(picker.Lines().size()); ++i) picker.Pick(i);
    }
};

// Loads the saved fixture character whose values the tests below write out by hand, so a change to
// that save means changing those expected lines too.
SheetContent Ines() {
    Character character;
    FileError error;
    // qFatal ends the program at once, so a fixture that cannot be read is not mistaken for a
    // printing failure further on.
    if (!LoadCharacter(character, (kFixtures + "/small_character.sav").toStdString(), error)) qFatal("fixture");
    return DescribeSheet(character.State, character.Texts({}), std::nullopt);
}

// A fresh character of the shipped rules with the skills named bought.
SheetContent Fresh(const NewChoices& choices, const std::string& name, const std::string& player,
                   const std::vector<std::string>& skills = {}) {
    // The rules have to be loaded first: the skill search below walks the table that NewCharacter
    // fills.
    CharacterState state;
    if (!NewCharacter(state, choices, kRules).Ok()) qFatal("rules");
    FirstKnacksHost host;
    for (const std::string& skill : skills) {
        int found = -1;
        // SkillUpper is the last valid index, not a count, hence the <=. Names are compared
        // trimmed because the table's text may be padded with blanks. If two skills shared a name,
        // the later one would be taken.
        for (int s = 0; s <= state.SkillUpper; ++s) {
            if (state.SkillTab[s].Name.Trimmed() == skill) found = s;
        }
        // Stops here because -1 would otherwise go to BuySkill as a table index.
        if (found < 0) qFatal("no skill %s", skill.c_str());
        BuySkill(state, found, host);
    }
    return DescribeSheet(state, SheetTexts{name, player, "", ""}, std::nullopt);
}

// Every skill, school and advantage of the full-capacity rules: many pages.
SheetContent Everything(const std::string& name) {
    // The tests that need a long sheet check for themselves that it is long, for instance by
    // asking for more than three pages or for at least one continued heading.
    CharacterState state;
    if (!NewCharacter(state, NewChoices{3, false, 3}, (kFixtures + "/full-capacity.ini").toStdString()).Ok())
        qFatal("rules");
    FirstKnacksHost host;
    for (int s = 0; s <= state.SkillUpper; ++s) BuySkill(state, s, host);
    for (int c = 0; c <= state.SchoolUpper; ++c) BuySchool(state, c, host);
    for (int a = 0; a <= state.AdvantageUpper; ++a) {
        // OptUpper is a last index as well: 0 means one purchase with option 0, and -1 would mean
        // none.
        for (int o = 0; o <= state.AdvantageTab[a].OptUpper; ++o) BuyAdvantage(state, a, o, host);
    }
    return DescribeSheet(state, SheetTexts{name, "", "", ""}, 400);
}

QString Str(const std::string& utf8) { return QString::fromStdString(utf8); }

// Prints the sheets without portraits and returns the path even when writing fails. The warning
// then gives the reason, and the test fails at its next check, since PageCount returns -1 for a
// file that pdfinfo cannot open. The directory must outlive all reading of the file, and two PDFs
// compared within one test need different names.
QString Pdf(const QTemporaryDir& dir, const QString& name, const std::vector<SheetContent>& sheets,
            const PrintOptions& options = {}) {
    std::vector<PrintedSheet> printed;
    for (const SheetContent& s : sheets) printed.push_back(PrintedSheet{s, QImage()});
    const QString path = dir.filePath(name);
    QString reason;
    if (!WriteSheetsPdf(printed, options, path, reason)) qWarning() << reason;
    return path;
}

// The text in reading order (a column after the other), every run of blanks one blank.
QString ReadingText(const QString& pdf) { return Run("pdftotext", {pdf, "-"}).simplified(); }

// Single blanks suffice here because PageLines squeezes each line before it is compared. The name
// goes in first, so it must not itself hold a mark such as %2, which the next arg would replace.
QString Footer(const QString& name, int page, int pages) {
    return QStringLiteral("%1 · Corsavia character sheet page %2 of %3").arg(name).arg(page).arg(pages);
}

}  // namespace

// Qt Test runs each private slot as one test. They share no members and each makes its own
// temporary directory, so they can run alone or in any order.
class PartyPdfTest : public QObject {
    Q_OBJECT

private slots:
    void partyPageSumsUpEveryCharacter() {
        QTemporaryDir dir;
        const SheetContent mira = Fresh(NewChoices{0, false, 2}, "Mira Holt", "Tom", {"Heraldry"});
        const SheetContent bastien = Fresh(NewChoices{5, true, 1}, "Bastien", "Lou");
        const QString pdf = Pdf(dir, "party.pdf", {Ines(), mira, bastien});
        QCOMPARE(PageCount(pdf), 4);  // the party, then one page each

        const QStringList page = PageLines(pdf, 1, 1);
        QVERIFY2(page.contains("Name Player Nation Type Bra Fin Wit Res Pan Spent Left School Arcane Languages"),
                 qPrintable(page.join('\n')));
        // Lines stay separated by line ends, so an expected row matches only if all its cells
        // stand on one printed line.
        const QString rows = page.join('\n');
        // Written out for the fixture; the two fresh ones from what their sheets say.
        QVERIFY2(rows.contains("Ines Varga Ana Norrvik PC 2 1 3 1 2 112 12 Tollbridge Courageous Norrvik,"),
                 qPrintable(rows));
        for (const SheetContent* s : {&mira, &bastien}) {
            QStringList traits;
            for (int t : s->Traits) traits << QString::number(t);
            // School and Arcane are empty for these two, and an empty cell leaves no text once
            // blanks are squeezed, so the language follows the points directly. Mira's row thus
            // ends in her five traits, then 2 spent, 198 left and her first language. Only the
            // first language is compared, so it does not matter whether the others fit on the same
            // line.
            const QString row = QStringList{Str(s->Name),
                                            Str(s->Player),
                                            Str(s->Nation),
                                            s->PlayerCharacter ? "PC" : "NPC",
                                            traits.join(' '),
                                            QString::number(s->Points.Spent),
                                            QString::number(s->Points.Left),
                                            Str(s->Languages.front().Name)}
                                    .join(' ');
            QVERIFY2(rows.contains(row), qPrintable(row + "\nin:\n" + rows));
        }
        QCOMPARE(mira.Points.Spent, 2);  // Heraldry, and nothing else
        QVERIFY(page.contains("The party · Corsavia page 1 of 1"));
    }

    void eachSheetStartsOnItsPageWithItsOwnNumbers() {
        QTemporaryDir dir;
        const SheetContent marguerite = Everything("Marguerite de Vasselot");
        // Printed alone first, to learn how many pages this sheet takes. The expected footers are
        // built from that number, so a change of layout does not break the test.
        const int alone = PageCount(Pdf(dir, "alone.pdf", {marguerite}));
        QVERIFY(alone > 3);
        const QString pdf = Pdf(dir, "party.pdf", {Ines(), marguerite, Fresh(NewChoices{2, true, 1}, "Bastien", "")});
        // The party page, Ines on one page, the long sheet, then Bastien on one page.
        QCOMPARE(PageCount(pdf), 1 + 1 + alone + 1);

        QStringList expected = {"The party · Corsavia page 1 of 1", Footer("Ines Varga", 1, 1)};
        for (int p = 1; p <= alone; ++p) expected << Footer("Marguerite de Vasselot", p, alone);
        expected << Footer("Bastien", 1, 1);
        for (int page = 1; page <= expected.size(); ++page) {
            const QStringList lines = PageLines(pdf, page, page);
            // The footer is the last line with text on its page. The check for an empty page comes
            // first because last() may not be called on an empty list.
            QVERIFY2(
                !lines.isEmpty() && lines.last() == expected[page - 1],
                qPrintable(QString("page %1 ends with \"%2\"").arg(page).arg(lines.isEmpty() ? "" : lines.last())));
        }
        // A sheet's first page is its title block.
        for (const auto& [page, name] : std::vector<std::pair<int, QString>>{
                 {2, "Ines Varga"}, {3, "Marguerite de Vasselot"}, {3 + alone, "Bastien"}}) {
            // The long sheet fills pages 3 to 2 + alone, so Bastien starts on 3 + alone: with 5
            // pages it runs from 3 to 7 and he is on page 8.
            QVERIFY2(PageLines(pdf, page, page).filter("POINTS LEFT").size() == 1, qPrintable(name));
            QVERIFY2(PageLines(pdf, page, page).filter(name).size() >= 2,
                     qPrintable(name));  // the title and the footer
        }
    }

    void statBlocksHoldExactlyTheHeldKnacks() {
        QTemporaryDir dir;
        const QString pdf =
            Pdf(dir, "blocks.pdf", {Ines(), Fresh(NewChoices{0, false, 2}, "Mira Holt", "Tom", {"Heraldry"})},
                PrintOptions{SheetStyle::StatBlock, false});
        QCOMPARE(PageCount(pdf), 1);
        // Read without the layout option, because that option puts lines of neighbouring columns
        // side by side and would mix the text of two blocks.
        const QString text = ReadingText(pdf);
        // The totals follow from the points spent: Ines has 112 spent and 12 left of 124, Mira 2
        // spent and 198 left of 200. Mira's name and her description are separate entries because
        // her nation is not written out here.
        const QStringList held = {
            "Ines Varga Norrvik · player character · Player: Ana",
            "Traits: Brawn 2, Finesse 1, Wits 3, Resolve 1, Panache 2",
            "Lamplighting: Tapers 1, Oils 1",
            "Pike Drill: Brace 3, Wheel 1",
            "School: Tollbridge (Norrvik): Brace 3, Wheel 1, Stand Fast 1, Overhand 1",
            "Sorcery: Mixed Blood",
            "Arcane: Courageous (virtue)",
            "Languages: Norrvik, Lissara (reads and writes)",
            "Points left: 12 of 124",
            "Mira Holt",
            "non-player character · Player: Tom",
            "Heraldry: Blazonry 1, Lineages 1, Court Protocol 1",
            "Points left: 198 of 200",
        };
        for (const QString& line : held) QVERIFY2(text.contains(line), qPrintable(line + "\nin: " + text));
        // At rank 0 on the full sheet; never in a block.
        for (const char* knack : {"Signal Fires", "Thrust", "Noble Secrets", "Hidden Meanings"}) {
            QVERIFY2(!text.contains(QLatin1String(knack)), knack);
        }
        // Shows that the knack is on this character's full sheet, so its absence above comes from
        // the stat block style and not from the fixture.
        QVERIFY(FlatText(Pdf(dir, "full.pdf", {Ines()})).contains("Signal Fires"));
    }

    void statBlocksAreNeverSplitAcrossColumnsOrPages() {
        QTemporaryDir dir;
        std::vector<SheetContent> guards;
        // Kits of different sizes give blocks of different heights, so that column ends do not
        // keep meeting block ends by chance.
        const std::vector<std::vector<std::string>> kits = {{},
                                                            {"Heraldry"},
                                                            {"Court Graces", "Heraldry", "Book Learning"},
                                                            {"Chancery"},
                                                            {"Book Learning", "Chancery"}};
        // Numbers run from 10 to 49, so each name is exactly eight characters long, which the
        // left(8) below relies on.
        for (int i = 0; i < 40; ++i) {
            guards.push_back(Fresh(NewChoices{i % 7, false, 3}, QString("Guard %1").arg(i + 10).toStdString(), "",
                                   kits[static_cast<std::size_t>(i) % kits.size()]));
        }
        const QString pdf = Pdf(dir, "guards.pdf", guards, PrintOptions{SheetStyle::StatBlock, false});
        const int pages = PageCount(pdf);
        // With fewer pages too few breaks would be tried for the test to mean much.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));

        double pageHeight = 0;
        const std::vector<Word> words = Words(pdf, pageHeight);
        // Half the page width in points, the unit in which pdftotext gives word boxes. A word
        // belongs to the column in which its left edge lies.
        const double middle = SheetPageLayout().fullRect(QPageLayout::Point).width() / 2;
        // The lines of each column of each page, top to bottom, the footer left out.
        std::map<std::tuple<int, int, long>, QStringList> byLine;
        for (const Word& w : words) {
            if (w.text == "Corsavia" || w.text == "stat" || w.text == "blocks" || w.bottom > pageHeight - 50) continue;
            // Baselines are rounded to quarter points so that tiny differences do not split a
            // line: 100.05 and 100.10 both become 400. The key sorts by page, column and height,
            // in that order.
            byLine[{w.page, w.x < middle ? 0 : 1, std::lround(w.bottom * 4)}] << w.text;
        }
        std::map<std::pair<int, int>, QStringList> columns;
        // Relies on the order of the map: lines arrive from top to bottom, so appending them keeps
        // each column in reading order.
        for (const auto& [key, line] : byLine) columns[{std::get<0>(key), std::get<1>(key)}] << line.join(' ');
        int blocks = 0;
        QStringList seen;
        for (const auto& [where, lines] : columns) {
            // Each column holds whole blocks: a name first, its points last, in turn.
            bool inBlock = false;
            // A split block is caught at both ends. Its first part leaves inBlock set when the
            // column ends, and the rest opens the next column with a line outside any block.
            for (const QString& line : lines) {
                if (line.startsWith("Guard ")) {
                    QVERIFY2(!inBlock,
                             qPrintable(QString("page %1: %2 starts inside a block").arg(where.first).arg(line)));
                    inBlock = true;
                    seen << line.left(8);
                } else {
                    QVERIFY2(inBlock,
                             qPrintable(QString("page %1: \"%2\" outside any block").arg(where.first).arg(line)));
                    if (line.startsWith("Points left:")) {
                        inBlock = false;
                        ++blocks;
                    }
                }
            }
            QVERIFY2(!inBlock, qPrintable(QString("page %1: a block runs on").arg(where.first)));
        }
        QCOMPARE(blocks, 40);
        QCOMPARE(seen.size(), 40);
        // The two counts alone would still hold if one guard were printed twice and another lost;
        // the set of distinct names rules that out.
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 40);
        // Keys are page from 1 and column from 0, so this is the right half of page 1. Without it,
        // a layout in a single column would pass.
        QVERIFY2(columns.count({1, 1}) == 1, "the second column is used");

        // One too tall for any column has a page of its own, whole.
        const QString huge = Pdf(dir, "huge.pdf", {guards[0], Everything("Marguerite de Vasselot"), guards[1]},
                                 PrintOptions{SheetStyle::StatBlock, false});
        // The small blocks before and after it could share a page with each other, but not with
        // the tall one, which gives three pages in order.
        QCOMPARE(PageCount(huge), 3);
        const QString second = PageLines(huge, 2, 2).join(' ');
        QVERIFY(second.contains("Marguerite de Vasselot") && second.contains("Points left:"));
    }

    void aSkillCutByAPageBreakRepeatsItsHeading() {
        QTemporaryDir dir;
        const SheetContent sheet = Everything("Marguerite de Vasselot");
        const QString pdf = Pdf(dir, "full.pdf", {sheet});
        double pageHeight = 0;
        const std::vector<Word> words = Words(pdf, pageHeight);
        const std::vector<std::pair<int, QString>> lines = Lines(words);
        std::map<int, double> pageTop;
        // The count test is needed because a new map entry starts at 0, which would always win as
        // the minimum. The right side of the assignment is evaluated first, so the entry does not
        // exist yet when count looks for it.
        for (const Word& w : words) pageTop[w.page] = pageTop.count(w.page) ? std::min(pageTop[w.page], w.top) : w.top;
        int continued = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& [page, text] = lines[i];
            const qsizetype at = text.indexOf(", continued");
            if (at < 0) continue;
            ++continued;
            // At the top of its page, after the band of the same skill on an earlier page.
            for (const Word& w : words) {
                // Three points of slack allow for words in the top line whose boxes start at
                // slightly different heights.
                if (w.page == page && w.text == "continued") QVERIFY2(w.top <= pageTop[page] + 3, qPrintable(text));
            }
            const QString name = text.left(at);
            // Lines are sorted by page and height, so only those before this one are searched, and
            // the page test leaves out the same page. The name must be the whole line or be
            // followed by a blank, so that a longer word with the same beginning does not count.
            const bool bandBefore = std::any_of(
                lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i),
                [&](const auto& l) { return l.first < page && (l.second == name || l.second.startsWith(name + " ")); });
            QVERIFY2(bandBefore, qPrintable(name));
            // Schools are cut and continued in the same way as skills, so the heading may name
            // either. The match is exact, which also catches a shortened name.
            const bool known = std::any_of(sheet.Skills.begin(), sheet.Skills.end(),
                                           [&](const SheetSkill& s) { return Str(s.Name) == name; }) ||
                               std::any_of(sheet.Schools.begin(), sheet.Schools.end(),
                                           [&](const SheetSchool& s) { return Str(s.Name) == name; });
            QVERIFY2(known, qPrintable(name));
        }
        // Without a single break the loop above would have checked nothing and still passed.
        QVERIFY2(continued > 0, "no page break fell inside a skill");
        // The small sheet has no break, so no continued heading.
        QVERIFY(!FlatText(Pdf(dir, "ines.pdf", {Ines()})).contains("continued"));
    }

    // Each face used is embedded whole: one sheet, one face, as the cheapest PDF of its text.
    void aSheetEmbedsOneFontFace() {
        QTemporaryDir dir;
        for (const QString& pdf :
             {Pdf(dir, "full.pdf", {Ines()}), Pdf(dir, "party.pdf", {Ines(), Everything("Marguerite")}),
              Pdf(dir, "blocks.pdf", {Ines()}, PrintOptions{SheetStyle::StatBlock, false})}) {
            // pdffonts prints two heading lines before its table, one row per font; mid(2) drops
            // them.
            QStringList faces = Run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
            QCOMPARE(faces.size(), 1);
            // The blank after the name matters: it rules out other faces such as DejaVuSans-Bold.
            // A subset would also fail, because its name starts with a tag of six letters and a
            // plus sign.
            QVERIFY2(faces.first().startsWith("DejaVuSans "), qPrintable(faces.first()));
        }
    }

    void fullSheetOptionsShow() {
        QTemporaryDir dir;
        const QString every = FlatText(Pdf(dir, "every.pdf", {Ines()}));
        // The second option leaves out knacks at rank 0, and is the only difference between the
        // two PDFs.
        const QString held = FlatText(Pdf(dir, "held.pdf", {Ines()}, PrintOptions{SheetStyle::Full, true}));
        for (const QString& text : {every, held}) {
            QVERIFY(text.contains("At the table"));
            QVERIFY(text.contains("WOUNDS REPUTATION WEALTH EXPERIENCE"));
            QVERIFY(text.contains("EQUIPMENT NOTES"));
            QVERIFY(text.contains("Tapers B 1"));
        }
        for (const auto& [cell, knack] :
             {std::pair{"Signal Fires A 0", "Signal Fires"}, std::pair{"Thrust B 0", "Thrust"}}) {
            // With the option off, the whole cell is looked for, rank included; with it on, the
            // name alone must be gone, so no trace of the knack may remain on the sheet.
            QVERIFY2(every.contains(cell), cell);
            QVERIFY2(!held.contains(knack), knack);
        }

        const QString npc = FlatText(Pdf(dir, "npc.pdf", {Fresh(NewChoices{0, false, 2}, "Mira Holt", "Tom")}));
        QVERIFY2(npc.contains("Player: Tom"), qPrintable(npc));
        QVERIFY(npc.contains("non-player character"));
        // Without a player, the description stands first and takes a capital, where the sheet
        // above has it in lower case. The comparison is case-sensitive, so the two forms are told
        // apart.
        const QString alone = FlatText(Pdf(dir, "alone.pdf", {Fresh(NewChoices{0, false, 2}, "Mira Holt", "")}));
        QVERIFY(alone.contains("Non-player character") && !alone.contains("Player:"));
    }
};

// Supplies main and the Qt application object. The moc file is included after it because the
// generated code needs the full class definition, which exists only in this source file.
QTEST_MAIN(PartyPdfTest)
#include "party_pdf_test.moc"
