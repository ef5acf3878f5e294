#include "ui/controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include "ui/app.h"

namespace corsavia {

namespace {

// Rows of the fixed-width lists are one line of plain text that always fits. The style's item
// painting shapes a row's text three times on every paint (for its size, its elision and its
// drawing), which on a full-capacity sheet is most of what a click costs. This delegate lets the
// style draw the row's background, selection and focus, and draws the text once.
class FixedRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        const QPalette::ColorRole role =
            (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, role));
        painter->drawText(textRect.adjusted(margin, 0, -margin, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }
};

}  // namespace

void SizeListForRows(QListWidget* list, int columns, int rows) {
    list->setItemDelegate(new FixedRowDelegate(list));
    list->setFont(FixedFont());
    const QFontMetrics metrics(list->font());
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int frame = 2 * list->frameWidth();
    // A few pixels of item padding on each side, which styles add around the text.
    const int width = metrics.horizontalAdvance(QString(columns, QLatin1Char('M'))) + scrollBar + frame + 12;
    const int height = rows * (metrics.height() + 2) + frame + 4;
    list->setMinimumWidth(width);
    list->setMinimumHeight(height);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setUniformItemSizes(true);
}

int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void SelectRowQuietly(QListWidget* list, int row) {
    const QSignalBlocker blocker(list);
    if (row < 0 || row >= list->count()) {
        list->clearSelection();
        list->setCurrentItem(nullptr);
    } else {
        list->setCurrentRow(row);
        list->scrollToItem(list->item(row));
    }
    // The view repaints from the selection model, whose signals were blocked with the list's.
    list->viewport()->update();
}

QValidator::State NoQuoteValidator::validate(QString& input, int& pos) const {
    int removedBeforeCursor = 0;
    for (int i = input.size() - 1; i >= 0; --i) {
        if (input.at(i) == QLatin1Char('"')) {
            input.remove(i, 1);
            if (i < pos) ++removedBeforeCursor;
        }
    }
    pos -= removedBeforeCursor;
    return Acceptable;
}

void CentreOnScreen(QWidget* window) {
    window->adjustSize();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // A window larger than the screen keeps its title bar reachable.
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

QString ArrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace corsavia
