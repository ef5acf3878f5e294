#pragma once
// The sheet's ways out besides the text export: the print preview (with its print button), a PDF
// through the system's save dialog, and the JSON for other tools, all made from the core's sheet
// content; and the party, several save files printed or put in one PDF. The sheet, the text
// viewer and the start-up window call these. Nothing is refused for a negative balance: a sheet
// in progress may be printed.
//
// The preview and the PDF's save dialog offer the style ("Full sheet" or "Stat block") and, for
// the full sheet, leaving out the knacks at rank 0; the last choice is remembered.

#include <QImage>
#include <QString>

#include "files/sheet_content.h"
#include "print/sheet_print.h"
#include "ui/app.h"

class QWidget;

namespace corsavia {

// Shows why an output may not go to `path` (the character's own file, a save file); true then.
bool RefusedOutput(QWidget* parent, const AppContext& app, const QString& path);

// The points display's tooltip: one category a line, "other" when the rules made one, the total.
QString PointsTooltip(const PointsAccount& account);

// The emblem of the character's nation from the program's folder (a null image when missing).
QImage SheetEmblem(const AppContext& app, const SheetContent& sheet);

// Where the last choice is kept: a file of the working folder, so that a copy that keeps
// everything in its own folder keeps this too (the program's main sets it); until it is set,
// the user's Qt settings.
void RememberPrintChoicesIn(const QString& path);
// The style and options last chosen (the full sheet, every knack, until one is chosen).
PrintOptions RememberedPrintOptions();
void RememberPrintOptions(const PrintOptions& options);

// The print preview, modal, named "SheetPreview"; its own button prints through the system.
// Below its pages, "SheetStyleChoice" and "HeldOnlyCheck" change what it shows.
void PreviewSheet(QWidget* parent, const SheetContent& sheet, const QImage& emblem);
void PreviewSheets(QWidget* parent, const std::vector<PrintedSheet>& sheets);

// The save dialog, named "SheetSaveDialog", proposing the character's name with `suffix` ("pdf"
// or "json") in the PERSO folder; then the file, written whole or not at all. A failure is shown
// in a message box. Returns the path written, or empty when nothing was.
// Both refuse, with a message that says why, the file the character came from or was saved to
// and any save file.
QString SaveSheetPdf(QWidget* parent, const AppContext& app, const SheetContent& sheet);
QString SaveSheetJson(QWidget* parent, const AppContext& app, const SheetContent& sheet);

// "Print several...": save files chosen in SAVE ("PartyFilesDialog"), read whole (one that
// cannot be read is named and nothing is made), then "PartyOutputDialog" offers the party's PDF
// or its print preview.
void PrintSeveral(QWidget* parent, const AppContext& app);

}  // namespace corsavia
