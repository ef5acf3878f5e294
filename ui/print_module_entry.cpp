// The entry of the printing module (corsavia-print.so): the sheet's print preview, PDF and JSON,
// handed to the program that loaded it as one table of functions.

#include "ui/print_module.h"
#include "ui/sheet_output.h"

namespace {

void Preview(QWidget* parent, const corsavia::AppContext& app, const corsavia::SheetContent& sheet) {
    corsavia::PreviewSheet(parent, sheet, corsavia::SheetEmblem(app, sheet));
}

const corsavia::PrintModule kTable{
    corsavia::kPrintModuleVersion, &corsavia::PointsTooltip, &Preview,
    &corsavia::SaveSheetPdf,       &corsavia::SaveSheetJson, &corsavia::RememberPrintChoicesIn,
    &corsavia::PrintSeveral};

}  // namespace

extern "C" __attribute__((visibility("default"))) const corsavia::PrintModule* corsavia_print_module(int version) {
    return version == corsavia::kPrintModuleVersion ? &kTable : nullptr;
}
