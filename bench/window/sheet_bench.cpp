// The sheet's heaviest handlers on the full-capacity character, each measured with its redraw:
// the handler runs from a real click (or row selection), then the event loop is run until the
// window has painted what changed. Purchases that cannot be repeated are measured as a pair that
// leaves the character as it found it (drop, then buy again); besides the pair's figure from
// QBENCHMARK, the median of each half is printed, since the target is per click.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_sheet_window [-iterations N | -callgrind]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "tests/support/full_character.h"
#include "files/unsaved_copy.h"
#include "model/character.h"
#include "model/character_state.h"
#include "rules/rules.h"
#include "ui/banded_style.h"
#include "ui/app.h"
#include "ui/knack_form.h"
#include "ui/menu_form.h"
#include "ui/perso.h"

namespace corsavia::bench {
namespace {

// Counts paint events of one window (and its children), so a measurement can wait for the
// redraw and check that there was one.
// Counts the paint events of a window and of every widget in it. Watching the window alone is not
// enough: where its children cover it whole, it gets none of its own.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QWidget*& window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && window_ != nullptr) {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            if (widget != nullptr && (widget == window_ || window_->isAncestorOf(widget))) ++paints;
        }
        return false;
    }
    int paints = 0;

private:
    const QWidget*& window_;
};

// Runs the event loop until nothing is pending: posted layout requests, then the update request
// that paints the dirty region into the window's backing store and flushes it.
void Redraw() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Lists what each paint event painted, and the widgets moved, resized or laid out, as they come.
class PaintLog : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
            event->type() == QEvent::LayoutRequest) {
            qInfo("    %s %s %s",
                  event->type() == QEvent::Resize ? "resize"
                  : event->type() == QEvent::Move ? "move"
                                                  : "layout",
                  watched->metaObject()->className(), qPrintable(watched->objectName()));
        }
        if (event->type() == QEvent::Paint) {
            QObject* named = watched;
            while (named != nullptr && (named->objectName().isEmpty() || named->objectName().startsWith("qt_")))
                named = named->parent();
            const QRect box = static_cast<QPaintEvent*>(event)->region().boundingRect();
            qInfo("    paint %s %s (of %s) %dx%d at %d,%d in %d rectangles", watched->metaObject()->className(),
                  qPrintable(watched->objectName()), named ? qPrintable(named->objectName()) : "-", box.width(),
                  box.height(), box.x(), box.y(), static_cast<QPaintEvent*>(event)->region().rectCount());
        }
        return false;
    }
};

// The redraw after a measured click, on its own so that a profile can collect it alone
// (valgrind --tool=callgrind --toggle-collect='*RedrawClicked*'). With CORSAVIA_BENCH_PAINTS set,
// it also lists what that redraw painted.
[[gnu::noinline]] void RedrawClicked() {
    static const bool logged = qEnvironmentVariableIsSet("CORSAVIA_BENCH_PAINTS");
    PaintLog log;
    if (logged) qApp->installEventFilter(&log);
    Redraw();
    if (logged) qApp->removeEventFilter(&log);
}

double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Answers the knack picker once it is on the screen (after its first paint), double-clicking the
// lines whose knacks stand lowest, as a player filling a character would, so that no purchase
// meets the rank limit. It notes when the picker was ready for the user and when the user's last
// double-click began, so that the time spent "thinking" is not counted as the program's.
class PickerAnswerer : public QObject {
public:
    explicit PickerAnswerer(const CharacterState& state) : state_(state) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->objectName() == QLatin1String("KnackForm")) {
            if (event->type() == QEvent::Show) {
                waiting_ = watched;
            } else if (event->type() == QEvent::Paint && watched == waiting_) {
                waiting_ = nullptr;
                auto* form = static_cast<QWidget*>(watched);
                QTimer::singleShot(0, form, [this, form] { Answer(form); });
            }
        }
        return false;
    }
    int opened = 0;
    std::vector<double> ready;     // the picker painted and waiting
    std::vector<double> answered;  // the double-click that closed it began

