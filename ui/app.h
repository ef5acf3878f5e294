#pragma once
// What every window shares: the editing session of the one character of the run, the hand-over
// values beside it, whether the sheets keep unsaved copies, where its files live (system/, and the working folder
// with SAVE/ and PERSO/), the application's title that every message box carries, and the
// conversions between the core's Windows-1252 bytes and Qt's Unicode text.

#include <functional>

#include <QFont>
#include <QString>
#include <string>

#include "model/character.h"
#include "model/character_state.h"
#include "model/hand_over.h"
#include "session/session.h"
#include "ui/locations.h"

class QWidget;

namespace corsavia {

struct AppContext {
    // The character on the sheet, its history and the file it came from: every change to it is
    // played through the session.
    corsavia::Session& Editing;
    // Decided at start-up from where the program is; a temporary folder in tests.
    Locations Places;
    // The session's hand-over values: the file last chosen, the viewer's file, a load's texts.
    corsavia::HandOver& HandOver;
    // Each sheet keeps its character's unsaved copy in the recovery folder; not in the tests of
    // a single dialog.
    bool KeepsUnsavedCopies = false;

    const Character& Current() const { return Editing.Current(); }
    const CharacterState& State() const { return Editing.State(); }
};

// How a dialog of the sheet (the arcana, the languages) plays its clicks: the sheet hands its own,
// which keeps the sheet current; a dialog shown by itself plays on the session alone.
using PlayClick = std::function<PlayResult(const Action&, Host&)>;

QString ApplicationTitle();

QString FromCp1252(const std::string& bytes);
std::string ToCp1252(const QString& text);

// A message of the core: Windows-1252 text, except that a path in it comes from the file system,
// which speaks UTF-8 here. Taken as UTF-8 when it is, as Windows-1252 otherwise.
QString CoreMessage(const std::string& bytes);

// A path as the core opens it: in the file system's own encoding.
std::string CorePath(const QString& path);

// The save folder (SAVE) and the personal folder (PERSO) of the working folder. Made at start-up,
// they may have been removed since: made again here when they can be; otherwise the file
// chooser, opened on one, says why it cannot show it.
QString SaveFolder(const AppContext& app);
QString PersonalFolder(const AppContext& app);

// The name proposed for the character's file: its name, with what a file name cannot hold
// replaced, and `extension` (".sav"); empty when the name gives none.
QString ProposedFileName(const QString& name, const QString& extension);

// The system's fixed-pitch font, so that the fixed-width columns of list rows line up.
QFont FixedFont();

// A message box with an OK button and the application's title; `details`, when given, is shown
// in smaller type below the text. It carries the warning sign: what it says is a refusal or a
// failure.
void ShowMessageBox(QWidget* parent, const QString& text, const QString& details = QString());
// The same for a note that refuses nothing (About), with the information sign.
void ShowNote(QWidget* parent, const QString& text, const QString& details = QString());
// OK and Cancel, with the question sign; true for OK.
bool AskOkCancel(QWidget* parent, const QString& text);

}  // namespace corsavia
