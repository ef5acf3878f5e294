#pragma once
// The printed character sheets, painted with Qt Gui from the core's sheet content, for the print
// dialog, the print preview and the PDF file alike. Two styles: the full sheet (title block with
// the nation's emblem and the points, traits, skills with their knacks, schools, advantages,
// sorcery, arcane, languages, and ruled boxes to fill in at the table), and stat blocks for the
// game master, several to a page in two columns. Several characters make one document: a party
// page first, then each character's sheet on pages of its own, numbered on their own.
// Pages break between rows, never through one. The PDF is painted into memory and handed whole
// to the one atomic writer.

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QString>

#include <vector>

#include "files/sheet_content.h"

class QPagedPaintDevice;

namespace corsavia {

enum class SheetStyle { Full, StatBlock };

struct PrintOptions {
    SheetStyle Style = SheetStyle::Full;
    // The full sheet leaves out the knacks at rank 0 (stat blocks always do).
    bool HeldOnly = false;
};

struct PrintedSheet {
    SheetContent Sheet;
    QImage Emblem;  // may be null
};

// A4, or Letter where the locale measures in US units; 15 mm margins, room for any printer.
QPageLayout SheetPageLayout(const QLocale& locale = QLocale());

// Paints every page on a device already begun with no painter; returns the number of pages, 0
// when nothing could be painted. The device's page layout is used as it is (a print dialog may
// have changed it).
int PaintSheets(QPagedPaintDevice& device, const std::vector<PrintedSheet>& sheets, const PrintOptions& options);
int PaintSheet(QPagedPaintDevice& device, const SheetContent& sheet, const QImage& emblem);

// Empty when the faces the sheet is set in can be loaded; otherwise why not (without them a PDF
// would hold blank boxes where the text should be). Needs a running QGuiApplication.
QString MissingSheetFonts();

// The picture of nation `nation` in the data folder (system/), or a null image.
QImage NationEmblem(const QString& dataFolder, int nation);

// The whole PDF of `sheets` in memory; empty with `reason` set when it cannot be made.
QByteArray SheetPdf(const std::vector<PrintedSheet>& sheets, const PrintOptions& options, QString& reason);

// Writes the PDF at `path` through the atomic writer: whole or not at all, the previous file
// kept until the new one is complete, a symbolic link followed, anything that is not a plain
// file refused, the replaced file's owner kept. On failure `reason` says why.
bool WriteSheetsPdf(const std::vector<PrintedSheet>& sheets, const PrintOptions& options, const QString& path,
                    QString& reason);
bool WriteSheetPdf(const SheetContent& sheet, const QImage& emblem, const QString& path, QString& reason);

}  // namespace corsavia
