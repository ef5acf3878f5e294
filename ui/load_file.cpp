#include "ui/load_file.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/app.h"
#include "ui/controls.h"

namespace corsavia {

namespace {

const QString kUp = QStringLiteral("..");

// Why the folder cannot be listed, or the empty text when it can.
QString FolderProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("it does not exist");
    if (!info.isDir()) return QStringLiteral("it is not a folder");
    if (!info.isReadable() || !info.isExecutable()) return QStringLiteral("access denied");
    return QString();
}

// The folder is chosen in the folder list: a name that reaches into another folder or stands for
// several files cannot be saved under as typed.
bool HoldsSeparatorOrWildcard(const QString& name) {
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
            c == QLatin1Char('[')) {
            return true;
        }
    }
    return false;
}

// ".sav" for the pattern "*.sav"; empty for several patterns or one with other wildcards.
QString SingleExtension(const QString& pattern) {
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.size() < 3) return QString();
    const QString extension = pattern.mid(1);
    for (const QChar c : extension) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(';')) {
            return QString();
        }
    }
    return extension;
}

}  // namespace

// The current folder above the folder list; a long path is cut in the middle, whole in its tip.
class FolderPathLabel final : public QLabel {
public:
    using QLabel::QLabel;
    void setPath(const QString& path) {
        path_ = QDir::toNativeSeparators(path);
        setToolTip(path_);
        Elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

private:
    void Elide() { setText(fontMetrics().elidedText(path_, Qt::ElideMiddle, qMax(width(), 40))); }
    QString path_;
};

LoadFile::LoadFile(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LoadFile"));
    setWindowTitle(QStringLiteral("Open File"));

    driveLst_ = new QComboBox(this);
    driveLst_->setObjectName(QStringLiteral("DriveLst"));
    for (const QFileInfo& drive : QDir::drives()) {
        driveLst_->addItem(QDir::toNativeSeparators(drive.absolutePath()), drive.absolutePath());
        driveLst_->setItemData(driveLst_->count() - 1,
                               QStringLiteral("Drive ") + QDir::toNativeSeparators(drive.absolutePath()),
                               Qt::AccessibleTextRole);
    }
    dirPath_ = new FolderPathLabel(this);
    dirPath_->setObjectName(QStringLiteral("DirPath"));
    dirLst_ = new QListWidget(this);
    dirLst_->setObjectName(QStringLiteral("DirLst"));
    fileLst_ = new QListWidget(this);
    fileLst_->setObjectName(QStringLiteral("FileLst"));
    fileWin_ = new QLineEdit(this);
    fileWin_->setObjectName(QStringLiteral("FileWin"));
    patternText_ = new QLineEdit(this);
    patternText_->setObjectName(QStringLiteral("PatternText"));
    LookReadOnly(patternText_);
    patternText_->setFocusPolicy(Qt::NoFocus);
    okBut_ = new QPushButton(QStringLiteral("Ok"), this);
    okBut_->setObjectName(QStringLiteral("OkBut"));
    okBut_->setDefault(true);
    cancelbut_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbut_->setObjectName(QStringLiteral("Cancelbut"));
    // No caption says what these are: the screen reader is told.
    // A screen reader names a combo box by the label it has; this one is never shown.
    auto* driveLabel = new QLabel(QStringLiteral("Drive"), this);
    driveLabel->setBuddy(driveLst_);
    driveLabel->hide();
    dirLst_->setAccessibleName(QStringLiteral("Folders"));
    fileLst_->setAccessibleName(QStringLiteral("Files"));
    fileWin_->setAccessibleName(QStringLiteral("File name"));
    patternText_->setAccessibleName(QStringLiteral("File type"));

    auto* lists = new QGridLayout;
    lists->addWidget(driveLst_, 0, 0);
    lists->addWidget(dirPath_, 1, 0);
    lists->addWidget(dirLst_, 2, 0);
    lists->addWidget(fileLst_, 0, 1, 3, 1);
    lists->setRowStretch(2, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 1);
    auto* names = new QHBoxLayout;
    names->addWidget(fileWin_, 3);
    names->addWidget(patternText_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBut_);
    buttons->addWidget(cancelbut_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(names);
    layout->addLayout(buttons);

    connect(driveLst_, &QComboBox::activated, this, &LoadFile::DriveLstChange);
    connect(dirLst_, &QListWidget::itemActivated, this, &LoadFile::DirLstActivate);
    connect(fileLst_, &QListWidget::itemClicked, this, &LoadFile::FileLstClick);
    // A keyboard move selects the row it reaches, and fills the name box as a click does; the
    // row a list makes current as it takes the focus is not selected, and leaves the name alone.
    connect(fileLst_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = fileLst_->selectedItems();
        if (!selected.isEmpty()) FileLstClick(selected.front());
    });
    connect(fileLst_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        FileLstClick(item);
        OkButClick();
    });
    // Enter in a list acts in the list alone (the view lets it on to the default button, Ok).
    dirLst_->installEventFilter(this);
    fileLst_->installEventFilter(this);
    connect(okBut_, &QPushButton::clicked, this, &LoadFile::OkButClick);
    connect(cancelbut_, &QPushButton::clicked, this, &LoadFile::CancelbutClick);

    ChangeFolder(QDir::currentPath());
    CentreOnScreen(this);
}

QSize LoadFile::sizeHint() const { return QDialog::sizeHint().expandedTo(QSize(560, 380)); }

