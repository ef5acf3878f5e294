#include "ui/help_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <vector>
#include <QTimer>
#include <QVBoxLayout>

#include "model/plain_file.h"
#include "ui/controls.h"

namespace corsavia {

// The lines of a file, without their line ends (CRLF or LF), as rows of a list; a last line end
// does not open an empty last row. Only where each line starts is kept apart from the bytes.
class TextLines final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void SetBytes(const QByteArray& bytes) {
        beginResetModel();
        bytes_ = bytes;
        starts_.clear();
        for (qsizetype start = 0; start < bytes_.size();) {
            starts_.push_back(start);
            const qsizetype end = bytes_.indexOf('\n', start);
            start = end < 0 ? bytes_.size() : end + 1;
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(starts_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount(QModelIndex())) return {};
        const qsizetype start = starts_[index.row()];
        const qsizetype next = index.row() + 1 < rowCount(QModelIndex()) ? starts_[index.row() + 1] : bytes_.size();
        qsizetype end = next;
        if (end > start && bytes_[end - 1] == '\n') --end;
        if (end > start && bytes_[end - 1] == '\r') --end;
        return FromCp1252(bytes_.mid(start, end - start).toStdString());
    }

private:
    QByteArray bytes_;
    std::vector<qsizetype> starts_;
};

HelpForm::HelpForm(const QString& path, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Help"));

    helpLst_ = new QListView(this);
    helpLst_->setObjectName(QStringLiteral("HelpLst"));
    helpLst_->setFont(FixedFont());
    helpLst_->setUniformItemSizes(true);
    helpLst_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_ = new TextLines(helpLst_);
    helpLst_->setModel(lines_);
    fermer_ = new QPushButton(QStringLiteral("Close"), this);
    fermer_->setObjectName(QStringLiteral("Fermer"));
    fermer_->setDefault(true);
    connect(fermer_, &QPushButton::clicked, this, &QDialog::accept);

    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    buttons_->addWidget(fermer_);
    buttons_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpLst_);
    layout->addLayout(buttons_);

    // The plain-file reader opens without blocking, so a named pipe cannot hold the viewer, and
    // reads nothing of a file over the limit (a huge sparse one included).
    std::string bytes;
    PlainFileFailure failure;
    if (ReadPlainFile(QFile::encodeName(path).toStdString(), kLargestViewedFile, bytes, failure)) {
        lines_->SetBytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    } else if (failure.What == PlainFileFailure::Kind::TooLarge) {
        loadError_ = QStringLiteral("it is too large to show (more than %1 bytes)").arg(kLargestViewedFile);
    } else {
        loadError_ = QString::fromStdString(failure.Reason);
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

void HelpForm::OfferSheet(std::function<void()> print, std::function<void()> pdf) {
    auto* printBut = new QPushButton(QStringLiteral("&Print..."), this);
    printBut->setObjectName(QStringLiteral("PrintBut"));
    printBut->setAutoDefault(false);
    auto* pdfBut = new QPushButton(QStringLiteral("P&DF..."), this);
    pdfBut->setObjectName(QStringLiteral("PdfBut"));
    pdfBut->setAutoDefault(false);
    connect(printBut, &QPushButton::clicked, this, std::move(print));
    connect(pdfBut, &QPushButton::clicked, this, std::move(pdf));
    // After the first stretch, so that the three stay together in the middle.
    buttons_->insertWidget(1, printBut);
    buttons_->insertWidget(2, pdfBut);
    setTabOrder(helpLst_, printBut);
    setTabOrder(printBut, pdfBut);
    setTabOrder(pdfBut, fermer_);
}

QSize HelpForm::sizeHint() const {
    // A page of text: an 80-column line with the scroll bar and margins, and about 36 rows. The
    // centring sizes the window with adjustSize(), which keeps it within two thirds of the screen.
    const QFontMetrics metrics(helpLst_->font());
    return QSize(metrics.horizontalAdvance(QString(84, QLatin1Char('M'))),
                 metrics.lineSpacing() * 36 + fermer_->sizeHint().height() * 2);
}

QString HelpFilePath(const AppContext& app) { return QtPath(app.Places.HelpFile()); }

void ShowHelp(AppContext& app, QWidget* parent, HelpCaller caller) {
    const QString path = HelpFilePath(app);
    if (!QFileInfo(path).isFile()) {
        const QString intro = caller == HelpCaller::MenuForm ? QStringLiteral("Attention : pas de fichier d'aide : ")
                                                             : QStringLiteral("Warning : No Help File : ");
        ShowMessageBox(parent, intro + QDir::toNativeSeparators(path));
        return;
    }
    ModalWindow<HelpForm> viewer(new HelpForm(path, parent));
    viewer.exec();
}

}  // namespace corsavia
