#include "ui/app.h"

#include <QFontDatabase>
#include <QMessageBox>

#include "model/text.h"

namespace corsavia {

QString ApplicationTitle() { return QStringLiteral("Caracter Generator For Corsavia 1.0B"); }

QString FromCp1252(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

std::string ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QFont FixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskOkCancel(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace corsavia
