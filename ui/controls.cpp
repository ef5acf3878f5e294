#include "ui/controls.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStringEncoder>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStaticText>
#include <QStyle>

#include "ui/app.h"

namespace corsavia {

namespace {

// Rows of the fixed-width lists are one line of plain text that always fits. The style's item
// painting shapes a row's text three times on every paint (for its size, its elision and its
// drawing), which on a full-capacity sheet is most of what a click costs. This delegate lets the
// style draw the row's background, selection and focus, and draws the text once. A row's text
// painted a second time is laid out once and kept (QStaticText): a repaint of an unchanged row
// then only puts its glyphs down, where drawing the text anew lays out the line at every paint.
// (Laying out a text to keep costs more than drawing it once, so a row seen once is drawn.)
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
        const QRect box = textRect.adjusted(margin, 0, -margin, 0);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, role));
        const QStaticText* laid = LaidOut(text, opt.font);
        // Left and centred in the height, where drawText puts a line that fits; one that does not
        // fit (a row wider than its list) is drawn as drawText draws it, clipped to the box.
        if (laid != nullptr && laid->size().width() <= box.width() && laid->size().height() <= box.height()) {
            painter->drawStaticText(QPointF(box.x(), box.y() + (box.height() - laid->size().height()) / 2), *laid);
        } else {
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        painter->restore();
    }

private:
    // The row's text laid out in `font`; none for a text that is not one plain line, or painted
    // for the first time.
    const QStaticText* LaidOut(const QString& text, const QFont& font) const {
        if (text.isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator)) return nullptr;
        if (font != font_) {
            laid_.clear();
            seenOnce_.clear();
            font_ = font;
        }
        if (const auto kept = laid_.constFind(text); kept != laid_.cend()) return &*kept;
        // A list's rows change a few at a time; a bound keeps what many refills leave behind small.
        if (laid_.size() >= 1024) laid_.clear();
        if (seenOnce_.size() >= 1024) seenOnce_.clear();
        if (!seenOnce_.contains(text)) {
            seenOnce_.insert(text);
            return nullptr;
        }
        seenOnce_.remove(text);
        QStaticText row(text);
        row.setTextFormat(Qt::PlainText);
        row.setTextWidth(-1);
        row.prepare(QTransform(), font);
        return &*laid_.insert(text, row);
    }

    mutable QFont font_;
    mutable QHash<QString, QStaticText> laid_;
    mutable QSet<QString> seenOnce_;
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
    // The view repaints the rows whose selection changed itself: only the list's own signals
    // are blocked, not its selection model's.
}

bool FitsCp1252(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c < 0x7F) return true;
    static QStringEncoder cp1252("windows-1252", QStringConverter::Flag::Stateless);
    // Without the codec, Latin-1 is the part of the code page that is certain.
    if (!cp1252.isValid()) return c <= 0xFF;
    // The codec writes the substitute control character for a letter it lacks (its error flag,
    // once raised, stays raised).
    const QByteArray bytes = cp1252(QString::fromUcs4(&c, 1));
    return bytes.size() == 1 && bytes.front() != '\x1A';
}

QValidator::State SheetTextValidator::validate(QString& input, int& pos) const {
    QString kept;
    QString refused;
    int keptBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size();) {
        // A letter beyond the basic plane (an emoji) is two code units, kept or refused together.
        const qsizetype units =
            input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView letter = QStringView(input).mid(i, units);
        const char32_t code = units == 2 ? QChar::surrogateToUcs4(letter.at(0), letter.at(1)) : letter.at(0).unicode();
        if (code != U'"' && FitsCp1252(code)) {
            kept += letter;
            if (i < pos) keptBeforeCursor += static_cast<int>(units);
        } else {
            refused += letter;
        }
        i += units;
    }
    if (!refused.isEmpty()) {
        input = kept;
        pos = keptBeforeCursor;
        if (onRefused_) onRefused_(refused);
    }
    return Acceptable;
}

QString SheetTextRule() {
    return QStringLiteral(
        "Western European letters only (Windows-1252), and no double quote: "
        "the files cannot keep the others.");
}

void RowList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // The view's own update of the rows, without the list's new layout of them all.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

MarkedList::MarkedList(int markerWidth, QWidget* parent) : RowList(parent), markerWidth_(markerWidth) {}

void MarkedList::keyboardSearch(const QString& search) {
    if (search.isEmpty() || count() == 0) return;
    // Letters typed in quick succession spell one name, as in any list; a pause starts anew.
    const bool goOn = sinceKey_.isValid() && sinceKey_.elapsed() <= QApplication::keyboardInputInterval();
    sinceKey_.start();
    typed_ = goOn ? typed_ + search : search;
    // The same letter again steps on to the next name that starts with it.
    const bool stepping = typed_.size() > 1 && typed_.count(typed_.front()) == typed_.size();
    const QString wanted = stepping ? typed_.left(1) : typed_;
    // A new search starts past the row chosen, but not past the row a list makes current without
    // choosing it as it takes the focus.
    const int current = currentRow();
    const bool chosen = current >= 0 && item(current)->isSelected();
    const int first = current < 0 ? 0 : (chosen && (!goOn || stepping) ? current + 1 : current);
    for (int i = 0; i < count(); ++i) {
        const int row = (first + i) % count();
        if (QStringView(item(row)->text()).mid(markerWidth_).startsWith(wanted, Qt::CaseInsensitive)) {
            setCurrentRow(row);
            scrollToItem(item(row));
            return;
        }
    }
}

QLabel* MakeBoldLabel(const QString& caption, const QString& name, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void LookReadOnly(QLineEdit* box) {
    box->setReadOnly(true);
    QPalette palette = box->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
        palette.setColor(group, QPalette::Text, palette.color(group, QPalette::WindowText));
    }
    box->setPalette(palette);
}

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QAction* MakeCommand(QWidget* window, QPushButton* button, const QList<QKeySequence>& keys) {
    QString caption = button->text();
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (caption.isEmpty()) caption = button->accessibleName();
    auto* action = new QAction(caption, window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    if (!keys.isEmpty()) {
        action->setToolTip(QStringLiteral("%1 (%2)").arg(caption, keys.first().toString(QKeySequence::NativeText)));
    }
    window->addAction(action);
    button->setToolTip(action->toolTip());
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        if (button->isEnabled() != action->isEnabled()) button->setEnabled(action->isEnabled());
        if (button->toolTip() != action->toolTip()) button->setToolTip(action->toolTip());
    });
    return action;
}

void AddShortcut(QPushButton* button, const QKeySequence& keys) {
    // A shortcut of the button's own is the Alt mnemonic of its caption; this one comes beside it.
    auto* shortcut = new QShortcut(keys, button, nullptr, nullptr, Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    // The caption without its mnemonic marks: each '&' goes, but the first of "&&" stays (a
    // literal '&'). A loop rather than a regular expression, which costs a compilation per button.
    const QString text = button->text();
    QString caption;
    caption.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&') || (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))) caption += text[i];
    }
    button->setToolTip(QStringLiteral("%1 (%2)").arg(caption, keys.toString(QKeySequence::NativeText)));
}

void CentreOnScreen(QWidget* window) {
    window->adjustSize();
    CentreOnScreen(window, window->size());
}

void CentreOnScreen(QWidget* window, const QSize& size) {
    window->resize(size);
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // A window larger than the screen keeps its title bar reachable.
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

QString ArrayName(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

}  // namespace corsavia
