#pragma once
// The text viewer: one list row per line of a plain-text file (Windows-1252, CRLF or LF line
// ends) in the fixed-pitch font, and a Close button. It shows the help file and the text sheet
// just exported. A file it cannot open, one that is no plain file and one larger than
// kLargestViewedFile give an empty list and a message saying why. The rows are cut from the
// file's bytes as the list draws them, so a file of many short lines costs no more than its size.

#include <functional>

#include <QDialog>
#include <QString>

#include "ui/app.h"

class QHBoxLayout;
class QListView;
class QPushButton;

namespace corsavia {

// The help file and a character's export are a few kilobytes; a file far larger is neither.
inline constexpr qint64 kLargestViewedFile = qint64(1) << 20;

class TextLines;

class HelpForm final : public QDialog {
    Q_OBJECT

public:
    explicit HelpForm(const QString& path, QWidget* parent = nullptr);

    // Why the file could not be read, or the empty text when it was.
    QString loadError() const { return loadError_; }

    // For an export: the buttons "Print..." (PrintBut) and "PDF..." (PdfBut) before Close, which
    // print and save the character's sheet as the sheet's own commands do.
    void OfferSheet(std::function<void()> print, std::function<void()> pdf);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListView* helpLst_;
    TextLines* lines_;
    QPushButton* fermer_;
    QHBoxLayout* buttons_;
    QString loadError_;
    bool shown_ = false;
};

// Which window's Help button was pressed: the two say the missing file differently.
enum class HelpCaller { MenuForm, Perso };

// The path of the help file in the program's folder.
QString HelpFilePath(const AppContext& app);

// The Help buttons: shows the help file in the viewer, modally over `parent`, or says that it is
// missing.
void ShowHelp(AppContext& app, QWidget* parent, HelpCaller caller);

}  // namespace corsavia
