// The printed sheet read back from its PDF with poppler's pdftotext, as another program would
// read it: a known character's every fact is on its one page, and the full-capacity character's
// pages break between rows (each row's words share a page and a line) with nothing painted below
// the body but the footer, which names the character and numbers every page.

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <map>

#include "files/save_file.h"
#include "print/pdf_reading.h"
#include "files/sheet_content.h"
#include "print/sheet_print.h"
#include "rules/knack_picker.h"
#include "rules/rules.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

// The build defines both directory macros. QStringLiteral takes only a string literal, so each
// must expand to one.
const QString kFixtures = QStringLiteral(CORSAVIA_FIXTURES_DIR);
const QString kData = QStringLiteral(CORSAVIA_DATA_DIR);

// A picker answered with the first knacks it offers, as a hurried user would.
class FirstKnacksHost final : public Host {
public:
    // Messages are dropped, so a refused purchase passes in silence. The full-capacity test relies
    // on its own checks of skills, pages and rows to show that enough was bought.
    void ShowMessage(const std::string&) override {}
    void PickKnacks(KnackPicker& picker) override {
        // Done and the number of lines are asked again after each pick, since a pick may change
        // either. The bound on lines also ends the loop when the picker runs out before it is
        // satisfied.
        for (int i = 0; !picker.Done() && i < static_cast<int>(picker.Lines().size()); ++i) picker.Pick(i);
    }
};

QString Str(const std::string& utf8) { return QString::fromStdString(utf8); }

// Gives a knack's words in the order they are read off the page, joined by single spaces. The
// one-page test looks for this text, and the row test joins two of them into a full row.
QString KnackCell(const std::string& name, const std::string& kind, int rank) {
    return Str(name) + ' ' + Str(kind) + ' ' + QString::number(rank);
}

}  // namespace

// Each test builds a SheetContent, writes it with WriteSheetPdf and reads the file back. Most
// expected texts are taken from that same SheetContent, so they follow the fixtures; only the
// small character's main facts are spelled out.
class SheetPdfTest : public QObject {
    Q_OBJECT

private slots:
    void KnownCharacterHoldsEveryFactOnOnePage() {
        Character character;
        FileError error;
        QVERIFY(LoadCharacter(character, (kFixtures + "/small_character.sav").toStdString(), error));
        const SheetContent sheet = DescribeSheet(character.State, character.Texts({}), std::nullopt);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("ines.pdf");
        QString reason;
        QVERIFY2(WriteSheetPdf(sheet, NationEmblem(kData, sheet.NationIndex), pdf, reason), qPrintable(reason));
        QCOMPARE(PageCount(pdf), 1);
        const QString text = FlatText(pdf);

        // These facts are literal, so they also check what DescribeSheet made of the save file.
        // Headings and values pair by position: BRAWN 2, FINESSE 1, WITS 3, RESOLVE 1, PANACHE 2.
        // The points agree with each other: 124 less 112 spent leaves 12.
        QStringList facts = {"Ines Varga",
                             "Player: Ana",
                             "Norrvik",
                             "BRAWN FINESSE WITS RESOLVE PANACHE",
                             "2 1 3 1 2",
                             "POINTS LEFT",
                             "12",
                             "of 124",
                             "spent 112",
                             "Mixed Blood (40 pts)",
                             "Courageous (virtue, 10 pts)",
                             "Norrvik (native), Lissara (reads and writes)",
                             "Ines Varga · Corsavia character sheet page 1 of 1"};
        // Every spending category must be printed with its amount, those at zero included.
        for (int c = 0; c < kSpendCategoryCount; ++c) {
            facts << QString::fromLatin1(SpendCategoryName(static_cast<SpendCategory>(c)).data()) + ' ' +
                         QString::number(sheet.Points.Categories.Spent[c]);
        }
        for (const SheetSkill& skill : sheet.Skills) {
            facts << Str(skill.Name);
            // School is optional; the "with" text is expected only for a skill that has one.
            if (skill.School) facts << "with " + Str(*skill.School);
            for (const SheetKnackSlot& k : skill.Knacks) facts << KnackCell(k.Name, k.Kind, k.Rank);
        }
        // Without this check an empty list would let the loop below pass having compared nothing.
        QVERIFY(!sheet.Schools.empty());
        for (const SheetSchool& school : sheet.Schools) {
            facts << Str(school.Name) << Str(school.Nation) + " · " + QString::number(school.Price) + " pts";
            for (const SheetSchoolKnack& k : school.Knacks) facts << KnackCell(k.Name, k.Kind, k.Rank);
        }
        for (const SheetAdvantage& a : sheet.Advantages) {
            // The advantage's name is expected in front of each option, not once above them all.
            for (const SheetOption& o : a.Options)
                facts << Str(a.Name) + ' ' + Str(o.Text) + ' ' + QString::number(o.Cost) + " pts";
        }
        for (const QString& fact : facts)
            QVERIFY2(text.contains(fact), qPrintable("missing: " + fact + "\nin: " + text));
    }

