#pragma once
// The sheet's printing, PDF and JSON files live in a module of their own (corsavia-print.so,
// with Qt PrintSupport), loaded the first time the user asks for one of them: the program starts
// without the printing libraries. The module lies beside the program in the build tree or a
// portable copy, or in the package's library folder once installed; it is looked for from the
// program's own folder only, never from a search path.
//
// The functions below load it when needed and hand over to it. When it cannot be loaded, the
// user is told why in a message box and nothing is written.

#include <QString>
#include <QStringList>

#include "files/sheet_content.h"
#include "rules/breakdown.h"

class QWidget;

namespace corsavia {

struct AppContext;

// What the module offers, in one table; the version guards against a module of another build.
struct PrintModule {
    int Version;
    QString (*PointsTooltip)(const PointsAccount& account);
    void (*PreviewSheet)(QWidget* parent, const AppContext& app, const SheetContent& sheet);
    QString (*SaveSheetPdf)(QWidget* parent, const AppContext& app, const SheetContent& sheet);
    QString (*SaveSheetJson)(QWidget* parent, const AppContext& app, const SheetContent& sheet);
    void (*RememberPrintChoicesIn)(const QString& path);
    void (*PrintSeveral)(QWidget* parent, const AppContext& app);
};

inline constexpr int kPrintModuleVersion = 2;
// The one symbol the module exports: returns its table, or null for another version.
inline constexpr const char* kPrintModuleEntry = "corsavia_print_module";
using PrintModuleEntry = const PrintModule* (*)(int version);

namespace printing {

// The module's table, loading it the first time; null with `reason` set when it cannot be.
const PrintModule* Module(QString* reason = nullptr);

// Loads the first of `paths` that exists and returns its table (kept loaded until the program
// ends); null with `reason` saying why when none exists, or it is no module of this version.
const PrintModule* LoadPrintModule(const QStringList& paths, QString& reason);

// The points display's tooltip (empty when the module cannot be loaded).
QString PointsTooltip(const PointsAccount& account);
// The print preview of the sheet, with the nation's emblem.
void PreviewSheet(QWidget* parent, const AppContext& app, const SheetContent& sheet);
// The save dialog, then the file; the path written, or empty.
QString SaveSheetPdf(QWidget* parent, const AppContext& app, const SheetContent& sheet);
QString SaveSheetJson(QWidget* parent, const AppContext& app, const SheetContent& sheet);
// Where the print choices are kept: noted now, handed to the module when it is loaded.
void RememberPrintChoicesIn(const QString& path);
// Shows why an output may not go to `path` (the character's own file, a save file); true then.
// Here rather than in the module, so that the text export never loads printing.
bool RefusedOutput(QWidget* parent, const AppContext& app, const QString& path);
// "Print several...", from the start-up window.
void PrintSeveral(QWidget* parent, const AppContext& app);

}  // namespace printing

}  // namespace corsavia
