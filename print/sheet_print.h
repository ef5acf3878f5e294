#pragma once
// The printed character sheet: a title block with the name, the player, the nation's emblem and
// the points with their breakdown, the traits in a row, the skills with every knack, the schools,
// the advantages, and sorcery, arcane and languages. One painting path, from the core's sheet
// content, feeds the print dialog, the print preview and the PDF file. Pages break between rows,
// never through one, and each page carries the name and its number. Qt Gui and PrintSupport only:
// the windows and corsavia-cli both use it.

#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QString>

#include "files/sheet_content.h"

class QPagedPaintDevice;

namespace corsavia {

// A4, or Letter where the locale measures in US units; 15 mm margins, room for any printer.
QPageLayout SheetPageLayout(const QLocale& locale = QLocale());

// Paints every page on a device already begun with no painter; returns the number of pages.
// The device's page layout is used as it is (a print dialog may have changed it).
int PaintSheet(QPagedPaintDevice& device, const SheetContent& sheet, const QImage& emblem);

// The picture of nation `nation` in the data folder (system/), or a null image.
QImage NationEmblem(const QString& dataFolder, int nation);

// Writes the sheet as a PDF at `path`, whole or not at all (the previous file stays until the
// new one is complete). Refuses a path that is not a plain file. On failure `reason` says why.
bool WriteSheetPdf(const SheetContent& sheet, const QImage& emblem, const QString& path, QString& reason);

}  // namespace corsavia
