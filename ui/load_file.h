#pragma once
// The file chooser of Load, Save and Export. The caller sets it up (pattern, folder, pattern
// box, proposed name, caption, in that order), runs exec() and reads currentFile(): the folder
// of the folder list joined with the name typed, or the empty text when nothing was chosen. It
// reads and writes no file; it only looks whether the chosen one exists, to ask before a save
// or an export replaces it. The caption is its mode: "Open File" never asks, and a name typed
// without the pattern's extension ("Ines" for "*.sav") finds the file that has it.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace corsavia {

class FolderPathLabel;

class LoadFile final : public QDialog {
    Q_OBJECT

public:
    explicit LoadFile(QWidget* parent = nullptr);

    // The pattern of the file list, such as "*.sav" (several may be joined by ';').
    void setPattern(const QString& pattern);
    // The folder of the folder list; the file list follows it.
    void setFolder(const QString& path);
    // What the grey pattern box shows; nothing reads it back.
    void setPatternText(const QString& text);
    // The proposed name in the file name box.
    void setFileName(const QString& name);
    void setCaption(const QString& caption);

    QString folder() const { return folder_; }
    // The chosen path after Ok; empty after Cancel or the window's close button.
    QString currentFile() const { return currentFile_; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChangeFolder(const QString& path);
    void DriveLstChange(int index);
    void DirLstActivate(QListWidgetItem* item);
    void FileLstClick(QListWidgetItem* item);
    bool Listed(const QString& name) const;
    void OkButClick();
    void CancelbutClick();
    void Tell(const QString& text);

    QComboBox* driveLst_;
    FolderPathLabel* dirPath_;
    QListWidget* dirLst_;
    QListWidget* fileLst_;
    QLineEdit* fileWin_;
    QLineEdit* patternText_;
    QPushButton* okBut_;
    QPushButton* cancelbut_;

    QString pattern_ = QStringLiteral("*");
    QString folder_;
    QString currentFile_;
    // A folder that could not be shown while the dialog was still being set up: said once it
    // is on the screen.
    QString pendingMessage_;
    bool shown_ = false;
};

// What Load, Save and Export give the chooser: an empty file name proposes none, an empty caption
// leaves "Open File" (which never asks before a file is replaced).
struct ChooserSetUp {
    QString Pattern;
    QString Folder;
    QString FileName;
    QString Caption;
};

// Sets a fresh chooser up in the caller's order, shows it modally over `parent` and returns the
// chosen path, or the empty text when nothing was chosen.
QString ChooseFile(QWidget* parent, const ChooserSetUp& setUp);

}  // namespace corsavia