void LoadFile::setPattern(const QString& pattern) {
    pattern_ = pattern;
    ChangeFolder(folder_);
}

void LoadFile::setFolder(const QString& path) { ChangeFolder(path); }

void LoadFile::setPatternText(const QString& text) { patternText_->setText(text); }

void LoadFile::setFileName(const QString& name) { fileWin_->setText(name); }

void LoadFile::setCaption(const QString& caption) { setWindowTitle(caption); }

void LoadFile::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    fileWin_->setFocus();
    if (!pendingMessage_.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            const QString text = pendingMessage_;
            pendingMessage_.clear();
            ShowMessageBox(this, text);
        });
    }
}

bool LoadFile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != dirLst_ && watched != fileLst_)) {
        return QDialog::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    auto* list = static_cast<QListWidget*>(watched);
    if (QListWidgetItem* item = list->currentItem(); item != nullptr) emit list->itemActivated(item);
    return true;
}

void LoadFile::Tell(const QString& text) {
    if (shown_) {
        ShowMessageBox(this, text);
    } else {
        pendingMessage_ = text;
    }
}

void LoadFile::ChangeFolder(const QString& path) {
    folder_ = QDir::cleanPath(QDir(path).absolutePath());
    if (!shown_) pendingMessage_.clear();
    dirPath_->setPath(folder_);

    // The drive list follows the folder: the longest root that holds it.
    {
        const QSignalBlocker blocker(driveLst_);
        int best = -1;
        qsizetype bestLength = -1;
        for (int i = 0; i < driveLst_->count(); ++i) {
            const QString root = driveLst_->itemData(i).toString();
            if (folder_.startsWith(root, Qt::CaseInsensitive) && root.size() > bestLength) {
                best = i;
                bestLength = root.size();
            }
        }
        driveLst_->setCurrentIndex(best);
    }

    dirLst_->clear();
    fileLst_->clear();
    const QDir dir(folder_);
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent), kUp);
        up->setData(Qt::AccessibleTextRole, QStringLiteral("Parent folder"));
        dirLst_->addItem(up);
    }
    const QString problem = FolderProblem(folder_);
    if (!problem.isEmpty()) {
        Tell(QStringLiteral("Cannot show the folder %1 : %2").arg(QDir::toNativeSeparators(folder_), problem));
        return;
    }
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(folderIcon, name);
        item->setData(Qt::UserRole, name);
        dirLst_->addItem(item);
    }
    const QStringList patterns = pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    fileLst_->addItems(dir.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void LoadFile::DriveLstChange(int index) {
    if (index >= 0) ChangeFolder(driveLst_->itemData(index).toString());
}

void LoadFile::DirLstActivate(QListWidgetItem* item) {
    if (item == nullptr) return;
    const QString name = item->data(Qt::UserRole).toString();
    // The way up has no name of its own; a folder's name is kept apart from its row text.
    ChangeFolder(name.isEmpty() ? QDir::cleanPath(folder_ + QStringLiteral("/..")) : QDir(folder_).filePath(name));
}

void LoadFile::FileLstClick(QListWidgetItem* item) {
    if (item != nullptr) fileWin_->setText(item->text());
}

bool LoadFile::Listed(const QString& name) const {
    for (int i = 0; i < fileLst_->count(); ++i) {
        if (fileLst_->item(i)->text() == name) return true;
    }
    return false;
}

void LoadFile::OkButClick() {
    const QString name = fileWin_->text();
    if (name.trimmed().isEmpty()) {
        ShowMessageBox(this, QStringLiteral("SVP Entrer un nom de fichier"));
        return;
    }
    // A file of the list is the file it names, whatever its letters: the path is joined, not
    // matched as a pattern.
    if (!Listed(name) && HoldsSeparatorOrWildcard(name)) {
        ShowMessageBox(this, QStringLiteral("A file name cannot hold / \\ * ? or [ : choose the folder in the "
                                            "folder list and type the bare name of the file."));
        return;
    }
    const bool opening = windowTitle().trimmed() == QStringLiteral("Open File");
    QString path = QDir(folder_).filePath(name);
    // "Ines" finds Ines.sav when there is no file named Ines itself.
    const QString extension = SingleExtension(pattern_);
    if (opening && !extension.isEmpty() && !QFileInfo::exists(path) && !name.endsWith(extension, Qt::CaseInsensitive) &&
        QFileInfo::exists(path + extension)) {
        path += extension;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        ShowMessageBox(this, QStringLiteral("%1 is a folder: choose it in the folder list.").arg(name));
        return;
    }
    if (info.exists() && !opening && !AskOkCancel(this, QStringLiteral("File name existe ! erase ?"))) {
        return;
    }
    currentFile_ = path;
    accept();
}

void LoadFile::CancelbutClick() {
    currentFile_.clear();
    reject();
}

QString ChooseFile(QWidget* parent, const ChooserSetUp& setUp) {
    ModalWindow<LoadFile> chooser(new LoadFile(parent));
    chooser->setPattern(setUp.Pattern);
    chooser->setFolder(setUp.Folder);
    chooser->setPatternText(setUp.Pattern);
    if (!setUp.FileName.isEmpty()) chooser->setFileName(setUp.FileName);
    if (!setUp.Caption.isEmpty()) chooser->setCaption(setUp.Caption);
    chooser.exec();
    // A chooser that went with its window chose nothing.
    return chooser ? chooser->currentFile() : QString();
}

}  // namespace corsavia