private:
    void Answer(QWidget* form) {
        ready.push_back(Now());
        ++opened;
        auto* list = form->findChild<QListWidget*>(QStringLiteral("Knacklst"));
        std::vector<std::pair<int, int>> byRank;  // rank, row
        for (int row = 0; row < list->count(); ++row) {
            const std::string name = ToCp1252(list->item(row)->text());
            int rank = 0;
            for (int k = 0; k < state_.KnackCount; ++k) {
                if (state_.KnackTab[k].Name.Matches(name)) {
                    rank = state_.KnackTab[k].Rank;
                    break;
                }
            }
            byRank.emplace_back(rank, row);
        }
        std::stable_sort(byRank.begin(), byRank.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        double last = Now();
        for (const auto& [rank, row] : byRank) {
            if (!form->isVisible()) break;
            QListWidgetItem* item = list->item(row);
            list->scrollToItem(item);
            const QRect rect = list->visualItemRect(item);
            if (!rect.isValid()) qFatal("the picker's row %d is not laid out", row);
            last = Now();
            // The press before the double-click is what a real double-click starts with.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        }
        if (form->isVisible()) qFatal("the picker did not close after every line was picked");
        answered.push_back(last);
    }
    const CharacterState& state_;
    QObject* waiting_ = nullptr;
};

// Any other dialog a handler opens (a message box) would wait for a user: close it and count it,
// so the benchmark fails loudly instead of hanging.
class UnexpectedDialogs : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->objectName() != QLatin1String("KnackForm") &&
                w->objectName() != QLatin1String("Perso") && w->objectName() != QLatin1String("MenuForm") &&
                w->objectName() != expected && qobject_cast<QDialog*>(w) != nullptr) {
                ++count;
                QTimer::singleShot(0, w, [w] { w->close(); });
            }
        }
        return false;
    }
    int count = 0;
    QString expected;  // the dialog a benchmark opens on purpose
};

// Notes when the dialog named `name` has first painted, then closes it, as a user's Escape would.
class DialogPainted : public QObject {
public:
    explicit DialogPainted(QString name) : name_(std::move(name)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted_ == 0 && !name_.isEmpty() && watched->objectName() == name_) {
            painted_ = Now();
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog == nullptr) qFatal("%s is no dialog", qPrintable(name_));
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
        return false;
    }
    // The time of the first paint, 0 until then; Reset before each opening.
    double Painted() const { return painted_; }
    void Reset() { painted_ = 0; }

private:
    QString name_;
    double painted_ = 0;
};

double Percentile90(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 9 / 10)];
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The response times of one click, milliseconds: from the click to the window painted and
// waiting for the user again. A click that opens knack pickers has one response per wait: to the
// first picker on the screen, from each closing double-click to the next picker, and from the
// last one to the sheet redrawn.
class Responses {
public:
    Responses(std::string name, PickerAnswerer& picker) : name_(std::move(name)), picker_(picker) {}
    void Measure(const std::function<void()>& click) {
        picker_.ready.clear();
        picker_.answered.clear();
        const double start = Now();
        click();
        const double handled = Now();
        RedrawClicked();
        const double end = Now();
        std::vector<double> waits;
        double from = start;
        for (std::size_t i = 0; i < picker_.ready.size(); ++i) {
            waits.push_back(picker_.ready[i] - from);
            from = picker_.answered[i];
        }
        waits.push_back(end - from);
        if (!runs_.empty() && runs_.front().size() != waits.size()) qFatal("%s: pickers differ", name_.c_str());
        runs_.push_back(std::move(waits));
        paints_.push_back(end - handled);
    }
    void Print() const {
        if (runs_.empty()) return;
        QString parts;
        std::vector<double> worst;
        for (const auto& run : runs_) worst.push_back(*std::max_element(run.begin(), run.end()));
        for (std::size_t w = 0; w < runs_.front().size(); ++w) {
            std::vector<double> values;
            for (const auto& run : runs_) values.push_back(run[w]);
            const char* what = w + 1 == runs_.front().size() ? "to redrawn" : "to picker shown";
            parts += QStringLiteral("%1%2 %3 ms")
                         .arg(w == 0 ? "" : ", ")
                         .arg(QLatin1String(what))
                         .arg(Median(values), 0, 'f', 3);
        }
        qInfo("  %s: %s (of which the last paint %.3f ms); worst response median %.3f ms (%zu clicks)", name_.c_str(),
              qPrintable(parts), Median(paints_), Median(worst), runs_.size());
    }

private:
    std::string name_;
    PickerAnswerer& picker_;
    std::vector<std::vector<double>> runs_;
    std::vector<double> paints_;  // the redraw after the handler returned
};

