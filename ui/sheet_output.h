#pragma once
// The sheet's ways out besides the text export: the print preview (with its print button), a PDF
// through the system's save dialog, and the JSON for other tools, all made from the core's sheet
// content. The sheet and the text viewer both call these. Nothing is refused for a negative
// balance: a sheet in progress may be printed.

#include <QImage>
#include <QString>

#include "files/sheet_content.h"
#include "ui/app.h"

class QWidget;

namespace corsavia {

// Shows why an output may not go to `path` (the character's own file, a save file); true then.
bool RefusedOutput(QWidget* parent, const AppContext& app, const QString& path);

// The points display's tooltip: one category a line, "other" when the rules made one, the total.
QString PointsTooltip(const PointsAccount& account);

// The emblem of the character's nation from the program's folder (a null image when missing).
QImage SheetEmblem(const AppContext& app, const SheetContent& sheet);

// The print preview, modal, named "SheetPreview"; its own button prints through the system.
void PreviewSheet(QWidget* parent, const SheetContent& sheet, const QImage& emblem);

// The save dialog, named "SheetSaveDialog", proposing the character's name with `suffix` ("pdf"
// or "json") in the PERSO folder; then the file, written whole or not at all. A failure is shown
// in a message box. Returns the path written, or empty when nothing was.
// Both refuse, with a message that says why, the file the character came from or was saved to
// and any save file.
QString SaveSheetPdf(QWidget* parent, const AppContext& app, const SheetContent& sheet);
QString SaveSheetJson(QWidget* parent, const AppContext& app, const SheetContent& sheet);

}  // namespace corsavia
