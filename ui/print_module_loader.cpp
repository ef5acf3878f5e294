#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <optional>
#include <string>

#include "build_info.h"
#include "ui/app.h"
#include "ui/print_module.h"

// The module's entry when this program links the printing code itself (the window tests do):
// that copy is then used in place of loading the module. Null in the program.
extern "C" const corsavia::PrintModule* corsavia_print_module(int version) __attribute__((weak));

namespace corsavia::printing {

namespace {

const char* const kModuleFile = "corsavia-print.so";

// Beside the program first (the build tree, a portable copy), then where the package installs
// it relative to the programs' folder. Both come from the program's own path.
QStringList Candidates() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program + QLatin1Char('/') + QLatin1String(kModuleFile),
            QDir::cleanPath(program + QLatin1Char('/') + QLatin1String(kInstalledModulesFromPrograms) +
                            QLatin1Char('/') + QLatin1String(kModuleFile))};
}

// Where the print choices are kept, until the module is there to be told.
QString& PrintChoicesPath() {
    static QString path;
    return path;
}

struct Loaded {
    const PrintModule* Table = nullptr;
    QString Reason;
};

const PrintModule* Available(QWidget* parent) {
    QString reason;
    const PrintModule* module = Module(&reason);
    if (module == nullptr) ShowMessageBox(parent, QStringLiteral("Printing is not available: ") + reason);
    return module;
}

}  // namespace

const PrintModule* LoadPrintModule(const QStringList& paths, QString& reason) {
    for (const QString& path : paths) {
        if (!QFileInfo(path).isFile()) continue;
        // Kept loaded until the program ends: the module's code may still be on the stack of a
        // dialog when any handle would go.
        auto* library = new QLibrary(path);
        if (!library->load()) {
            reason = library->errorString();
            delete library;
            return nullptr;
        }
        const auto entry = reinterpret_cast<PrintModuleEntry>(library->resolve(kPrintModuleEntry));
        const PrintModule* table = entry != nullptr ? entry(kPrintModuleVersion) : nullptr;
        if (table == nullptr) {
            reason = QDir::toNativeSeparators(path) +
                     QStringLiteral(" is no printing module of this version of the program");
            library->unload();
            delete library;
        }
        return table;
    }
    QStringList shown;
    for (const QString& path : paths) shown << QDir::toNativeSeparators(path);
    reason = QStringLiteral("the printing module is missing (looked for ") + shown.join(QStringLiteral(", ")) +
             QLatin1Char(')');
    return nullptr;
}

const PrintModule* Module(QString* reason) {
    static const Loaded loaded = [] {
        Loaded result;
        result.Table = corsavia_print_module != nullptr ? corsavia_print_module(kPrintModuleVersion)
                                                        : LoadPrintModule(Candidates(), result.Reason);
        if (result.Table != nullptr && !PrintChoicesPath().isEmpty())
            result.Table->RememberPrintChoicesIn(PrintChoicesPath());
        return result;
    }();
    if (loaded.Table == nullptr && reason != nullptr) *reason = loaded.Reason;
    return loaded.Table;
}

QString PointsTooltip(const PointsAccount& account) {
    const PrintModule* module = Module();
    return module != nullptr ? module->PointsTooltip(account) : QString();
}

void PreviewSheet(QWidget* parent, const AppContext& app, const SheetContent& sheet) {
    if (const PrintModule* module = Available(parent)) module->PreviewSheet(parent, app, sheet);
}

QString SaveSheetPdf(QWidget* parent, const AppContext& app, const SheetContent& sheet) {
    const PrintModule* module = Available(parent);
    return module != nullptr ? module->SaveSheetPdf(parent, app, sheet) : QString();
}

QString SaveSheetJson(QWidget* parent, const AppContext& app, const SheetContent& sheet) {
    const PrintModule* module = Available(parent);
    return module != nullptr ? module->SaveSheetJson(parent, app, sheet) : QString();
}

void RememberPrintChoicesIn(const QString& path) { PrintChoicesPath() = path; }

bool RefusedOutput(QWidget* parent, const AppContext& app, const QString& path) {
    const std::optional<std::string> refusal = app.Editing.OutputRefusal(CorePath(path));
    if (refusal) ShowMessageBox(parent, CoreMessage(*refusal));
    return refusal.has_value();
}

void PrintSeveral(QWidget* parent, const AppContext& app) {
    if (const PrintModule* module = Available(parent)) module->PrintSeveral(parent, app);
}

}  // namespace corsavia::printing