template <typename T>
T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QLatin1String(name));
    if (child == nullptr) qFatal("no control named %s", name);
    return child;
}

void Click(QWidget* window, const char* name) {
    auto* button = Child<QPushButton>(window, name);
    if (!button->isEnabled()) qFatal("%s is disabled", name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void SelectRow(QWidget* window, const char* list, int row) {
    auto* widget = Child<QListWidget>(window, list);
    widget->setCurrentRow(row);
    widget->scrollToItem(widget->item(row));
}

}  // namespace

class SheetBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openSheet();
    void emptyWindow_data();
    void emptyWindow();
    void newCharacter();
    void schoolDropBuy();
    void skillDropBuy_data();
    void skillDropBuy();
    void advantageDropBuy_data();
    void advantageDropBuy();
    void skillSelect();
    void undoRedo_data();
    void undoRedo();
    void firstClick_data();
    void firstClick();

private:
    std::unique_ptr<Perso> OpenSheet();

    QTemporaryDir folder_;
    Character character_;
    CharacterState& state_ = character_.State;
    corsavia::HandOver session_;
    // What the sheet edits: the character above, opened afresh for each sheet.
    corsavia::Session editing_;
    SheetTexts texts_;
    std::unique_ptr<PickerAnswerer> picker_;
    UnexpectedDialogs dialogs_;
};

void SheetBench::initTestCase() {
    // As the program runs.
    UseProgramStyle();
    QVERIFY(folder_.isValid());
    // A program folder whose rules data file is the full-capacity one, beside the shipped
    // pictures.
    QDir program(folder_.path());
    QVERIFY(program.mkpath(QStringLiteral("system")));
    const QString data = QStringLiteral(CORSAVIA_DATA_DIR);
    for (const QString& name : QDir(data).entryList(QDir::Files)) {
        if (name == QLatin1String("corsavia.ini")) continue;
        QVERIFY(QFile::link(data + QLatin1Char('/') + name, program.filePath(QStringLiteral("system/") + name)));
    }
    QVERIFY(QFile::link(QString::fromStdString(FullCapacityRulesPath()),
                        program.filePath(QStringLiteral("system/corsavia.ini"))));
    QVERIFY(program.mkpath(QStringLiteral("SAVE")));
    qApp->installEventFilter(&dialogs_);
}

void SheetBench::cleanupTestCase() { qApp->removeEventFilter(&dialogs_); }

void SheetBench::init() {
    texts_ = BuildFullCharacter(state_);
    picker_ = std::make_unique<PickerAnswerer>(editing_.State());
    qApp->installEventFilter(picker_.get());
    dialogs_.count = 0;
}

void SheetBench::cleanup() {
    qApp->removeEventFilter(picker_.get());
    QCOMPARE(dialogs_.count, 0);
}

std::unique_ptr<Perso> SheetBench::OpenSheet() {
    character_.Name = texts_.Name;
    character_.Player = texts_.Player;
    character_.Arcane = texts_.Arcane;
    editing_.Open(character_, std::nullopt);
    auto sheet =
        std::make_unique<Perso>(AppContext{editing_, Locations::Portable(CorePath(folder_.path())), session_, true});
    sheet->show();
    if (!QTest::qWaitForWindowExposed(sheet.get())) qFatal("the sheet was never shown");
    Redraw();
    return sheet;
}

