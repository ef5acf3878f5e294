// The lists' rows keep their laid-out text between paints: what they paint must be what the
// painter's own text drawing paints in the same place, row for row, in every state a row has.

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTest>

#include "ui/app.h"
#include "ui/banded_style.h"
#include "ui/controls.h"
#include "ui/support/pixels.h"

using namespace corsavia;

namespace {

// The row text drawn anew at every paint, in the box the list's delegate uses.
class DrawnEachTime final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect.adjusted(margin, 0, -margin, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }
};

QImage Picture(QWidget* widget) {
    QImage picture(widget->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    widget->render(&picture);
    return picture;
}

using corsavia::testing::Differing;

}  // namespace

class ControlsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseProgramStyle(); }

    void keptRowsPaintAsTextDrawnAnew_data() {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("focused");
        QTest::newRow("the system's size") << 0 << true << true;
        QTest::newRow("8 points") << 8 << true << false;
        QTest::newRow("11 points") << 11 << true << true;
        QTest::newRow("13 points, disabled") << 13 << false << false;
    }

    void keptRowsPaintAsTextDrawnAnew() {
        QFETCH(int, pointSize);
        QFETCH(bool, enabled);
        QFETCH(bool, focused);
        QWidget window;
        auto* list = new QListWidget(&window);
        SizeListForRows(list, 24, 8);
        if (pointSize > 0) {
            QFont font = list->font();
            font.setPointSize(pointSize);
            list->setFont(font);
        }
        list->resize(list->minimumSize());
        // Rows as the sheet shows them: bought markers, ranks, accented names, an empty row, and one
        // wider than the list, which is cut at its edge.
        list->addItems({QStringLiteral("( ) Fencing"), QStringLiteral("(\u00A4) Rapier Play"),
                        QStringLiteral(" 3 (B) D\u00E9verel Lunge"), QString(), QStringLiteral("-1 (A) Feint"),
                        QStringLiteral("A row far wider than its list, cut off at the list's right edge"),
                        QStringLiteral("Hymns"), QStringLiteral("( ) Fencing")});
        list->setCurrentRow(1);
        list->item(4)->setSelected(true);
        list->setEnabled(enabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (focused) list->setFocus();
        QApplication::processEvents();

        // Three times: a row's first paint draws it, the second lays it out to keep, the third
        // paints what was kept.
        QAbstractItemDelegate* kept = list->itemDelegate();
        const QImage first = Picture(list->viewport());
        Picture(list->viewport());
        const QImage fromKept = Picture(list->viewport());
        list->setItemDelegate(new DrawnEachTime(list));
        const QImage drawn = Picture(list->viewport());
        QCOMPARE(Differing(fromKept, drawn), 0);
        QCOMPARE(Differing(first, drawn), 0);

        // A row whose text changed is laid out anew, not painted as it was.
        list->item(0)->setText(QStringLiteral("(\u00A4) Fencing"));
        const QImage changedDrawn = Picture(list->viewport());
        QVERIFY(Differing(changedDrawn, drawn) > 0);
        list->setItemDelegate(kept);
        for (int paint = 1; paint <= 3; ++paint) QCOMPARE(Differing(Picture(list->viewport()), changedDrawn), 0);
    }
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