    // A named pipe at a picture's name used to hold the sheet up for ever; the sheet is then made
    // without its emblem.
    void EmblemThatCannotBeReadIsLeftOut() {
        QTemporaryDir dir;
        // The one readable picture. It shows that the refusals below come from the files and not
        // from a wrong folder or name pattern.
        QVERIFY(QFile::copy(kData + "/nation2.jpg", dir.filePath("nation2.jpg")));
        // Opening a pipe for reading waits until something opens it for writing, and nothing here
        // does. Index 0 is thus a pipe, 1 a folder and 5 a name that does not exist.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("nation0.jpg")).constData(), 0600) == 0);
        QVERIFY(QDir(dir.path()).mkdir("nation1.jpg"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(NationEmblem(dir.path(), 0).isNull());
        QVERIFY(NationEmblem(dir.path(), 1).isNull());
        QVERIFY(NationEmblem(dir.path(), 5).isNull());
        // A read that blocked for good would never reach this line; the limit catches one that
        // gives up only after a long wait.
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!NationEmblem(dir.path(), 2).isNull());

        Character character;
        FileError error;
        QVERIFY(LoadCharacter(character, (kFixtures + "/small_character.sav").toStdString(), error));
        const SheetContent sheet = DescribeSheet(character.State, character.Texts({}), std::nullopt);
        const QString pdf = dir.filePath("no-emblem.pdf");
        QString reason;
        // Index 0 is the pipe, so the writer is handed a null image and must still produce the
        // text.
        QVERIFY2(WriteSheetPdf(sheet, NationEmblem(dir.path(), 0), pdf, reason), qPrintable(reason));
        QVERIFY(FlatText(pdf).contains("Ines Varga"));
    }

    // The locales are passed in, so the result does not depend on the machine. English appears
    // with two countries and two paper sizes: the country decides, not the language.
    void PaperFollowsTheLocale() {
        QCOMPARE(SheetPageLayout(QLocale(QLocale::English, QLocale::UnitedStates)).pageSize().id(), QPageSize::Letter);
        QCOMPARE(SheetPageLayout(QLocale(QLocale::French, QLocale::France)).pageSize().id(), QPageSize::A4);
        QCOMPARE(SheetPageLayout(QLocale(QLocale::English, QLocale::UnitedKingdom)).pageSize().id(), QPageSize::A4);
        // Margins a printer can reach.
        QVERIFY(SheetPageLayout().margins(QPageLayout::Millimeter).top() >= 10);
    }

    void WhatIsNotAPlainFileIsRefusedAndAnOlderSheetIsReplacedWhole() {
        QTemporaryDir dir;
        const SheetContent sheet = DescribeSheet(CharacterState(), SheetTexts{}, 0);
        QString reason;
        const QString pipe = dir.filePath("pipe.pdf");
        // Opening a pipe for writing waits for a reader, so the refusal has to come before any
        // such open or the test would hang.
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QVERIFY(!WriteSheetPdf(sheet, QImage(), pipe, reason));
        QCOMPARE(reason, "Cannot write " + pipe + ": it is not a plain file");
        // Two more targets that cannot be written: a folder, and a file whose parent folders do
        // not exist.
        QVERIFY(!WriteSheetPdf(sheet, QImage(), dir.path(), reason));
        QVERIFY(!WriteSheetPdf(sheet, QImage(), dir.filePath("no/such/folder.pdf"), reason));
        QVERIFY(!reason.isEmpty());

        const QString older = dir.filePath("older.pdf");
        QFile file(older);
        // The filler makes leftovers visible: if a shorter sheet were written over the start
        // without truncating, a run of x would remain after it.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(100000, 'x')) == 100000);
        file.close();
        QVERIFY2(WriteSheetPdf(sheet, QImage(), older, reason), qPrintable(reason));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF-") && !bytes.contains("xxxx"));
        QCOMPARE(PageCount(older), 1);
    }

    void FullCapacityCharacterBreaksPagesBetweenRowsOnly() {
        CharacterState state;
        QVERIFY(NewCharacter(state, NewChoices{3, false, 3}, (kFixtures + "/full-capacity.ini").toStdString()).Ok());
        FirstKnacksHost host;
        // The Upper fields are last indexes, so these loops offer every skill, school, advantage
        // and option for purchase. The host answers whatever knack choices the purchases raise.
        for (int s = 0; s <= state.SkillUpper; ++s) BuySkill(state, s, host);
        for (int c = 0; c <= state.SchoolUpper; ++c) BuySchool(state, c, host);
        for (int a = 0; a <= state.AdvantageUpper; ++a) {
            for (int o = 0; o <= state.AdvantageTab[a].OptUpper; ++o) BuyAdvantage(state, a, o, host);
        }
        const SheetContent sheet = DescribeSheet(state, SheetTexts{"Marguerite de Vasselot", "", "", ""}, 400);
        QVERIFY(sheet.Skills.size() > 20);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("full.pdf");
        QString reason;
        QVERIFY2(WriteSheetPdf(sheet, QImage(), pdf, reason), qPrintable(reason));
        const int pages = PageCount(pdf);
        QVERIFY2(pages > 5, qPrintable(QString::number(pages)));

        double pageHeight = 0;
        const std::vector<Word> words = Words(pdf, pageHeight);
        // Taken in points and measured from the page's top left corner, with y growing downwards,
        // so that the words' positions can be compared with it directly.
        const QRectF body = SheetPageLayout().paintRect(QPageLayout::Point);
        const double bodyBottom = body.bottom() - 20;  // the footer's band
        for (const Word& w : words) {
            // Nothing runs past the body into the footer's band, and nothing below it but the footer.
            const bool inBody = w.bottom <= bodyBottom + 0.5;
            // With the body's bottom at 800 the band starts at 780. A word ending at 780.4 counts
            // as body, one from 785 to 795 as footer, and one from 775 to 785 is neither and
            // fails. The half point absorbs rounding.
            const bool inFooter = w.top >= bodyBottom && w.bottom <= body.bottom() + 0.5;
            QVERIFY2(inBody || inFooter,
                     qPrintable(QString("page %1: \"%2\" at %3..%4").arg(w.page).arg(w.text).arg(w.top).arg(w.bottom)));
        }

        const std::vector<std::pair<int, QString>> lines = Lines(words);
        // Counted over all pages, because the same row text can occur under more than one skill.
        std::map<QString, int> onLines;
        for (const auto& [page, text] : lines) ++onLines[text];
        for (int page = 1; page <= pages; ++page) {
            const QString footer =
                QString("Marguerite de Vasselot · Corsavia character sheet page %1 of %2").arg(page).arg(pages);
            // Exactly one match is required, so a footer that is missing, repeated or carrying
            // another page's number fails.
            QVERIFY2(std::count_if(lines.begin(), lines.end(),
                                   [&](const auto& l) { return l.first == page && l.second == footer; }) == 1,
                     qPrintable(footer));
        }
        // Every row of knacks, two to a row, is whole on one line of one page.
        std::map<QString, int> expected;
        for (const SheetSkill& skill : sheet.Skills) {
            // Five knacks give three rows: two pairs and a single. The pair is joined with one
            // space, to match a line's words as read back.
            for (std::size_t j = 0; j < skill.Knacks.size(); j += 2) {
                QString row = KnackCell(skill.Knacks[j].Name, skill.Knacks[j].Kind, skill.Knacks[j].Rank);
                if (j + 1 < skill.Knacks.size()) {
                    row +=
                        ' ' + KnackCell(skill.Knacks[j + 1].Name, skill.Knacks[j + 1].Kind, skill.Knacks[j + 1].Rank);
                }
                ++expected[row];
            }
        }
        int rows = 0;
        for (const auto& [row, count] : expected) {
            // At least, not exactly: the schools' knacks are not counted in `expected`, yet they
            // may print a line with the same text. A row not found reads as 0 and fails.
            QVERIFY2(onLines[row] >= count, qPrintable("row not whole: " + row));
            rows += count;
        }
        // Guards against a sheet too small to test page breaks, for which the loop above would
        // prove little.
        QVERIFY(rows > 500);
    }
};

QTEST_MAIN(SheetPdfTest)
#include "sheet_pdf_test.moc"
