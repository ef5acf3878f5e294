#pragma once
// What every window shares: the one character state of the run, the program's folder (where
// system/, SAVE/ and PERSO/ live), the application's title that every message box carries, and
// the conversions between the core's Windows-1252 bytes and Qt's Unicode text.

#include <QFont>
#include <QString>
#include <string>

#include "model/character_state.h"

class QWidget;

namespace corsavia {

struct AppContext {
    CharacterState& State;
    // Folder of the program: the executable's folder when run, a temporary one in tests.
    QString ProgramFolder;
};

QString ApplicationTitle();

QString FromCp1252(const std::string& bytes);
std::string ToCp1252(const QString& text);

// The system's fixed-pitch font, so that the fixed-width columns of list rows line up.
QFont FixedFont();

// A message box with an OK button and the application's title.
void ShowMessageBox(QWidget* parent, const QString& text);
// OK and Cancel; true for OK.
bool AskOkCancel(QWidget* parent, const QString& text);

}  // namespace corsavia
