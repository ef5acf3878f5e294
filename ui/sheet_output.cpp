/*
 * Turns character sheets into output: a print preview, a PDF or a JSON file, for one character or
 * several chosen save files. Each route gathers the content first, then asks the user where or
 * how, and writes last; a cancelled dialog travels on as an empty path that stops the later steps
 * quietly. The style and held-only choices are loaded from settings, edited in place by a row of
 * controls shared by the preview and the PDF dialog, and stored again at each change. Those
 * controls hold a reference to the caller's options, so the options must outlive the dialog.
 * Failures are reported in a message box and the saving functions then return an empty string.
 */
#include "ui/sheet_output.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

#include "files/save_file.h"
#include "files/sheet_json.h"
#include "model/hand_over.h"

namespace corsavia {

namespace {

// The path lives in a function-local static, built at first use, so it does not depend on the
// order in which globals are initialised. Empty means the application's default settings.
QString& ChoicesFile() {
    static QString path;
    return path;
}

// Handed back by pointer because a QSettings can be neither copied nor moved. A new one is opened
// at each call, so a change of file counts from the next read or write.
std::unique_ptr<QSettings> Settings() {
    if (ChoicesFile().isEmpty()) return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(ChoicesFile(), QSettings::IniFormat);
}

const QString kStyleKey = QStringLiteral("print/style");
const QString kHeldOnlyKey = QStringLiteral("print/heldOnly");

// The style and the held-only box, for the preview and the PDF's save dialog. `changed` runs
// after each change, once it is remembered.
QWidget* PrintOptionsRow(QWidget* parent, PrintOptions& options, std::function<void()> changed) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* style = new QComboBox(row);
    style->setObjectName(QStringLiteral("SheetStyleChoice"));
    style->addItem(QStringLiteral("Full sheet"));
    style->addItem(QStringLiteral("Stat block"));
    // The positions are fixed by the order of the addItem calls: 0 is the full sheet, 1 the stat
    // block. The change handler below relies on the same numbers.
    style->setCurrentIndex(options.Style == SheetStyle::StatBlock ? 1 : 0);
    auto* label = new QLabel(QStringLiteral("&Print as:"), row);
    label->setBuddy(style);
    auto* heldOnly = new QCheckBox(QStringLiteral("Leave out the knacks at rank &0"), row);
    heldOnly->setObjectName(QStringLiteral("HeldOnlyCheck"));
    heldOnly->setChecked(options.HeldOnly);
    // Stat blocks never show a knack at rank 0.
    heldOnly->setEnabled(options.Style == SheetStyle::Full);
    layout->addWidget(label);
    layout->addWidget(style);
    layout->addSpacing(12);
    layout->addWidget(heldOnly);
    layout->addStretch(1);
    // Connected only after the initial index and check mark are set, so filling the row neither
    // stores the options nor runs `changed`. The lambda writes through to the caller's options.
    QObject::connect(style, &QComboBox::currentIndexChanged, row, [&options, heldOnly, changed](int index) {
        options.Style = index == 1 ? SheetStyle::StatBlock : SheetStyle::Full;
        // Disabling the box leaves its check mark and HeldOnly as they are, so going back to the
        // full sheet brings the earlier choice back.
        heldOnly->setEnabled(options.Style == SheetStyle::Full);
        RememberPrintOptions(options);
        if (changed) changed();
    });
    QObject::connect(heldOnly, &QCheckBox::toggled, row, [&options, changed](bool on) {
        options.HeldOnly = on;
        RememberPrintOptions(options);
        if (changed) changed();
    });
    return row;
}

// The save dialog of the system where there is one; the name proposed is the character's. A
// PDF's dialog is Qt's own, which can carry the style under its file name.
QString AskWhere(QWidget* parent, const AppContext& app, const QString& name, const QString& suffix,
                 const QString& filter, PrintOptions* options = nullptr) {
    QFileDialog dialog(parent, QStringLiteral("Save ") + suffix.toUpper(), PersonalFolder(app), filter);
    dialog.setObjectName(QStringLiteral("SheetSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // Only the PDF route passes options. A native dialog has no Qt layout to extend, so Qt's own
    // is asked for before its layout is looked up.
    if (options != nullptr) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            // Rows count from 0, so rowCount() is the first free one: with rows 0 to 3 in use the
            // options go in row 4, across all columns. If the layout is not a grid, the row is
            // left out and the options stay as loaded.
            grid->addWidget(PrintOptionsRow(&dialog, *options, {}), grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    const QString proposed = ProposedFileName(name, QLatin1Char('.') + suffix);
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    // An empty string tells callers that the user cancelled. Style changes made in the dialog are
    // remembered even then, as they are stored when clicked.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Trimmed, so a name made only of spaces counts as empty where a title or file name is chosen.
QString NameOf(const SheetContent& sheet) { return QString::fromStdString(sheet.Name).trimmed(); }

// Writes the PDF, or says why it could not be written.
QString WritePdf(QWidget* parent, const QString& path, const std::vector<PrintedSheet>& sheets,
                 const PrintOptions& options) {
    // Lets a cancelled AskWhere be passed straight in without a message.
    if (path.isEmpty()) return {};
    QString reason;
    if (!WriteSheetsPdf(sheets, options, path, reason)) {
        ShowMessageBox(parent, reason);
        return {};
    }
    return path;
}

}  // namespace

// One line for each account entry, such as "Name: 12", with no line break after the last.
QString PointsTooltip(const PointsAccount& account) {
    QStringList lines;
    for (const AccountLine& line : AccountLines(account)) {
        // The length is passed explicitly, so the name's characters need no terminating zero.
        lines << QString::fromLatin1(line.Name.data(), static_cast<int>(line.Name.size())) + QStringLiteral(": ") +
                     QString::number(line.Points);
    }
    return lines.join(QLatin1Char('\n'));
}

QImage SheetEmblem(const AppContext& app, const SheetContent& sheet) {
    return NationEmblem(QtPath(app.Places.DataFolder), sheet.NationIndex);
}

// An empty path goes back to the application's default settings.
void RememberPrintChoicesIn(const QString& path) { ChoicesFile() = path; }

PrintOptions RememberedPrintOptions() {
    const auto settings = Settings();
    PrintOptions options;
    // Anything but the two words written below is the default.
    options.Style =
        settings->value(kStyleKey).toString() == QLatin1String("stat-block") ? SheetStyle::StatBlock : SheetStyle::Full;
    // Stored and compared as a word: a missing key reads as an empty string, so the box starts
    // unchecked.
    options.HeldOnly = settings->value(kHeldOnlyKey).toString() == QLatin1String("true");
    return options;
}

void RememberPrintOptions(const PrintOptions& options) {
    const auto settings = Settings();
    settings->setValue(kStyleKey,
                       options.Style == SheetStyle::StatBlock ? QStringLiteral("stat-block") : QStringLiteral("full"));
    settings->setValue(kHeldOnlyKey, options.HeldOnly ? QStringLiteral("true") : QStringLiteral("false"));
}

void PreviewSheet(QWidget* parent, const SheetContent& sheet, const QImage& emblem) {
    PreviewSheets(parent, {PrintedSheet{sheet, emblem}});
}

// Blocks until the preview is closed. The paint handler refers to `sheets` and `options` instead
// of copying them, which holds because both outlive the exec() call at the end.
void PreviewSheets(QWidget* parent, const std::vector<PrintedSheet>& sheets) {
    if (sheets.empty()) return;
    PrintOptions options = RememberedPrintOptions();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SheetPageLayout());
    const QString name = NameOf(sheets.front().Sheet);
    printer.setDocName(sheets.size() > 1 ? QStringLiteral("Corsavia characters")
                       : name.isEmpty()  ? QStringLiteral("Corsavia character sheet")
                                         : name);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("SheetPreview"));
    // Runs at each repaint of the preview and again for the real print, reading the options as
    // they stand then, so paper and preview agree.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&sheets, &options](QPrinter* target) { PaintSheets(*target, sheets, options); });
    auto* view = preview.findChild<QPrintPreviewWidget*>();
    // The row changes `options` before this runs, so the repaint it triggers already uses the new
    // style.
    QWidget* row = PrintOptionsRow(&preview, options, [view] {
        if (view != nullptr) view->updatePreview();
    });
    // Below the pages, so that the toolbar keeps its own width.
    if (auto* layout = qobject_cast<QBoxLayout*>(preview.layout())) {
        layout->insertWidget(1, row);
    } else {
        // Without a box layout to hold it, the row would float over the dialog's top left corner.
        row->hide();
    }
    // Large enough to read a page (most of the screen's height, a page's proportions wide), and
    // never narrower than the toolbar, whose last button prints.
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // With 1920 by 1040 available, this gives 780 wide and, below, 936 high. A toolbar needing
        // 900 plus 16 raises the width to 916; the screen's width is applied last and wins over
        // both minimums.
        int width = room.height() * 3 / 4;
        if (const auto* toolbar = preview.findChild<QToolBar*>()) {
            const QMargins margins = preview.layout() != nullptr ? preview.layout()->contentsMargins() : QMargins();
            width = std::max(width, toolbar->sizeHint().width() + margins.left() + margins.right() + 16);
        }
        width = std::max(width, row->sizeHint().width());
        preview.resize(std::min(room.width(), width), room.height() * 9 / 10);
    }
    preview.exec();
}

// True means stop: the path was refused and the user has already been told why.
bool RefusedOutput(QWidget* parent, const AppContext& app, const QString& path) {
    const std::optional<std::string> refusal = app.Editing.OutputRefusal(CorePath(path));
    if (refusal) ShowMessageBox(parent, CoreMessage(*refusal));
    return refusal.has_value();
}

QString SaveSheetPdf(QWidget* parent, const AppContext& app, const SheetContent& sheet) {
    PrintOptions options = RememberedPrintOptions();
    const QString path =
        AskWhere(parent, app, NameOf(sheet), QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf)"), &options);
    // The empty test comes first, so a cancelled dialog never reaches the refusal check.
    if (path.isEmpty() || RefusedOutput(parent, app, path)) return {};
    return WritePdf(parent, path, {PrintedSheet{sheet, SheetEmblem(app, sheet)}}, options);
}

QString SaveSheetJson(QWidget* parent, const AppContext& app, const SheetContent& sheet) {
    const QString path =
        AskWhere(parent, app, NameOf(sheet), QStringLiteral("json"), QStringLiteral("JSON files (*.json)"));
    if (path.isEmpty() || RefusedOutput(parent, app, path)) return {};
    FileError error;
    if (!WriteSheetJson(sheet, CorePath(path), error)) {
        ShowMessageBox(parent, CoreMessage(error.MessageText()));
        return {};
    }
    return path;
}

void PrintSeveral(QWidget* parent, const AppContext& app) {
    QFileDialog chooser(parent, QStringLiteral("Print several characters"), SaveFolder(app),
                        QStringLiteral("Save files (*.sav)"));
    chooser.setObjectName(QStringLiteral("PartyFilesDialog"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFiles);
    if (chooser.exec() != QDialog::Accepted) return;
    QStringList files = chooser.selectedFiles();
    if (files.isEmpty()) return;
    // Pages follow the sorted paths, not the order of clicking. The comparison is case-sensitive,
    // so "B.sav" comes before "a.sav" in the same folder.
    files.sort();

    // Every file is read before anything is made: one that cannot be, and nothing is.
    std::vector<PrintedSheet> sheets;
    for (const QString& file : files) {
        // Made anew for each file, so nothing of one character carries over into the next.
        Character character;
        FileError error;
        if (!LoadCharacter(character, CorePath(file), error)) {
            ShowMessageBox(parent, CoreMessage(error.MessageText()));
            return;
        }
        const SheetContent sheet =
            DescribeSheet(character.State, character.Texts(character.NationName()), std::nullopt);
        sheets.push_back(PrintedSheet{sheet, SheetEmblem(app, sheet)});
    }

    QDialog ask(parent);
    ask.setObjectName(QStringLiteral("PartyOutputDialog"));
    ask.setWindowTitle(ApplicationTitle());
    auto* layout = new QVBoxLayout(&ask);
    layout->addWidget(new QLabel(sheets.size() == 1 ? QStringLiteral("One character chosen.")
                                                    : QStringLiteral("%1 characters chosen.").arg(sheets.size()),
                                 &ask));
    auto* buttons = new QHBoxLayout;
    auto* pdf = new QPushButton(QStringLiteral("&PDF..."), &ask);
    pdf->setObjectName(QStringLiteral("PartyPdfButton"));
    auto* print = new QPushButton(QStringLiteral("P&rint..."), &ask);
    print->setObjectName(QStringLiteral("PartyPrintButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &ask);
    cancel->setObjectName(QStringLiteral("PartyCancelButton"));
    for (QPushButton* button : {pdf, print, cancel}) buttons->addWidget(button);
    layout->addLayout(buttons);
    pdf->setDefault(true);
    // Kept apart from QDialog's own results, 0 for rejected and 1 for accepted, so Cancel, Escape
    // or closing the window matches neither branch below.
    enum { kPdf = 2, kPrint = 3 };
    QObject::connect(pdf, &QPushButton::clicked, &ask, [&ask] { ask.done(kPdf); });
    QObject::connect(print, &QPushButton::clicked, &ask, [&ask] { ask.done(kPrint); });
    QObject::connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
    const int chosen = ask.exec();
    if (chosen == kPrint) {
        PreviewSheets(parent, sheets);
    } else if (chosen == kPdf) {
        PrintOptions options = RememberedPrintOptions();
        const QString name = sheets.size() == 1 ? NameOf(sheets.front().Sheet) : QStringLiteral("Party");
        // AskWhere runs before WritePdf is entered and edits `options` in place; as WritePdf takes
        // them by reference, it sees the style picked in the dialog.
        WritePdf(parent,
                 AskWhere(parent, app, name, QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf)"), &options),
                 sheets, options);
    }
}

}  // namespace corsavia
