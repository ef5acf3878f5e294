/*
 * Gives the windows their shared text conversions, folders, font and message boxes. Core text
 * comes in through FromCp1252 or CoreMessage and goes back through ToCp1252, while paths take
 * CorePath, because the file system has an encoding of its own. Both kinds of OK box go through
 * ShowOkBox and differ only in their sign.
 */
#include "ui/app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QStringDecoder>

#include "model/text.h"
#include "ui/accessibility.h"
#include "ui/controls.h"

namespace corsavia {

QString ApplicationTitle() { return QStringLiteral("Caracter Generator For Corsavia 1.0B"); }

QString FromCp1252(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

std::string ToCp1252(const QString& text) {
    if (std::optional<std::string> bytes = Utf8ToCp1252(text.toStdString())) return *bytes;
    // The sheet's boxes take only what the code page has; should another letter slip through,
    // it alone is marked, and the rest of the text is kept.
    std::string bytes;
    // toUcs4 yields whole code points, so a letter that takes two QChars becomes one "?": an emoji
    // between A and B gives "A?B".
    for (const char32_t letter : text.toUcs4()) {
        bytes += Utf8ToCp1252(CodePointsToUtf8(std::u32string_view(&letter, 1))).value_or("?");
    }
    return bytes;
}

QString CoreMessage(const std::string& bytes) {
    // Stateless makes a sequence cut off at the end an error: "café" in Windows-1252 ends in byte
    // E9, which opens a three-byte UTF-8 sequence, so the text is read as Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens on conversion to QString, so hasError() must be asked after this.
    const QString text = utf8(QByteArray::fromStdString(bytes));
    return utf8.hasError() ? FromCp1252(bytes) : text;
}

std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

namespace {

QString MadeFolder(const std::string& folder) {
    const QString path = QtPath(folder);
    // mkdir makes the last level only, and the path is returned whether or not it succeeds.
    if (!QFileInfo(path).isDir()) QDir().mkdir(path);
    return path;
}

}  // namespace

QString SaveFolder(const AppContext& app) { return MadeFolder(app.Places.SaveFolder()); }
QString PersonalFolder(const AppContext& app) { return MadeFolder(app.Places.PersonalFolder()); }

QString ProposedFileName(const QString& name, const QString& extension) {
    return QString::fromStdString(FileNameFor(name.toStdString(), extension.toStdString()));
}

QFont FixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

namespace {

void ShowOkBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details) {
    // Has to come before the box is built, which may be the program's first window.
    InstallAccessibleInterfaces();
    ModalWindow<QMessageBox> box(new QMessageBox(icon, ApplicationTitle(), text, QMessageBox::Ok, parent));
    box->setInformativeText(details);
    box.exec();
}

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text, const QString& details) {
    ShowOkBox(parent, QMessageBox::Warning, text, details);
}

void ShowNote(QWidget* parent, const QString& text, const QString& details) {
    ShowOkBox(parent, QMessageBox::Information, text, details);
}

bool AskOkCancel(QWidget* parent, const QString& text) {
    InstallAccessibleInterfaces();
    ModalWindow<QMessageBox> box(new QMessageBox(QMessageBox::Question, ApplicationTitle(), text,
                                                 QMessageBox::Ok | QMessageBox::Cancel, parent));
    // A question whose window went was not answered OK.
    return box.exec() == QMessageBox::Ok && box;
}

}  // namespace corsavia