// Opening the sheet on the full-capacity character: every list filled, laid out and painted.
// Besides the figure of the whole, the median of each phase: building the window from the
// state, showing it, its first paint, closing it.
void SheetBench::openSheet() {
    const QWidget* opened = nullptr;
    PaintCounter paints(opened);
    qApp->installEventFilter(&paints);
    std::vector<double> build, show, paint, close;
    editing_.Open(character_, std::nullopt);
    QBENCHMARK {
        const double t0 = Now();
        auto* sheet = new Perso(AppContext{editing_, Locations::Portable(CorePath(folder_.path())), session_, true});
        opened = sheet;
        const double t1 = Now();
        sheet->show();
        const double t2 = Now();
        Redraw();
        const double t3 = Now();
        delete sheet;
        opened = nullptr;
        const double t4 = Now();
        build.push_back(t1 - t0);
        show.push_back(t2 - t1);
        paint.push_back(t3 - t2);
        close.push_back(t4 - t3);
    }
    qApp->removeEventFilter(&paints);
    QVERIFY(paints.paints > 0);
    qInfo("  phases (median): build %.3f ms, show %.3f ms, first paint %.3f ms, close %.3f ms (%zu openings)",
          Median(build), Median(show), Median(paint), Median(close), build.size());
}

// The floor of any window: an empty dialog of the sheet's size (and of the picker's) created,
// shown, painted and closed. Opening the sheet or the picker cannot cost less than this.
void SheetBench::emptyWindow_data() {
    QTest::addColumn<QSize>("size");
    texts_ = BuildFullCharacter(state_);
    auto sheet = OpenSheet();
    QTest::newRow("sheet size") << sheet->size();
    QTest::newRow("picker size") << QSize(268, 230);
}

void SheetBench::emptyWindow() {
    QFETCH(QSize, size);
    const QWidget* opened = nullptr;
    PaintCounter paints(opened);
    QBENCHMARK {
        QWidget window(nullptr, Qt::Dialog);
        window.resize(size);
        window.installEventFilter(&paints);
        opened = &window;
        window.show();
        Redraw();
        opened = nullptr;
    }
    QVERIFY(paints.paints > 0);
}

// New on the start-up window with the full-capacity rules data: the character set up and the
// sheet opened and painted over the start-up window.
void SheetBench::newCharacter() {
    MenuForm menu(AppContext{editing_, Locations::Portable(CorePath(folder_.path())), session_, true});
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    Child<QRadioButton>(&menu, "TypeOpt(1)")->click();
    Child<QRadioButton>(&menu, "PNJOpt(3)")->click();
    QBENCHMARK {
        Click(&menu, "CommandNouveau");
        Redraw();
        auto* sheet = menu.findChild<Perso*>();
        QVERIFY(sheet != nullptr && sheet->isVisible());
        delete sheet;
    }
    QCOMPARE(editing_.State().SkillUpper, kSkillCapacity - 1);
}

// School drop, then purchase with both its skills (buy modes 1 and 2: the picker opens twice).
void SheetBench::schoolDropBuy() {
    auto sheet = OpenSheet();
    SelectRow(sheet.get(), "SSList", 0);
    Redraw();
    Responses drop("SSDrop", *picker_), buy("SSBuy", *picker_);
    QBENCHMARK {
        drop.Measure([&] { Click(sheet.get(), "SSDrop"); });
        SelectRow(sheet.get(), "SSList", 0);
        Redraw();
        buy.Measure([&] { Click(sheet.get(), "SSBuy"); });
    }
    const CharacterState& state = editing_.State();
    const SchoolRec& school = state.SchoolTab[0];
    QVERIFY(IsSet(school.Bought));
    QVERIFY(IsSet(state.SkillTab[school.SkillIdx[0]].Bought));
    QVERIFY(IsSet(state.SkillTab[school.SkillIdx[1]].Bought));
    drop.Print();
    buy.Print();
}

