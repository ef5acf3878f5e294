#include "ui/sheet_output.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

#include "files/sheet_json.h"
#include "print/sheet_print.h"

namespace corsavia {

namespace {

// The save dialog of the system where there is one; the name proposed is the character's.
QString AskWhere(QWidget* parent, const AppContext& app, const SheetContent& sheet, const QString& suffix,
                 const QString& filter) {
    const QString name = QString::fromStdString(sheet.Name).trimmed();
    QFileDialog dialog(parent, QStringLiteral("Save ") + suffix.toUpper(), WorkingFolder(app, QStringLiteral("PERSO")), filter);
    dialog.setObjectName(QStringLiteral("SheetSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (!name.isEmpty()) dialog.selectFile(name + QLatin1Char('.') + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString PointsTooltip(const PointsAccount& account) {
    QStringList lines;
    for (const AccountLine& line : AccountLines(account)) {
        lines << QString::fromLatin1(line.Name.data(), static_cast<int>(line.Name.size())) + QStringLiteral(": ") +
                     QString::number(line.Points);
    }
    return lines.join(QLatin1Char('\n'));
}

QImage SheetEmblem(const AppContext& app, const SheetContent& sheet) { return NationEmblem(app.Places.DataFolder, sheet.NationIndex); }

void PreviewSheet(QWidget* parent, const SheetContent& sheet, const QImage& emblem) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SheetPageLayout());
    printer.setDocName(sheet.Name.empty() ? QStringLiteral("Corsavia character sheet") : QString::fromStdString(sheet.Name));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("SheetPreview"));
    // Large enough to read a page: most of the screen's height, a page's proportions wide.
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        preview.resize(std::min(room.width(), room.height() * 3 / 4), room.height() * 9 / 10);
    }
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&sheet, &emblem](QPrinter* target) { PaintSheet(*target, sheet, emblem); });
    preview.exec();
}

bool RefusedOutput(QWidget* parent, const AppContext& app, const QString& path) {
    const std::optional<std::string> refusal = app.Editing.OutputRefusal(CorePath(path));
    if (refusal) ShowMessageBox(parent, CoreMessage(*refusal));
    return refusal.has_value();
}

QString SaveSheetPdf(QWidget* parent, const AppContext& app, const SheetContent& sheet) {
    const QString path = AskWhere(parent, app, sheet, QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty() || RefusedOutput(parent, app, path)) return {};
    QString reason;
    if (!WriteSheetPdf(sheet, SheetEmblem(app, sheet), path, reason)) {
        ShowMessageBox(parent, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
        return {};
    }
    return path;
}

QString SaveSheetJson(QWidget* parent, const AppContext& app, const SheetContent& sheet) {
    const QString path = AskWhere(parent, app, sheet, QStringLiteral("json"), QStringLiteral("JSON files (*.json)"));
    if (path.isEmpty() || RefusedOutput(parent, app, path)) return {};
    FileError error;
    if (!WriteSheetJson(sheet, CorePath(path), error)) {
        ShowMessageBox(parent, CoreMessage(error.MessageText()));
        return {};
    }
    return path;
}

}  // namespace corsavia
