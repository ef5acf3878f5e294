#include "ui/help_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/controls.h"

namespace corsavia {

namespace {

// Lines without their line ends, CRLF or LF; a last line end does not open an empty last row.
QStringList FileLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        lines.append(FromCp1252(bytes.mid(start, end - start).toStdString()));
        start = next;
    }
    return lines;
}

}  // namespace

HelpForm::HelpForm(const QString& path, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Help"));

    helpLst_ = new QListWidget(this);
    helpLst_->setObjectName(QStringLiteral("HelpLst"));
    helpLst_->setFont(FixedFont());
    helpLst_->setUniformItemSizes(true);
    fermer_ = new QPushButton(QStringLiteral("Close"), this);
    fermer_->setObjectName(QStringLiteral("Fermer"));
    fermer_->setDefault(true);
    connect(fermer_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fermer_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpLst_);
    layout->addLayout(buttons);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loadError_ = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            loadError_ = file.errorString();
        } else {
            helpLst_->addItems(FileLines(bytes));
        }
    }
    if (!loadError_.isEmpty()) {
        loadError_ = QStringLiteral("Cannot read the file %1 : %2").arg(QDir::toNativeSeparators(path), loadError_);
    }

    CentreOnScreen(this);
}

void HelpForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Over the viewer, once it is on the screen, so the user sees what stayed empty.
    if (!loadError_.isEmpty()) {
        QTimer::singleShot(0, this, [this] { ShowMessageBox(this, loadError_); });
    }
}

QSize HelpForm::sizeHint() const {
    // A page of text: an 80-column line with the scroll bar and margins, and about 36 rows; the
    // centring keeps the window within two thirds of the screen.
    const QFontMetrics metrics(helpLst_->font());
    return QSize(metrics.horizontalAdvance(QString(84, QLatin1Char('M'))),
                 metrics.lineSpacing() * 36 + fermer_->sizeHint().height() * 2);
}

QString HelpFilePath(const AppContext& app) {
    return QDir(app.ProgramFolder).filePath(QStringLiteral("system/brevikhlp.txt"));
}

void ShowHelp(AppContext& app, QWidget* parent, HelpCaller caller) {
    const QString path = HelpFilePath(app);
    if (!QFileInfo(path).isFile()) {
        const QString intro = caller == HelpCaller::MenuForm ? QStringLiteral("Attention : pas de fichier d'aide : ")
                                                             : QStringLiteral("Warning : No Help File : ");
        ShowMessageBox(parent, intro + QDir::toNativeSeparators(path));
        return;
    }
    app.HandOver.ViewFile = QFile::encodeName(path).toStdString();
    HelpForm viewer(path, parent);
    viewer.exec();
}

}  // namespace corsavia