void SheetBench::skillDropBuy_data() {
    QTest::addColumn<int>("skill");
    QTest::newRow("buy mode 0") << 0;
    QTest::newRow("buy mode 1 (picker)") << 1;
    QTest::newRow("buy mode 2 (picker)") << 2;
}

// A skill drop (51 knack rows refunded and redrawn), then its purchase again.
void SheetBench::skillDropBuy() {
    QFETCH(int, skill);
    auto sheet = OpenSheet();
    SelectRow(sheet.get(), "SkillLst", skill);
    Redraw();
    Responses drop("SkillDrop", *picker_), buy("SkillBuy", *picker_);
    QBENCHMARK {
        drop.Measure([&] { Click(sheet.get(), "SkillDrop"); });
        buy.Measure([&] { Click(sheet.get(), "SkillBuy"); });
    }
    QVERIFY(IsSet(editing_.State().SkillTab[skill].Bought));
    drop.Print();
    buy.Print();
}

void SheetBench::advantageDropBuy_data() {
    QTest::addColumn<QString>("advantage");
    QTest::newRow("Solmeran Education") << QStringLiteral("Solmeran Education");
    QTest::newRow("Linguist") << QStringLiteral("Linguist");
}

// Solmeran Education walks every slot of every kind-"C" skill, Linguist every language; both are
// held, so: drop, then buy again. The character is made a Solmeran for this, since any other
// nation is warned off Solmeran Education and the purchase undone.
void SheetBench::advantageDropBuy() {
    QFETCH(QString, advantage);
    state_.NationIndex = 1;
    auto sheet = OpenSheet();
    const int a = AdvantageIndex(state_, advantage.toStdString());
    SelectRow(sheet.get(), "AdvanLst", a);
    Redraw();
    Responses drop("AvantageDrop", *picker_), buy("AvantageBuy", *picker_);
    QBENCHMARK {
        SelectRow(sheet.get(), "AdvanSubLst", 0);
        drop.Measure([&] { Click(sheet.get(), "AvantageDrop"); });
        SelectRow(sheet.get(), "AdvanSubLst", 0);
        buy.Measure([&] { Click(sheet.get(), "AvantageBuy"); });
    }
    QVERIFY(IsSet(editing_.State().AdvantageTab[a].Opt[0].Bought));
    drop.Print();
    buy.Print();
}

// Selecting a skill fills the knack list with its 51 rows.
void SheetBench::skillSelect() {
    auto sheet = OpenSheet();
    int row = 0;
    Responses select("SkillLst selection", *picker_);
    QBENCHMARK {
        select.Measure([&] { SelectRow(sheet.get(), "SkillLst", row); });
        row = (row + 1) % kSkillCapacity;
    }
    QCOMPARE(Child<QListWidget>(sheet.get(), "Knacklst")->count(), kSkillSlotCapacity);
    select.Print();
}

void SheetBench::undoRedo_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("Solmeran Education dropped") << QStringLiteral("AvantageDrop");
    QTest::newRow("school dropped") << QStringLiteral("SSDrop");
    QTest::newRow("trait raised") << QStringLiteral("CarPlus(0)");
}

// Undo and Redo of one step, each with its redraw and the unsaved copy written: the largest step
// there is (Solmeran Education repricing every advanced civil knack), a school with its two
// skills, and the smallest.
void SheetBench::undoRedo() {
    QFETCH(QString, step);
    state_.NationIndex = 1;
    if (step == QLatin1String("CarPlus(0)")) {
        PickLowestHost quiet(state_);
        LowerTrait(state_, 0, quiet);
    }
    auto sheet = OpenSheet();
    if (step == QLatin1String("AvantageDrop")) {
        SelectRow(sheet.get(), "AdvanLst", AdvantageIndex(state_, "Solmeran Education"));
        SelectRow(sheet.get(), "AdvanSubLst", 0);
    } else if (step == QLatin1String("SSDrop")) {
        SelectRow(sheet.get(), "SSList", 0);
    }
    Redraw();
    Click(sheet.get(), qPrintable(step));
    Redraw();
    const Character after = editing_.Current();
    Responses undo("UndoButton", *picker_), redo("RedoButton", *picker_);
    QBENCHMARK {
        undo.Measure([&] { Click(sheet.get(), "UndoButton"); });
        redo.Measure([&] { Click(sheet.get(), "RedoButton"); });
    }
    QVERIFY(editing_.Current() == after);
    FileError error;
    // Every step of a click writes the sheet's unsaved copy, as in the program.
    QVERIFY(sheet->Unsaved()->Flush(error));
    QVERIFY(QFileInfo::exists(QString::fromStdString(sheet->Unsaved()->Path())));
    undo.Print();
    redo.Print();
}

void SheetBench::firstClick_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("SkillDrop") << QStringLiteral("SkillDrop") << QString();
    QTest::newRow("SSDrop") << QStringLiteral("SSDrop") << QString();
    QTest::newRow("AvantageDrop") << QStringLiteral("AvantageDrop") << QString();
    QTest::newRow("MagieRejet") << QStringLiteral("MagieRejet") << QString();
    QTest::newRow("CarPlus(0)") << QStringLiteral("CarPlus(0)") << QString();
    QTest::newRow("UndoButton") << QStringLiteral("UndoButton") << QString();
    QTest::newRow("Langues, to painted") << QStringLiteral("Langues") << QStringLiteral("LangagesForm");
    QTest::newRow("Arcanes, to painted") << QStringLiteral("Arcanes") << QStringLiteral("ArcaneForm");
}

// The first click of a kind on a sheet freshly opened (shown and painted) on the full-capacity
// character, with its redraw; a dialog's opening is timed to its first paint. Each iteration
// opens a new sheet; the median and the 90th percentile of the clicks are printed.
void SheetBench::firstClick() {
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    DialogPainted painted(dialog);
    dialogs_.expected = dialog;
    qApp->installEventFilter(&painted);
    std::vector<double> times;
    QBENCHMARK {
        texts_ = BuildFullCharacter(state_);
        state_.NationIndex = 1;
        PickLowestHost quiet(state_);
        LowerTrait(state_, 0, quiet);
        auto sheet = OpenSheet();
        if (button == QLatin1String("SkillDrop")) SelectRow(sheet.get(), "SkillLst", 0);
        if (button == QLatin1String("SSDrop")) SelectRow(sheet.get(), "SSList", 0);
        if (button == QLatin1String("AvantageDrop")) {
            SelectRow(sheet.get(), "AdvanLst", AdvantageIndex(state_, "Solmeran Education"));
            SelectRow(sheet.get(), "AdvanSubLst", 0);
        }
        if (button == QLatin1String("UndoButton")) {
            // The step undone is the first click's: a trait raised.
            Redraw();
            Click(sheet.get(), "CarPlus(0)");
        }
        // A user sees the button clicked: on a screen smaller than the sheet, it is scrolled into
        // view first (otherwise the scroll to the focus moved beside it repaints the whole sheet,
        // which a real click on a visible button does not cause).
        if (auto* area = sheet->findChild<QScrollArea*>())
            area->ensureWidgetVisible(Child<QPushButton>(sheet.get(), qPrintable(button)));
        Redraw();
        painted.Reset();
        const double start = Now();
        Click(sheet.get(), qPrintable(button));
        if (dialog.isEmpty()) {
            RedrawClicked();
            times.push_back(Now() - start);
        } else {
            if (painted.Painted() == 0) qFatal("%s was never painted", qPrintable(dialog));
            times.push_back(painted.Painted() - start);
        }
    }
    qApp->removeEventFilter(&painted);
    dialogs_.expected.clear();
    qInfo("  first %s on a fresh sheet: median %.3f ms, 90th percentile %.3f ms (%zu clicks)", qPrintable(button),
          Median(times), Percentile90(times), times.size());
}

}  // namespace corsavia::bench

QTEST_MAIN(corsavia::bench::SheetBench)
#include "sheet_bench.moc"
