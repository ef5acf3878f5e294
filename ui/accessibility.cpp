#include "ui/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include "ui/points_label.h"

namespace corsavia {

namespace {

const QString kBoughtMarker = QStringLiteral("(\u00A4)");
const QString kNotBoughtMarker = QStringLiteral("( )");

QString Bought(bool bought) { return bought ? QStringLiteral("bought") : QStringLiteral("not bought"); }

QString Points(int count) {
    return count == 1 || count == -1 ? QStringLiteral("%1 point").arg(count) : QStringLiteral("%1 points").arg(count);
}

// ---- The interfaces the screen reader asks ---------------------------------------------------

// A dialog of the program, modal as it is shown; Qt's own says nothing of the modality.
class AccessibleDialog final : public QAccessibleWidget {
public:
    explicit AccessibleDialog(QWidget* widget, QAccessible::Role role = QAccessible::Dialog)
        : QAccessibleWidget(widget, role) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

// A message box: an alert whose value is its text, as Qt presents one, and modal as it is.
class AccessibleMessageBox final : public QAccessibleWidget {
public:
    explicit AccessibleMessageBox(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (t) {
            case QAccessible::Name: {
                const QString name = QAccessibleWidget::text(t);
                return name.isEmpty() ? box->windowTitle() : name;
            }
            case QAccessible::Value:
                return box->text();
            case QAccessible::Help:
                return box->informativeText();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

// The points display: a label with a value, which Qt's label interface does not carry.
class AccessiblePoints final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessiblePoints(PointsLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(label()->Points());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return label()->Points(); }
    // The points move by the purchases alone.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 32767; }
    QVariant minimumValue() const override { return -32768; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const PointsLabel* label() const { return static_cast<const PointsLabel*>(widget()); }
};

QAccessibleInterface* ProgramInterfaces(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    // The start-up window is the program's main window, a frame to the screen reader.
    if (className == QLatin1String("corsavia::MenuForm")) return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("corsavia::PointsLabel")) {
        return new AccessiblePoints(static_cast<PointsLabel*>(widget));
    }
    if (className == QLatin1String("QMessageBox")) return new AccessibleMessageBox(static_cast<QMessageBox*>(widget));
    if (className.startsWith(QLatin1String("corsavia::")) && qobject_cast<QDialog*>(widget) != nullptr) {
        return new AccessibleDialog(widget);
    }
    return nullptr;
}

// Keeps the Tab stop of a group on its checked option.
void PlaceTabStop(QButtonGroup* group) {
    const bool anyChecked = group->checkedButton() != nullptr;
    for (QAbstractButton* option : group->buttons()) {
        const bool stop = !anyChecked || option->isChecked();
        option->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Checks an option of the group as it takes the focus.
class CheckWhenFocused final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            auto* option = static_cast<QAbstractButton*>(watched);
            // As a click would: the group's handlers run as for the user's choice.
            if (!option->isChecked() && option->isEnabled()) option->click();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// ---- List rows -----------------------------------------------------------------------------------

namespace {

// Reads a list row from its start: blanks, a signed whole number, single letters; what follows
// must be one line, as in the row formats of the core.
struct RowScan {
    const QString& Row;
    qsizetype At = 0;

    bool Spaces() {
        const qsizetype from = At;
        while (At < Row.size() && Row.at(At).isSpace()) ++At;
        return At > from;
    }
    // Blanks, then "-" or not, then digits: the digits with their sign, or nothing.
    QStringView Rank() {
        Spaces();
        const qsizetype from = At;
        if (At < Row.size() && Row.at(At) == u'-') ++At;
        const qsizetype digits = At;
        while (At < Row.size() && Row.at(At).isDigit()) ++At;
        if (At == digits) return {};
        return QStringView(Row).mid(from, At - from);
    }
    bool Take(char16_t letter) {
        if (At >= Row.size() || Row.at(At) != letter) return false;
        ++At;
        return true;
    }
    bool AnyOneLetter() {
        if (At >= Row.size() || Row.at(At) == u'\n') return false;
        ++At;
        return true;
    }
    // No line break in what is left, but one at its very end.
    bool RestIsOneLine() const {
        const qsizetype lineEnd = Row.indexOf(u'\n', At);
        return lineEnd < 0 || lineEnd == Row.size() - 1;
    }
    QString Rest() const {
        QString rest = Row.mid(At);
        if (rest.endsWith(u'\n')) rest.chop(1);
        return rest;
    }
};

}  // namespace

SpokenRow SpeakRow(RowFormat format, const QString& row) {
    switch (format) {
        case RowFormat::Plain:
            return {row.trimmed(), QString()};
        case RowFormat::Marked: {
            if (row.startsWith(kBoughtMarker)) return {row.mid(kBoughtMarker.size()).trimmed(), Bought(true)};
            if (row.startsWith(kNotBoughtMarker)) return {row.mid(kNotBoughtMarker.size()).trimmed(), Bought(false)};
            return {row.trimmed(), QString()};
        }
        case RowFormat::Knack: {
            // "<rank> (<kind>) <name>": read by hand, as every row of a refilled list is.
            RowScan scan{row};
            const QStringView rank = scan.Rank();
            if (rank.isEmpty() || !scan.Take(u' ') || !scan.Take(u'(') || !scan.AnyOneLetter() || !scan.Take(u')'))
                return {row.trimmed(), QString()};
            const QChar kind = row.at(scan.At - 2);
            if (!scan.RestIsOneLine()) return {row.trimmed(), QString()};
            const QString kindWords = kind == u'B'   ? QStringLiteral(", basic")
                                      : kind == u'A' ? QStringLiteral(", advanced")
                                                     : QString();
            return {scan.Rest().trimmed(), QStringLiteral("rank ") + rank.toString() + kindWords};
        }
        case RowFormat::SchoolKnack: {
            RowScan scan{row};
            const QStringView rank = scan.Rank();
            if (rank.isEmpty() || !scan.Take(u' ') || !scan.RestIsOneLine()) return {row.trimmed(), QString()};
            return {scan.Rest().trimmed(), QStringLiteral("rank ") + rank.toString()};
        }
        case RowFormat::Option: {
            RowScan scan{row};
            const QStringView price = scan.Rank();
            if (price.isEmpty() || !scan.Spaces() || !scan.Take(u'(')) return {row.trimmed(), QString()};
            const bool bought = scan.Take(u'\u00A4');
            if ((!bought && !scan.Take(u' ')) || !scan.Take(u')') || !scan.Take(u' ') || !scan.RestIsOneLine())
                return {row.trimmed(), QString()};
            return {scan.Rest().trimmed(), Points(price.toInt()) + QStringLiteral(", ") + Bought(bought)};
        }
    }
    return {row.trimmed(), QString()};
}

void SetSpokenRow(QListWidgetItem* item, const SpokenRow& spoken) {
    if (item->data(Qt::AccessibleTextRole).toString() != spoken.Name)
        item->setData(Qt::AccessibleTextRole, spoken.Name);
    if (item->data(Qt::AccessibleDescriptionRole).toString() != spoken.State) {
        item->setData(Qt::AccessibleDescriptionRole, spoken.State);
    }
}

// ---- Points and traits -----------------------------------------------------------------------

QString PointsInWords(int points) {
    if (points == 0) return QStringLiteral("none left");
    if (points < 0) return QStringLiteral("overspent by %1").arg(-points);
    return Points(points) + QStringLiteral(" left");
}

QString TraitButtonState(bool raise, int value, int lowest, int highest) {
    QString state = QStringLiteral("now %1 of %2").arg(value).arg(highest);
    if (raise && value >= highest) state += QStringLiteral(", the highest");
    if (!raise && value <= lowest) state += QStringLiteral(", the lowest");
    return state;
}

QString TraitRefusal(bool raise, const QString& trait, int value) {
    return raise ? QStringLiteral("Not raised: %1 stays at %2, the highest").arg(trait).arg(value)
                 : QStringLiteral("Not lowered: %1 stays at %2, the lowest").arg(trait).arg(value);
}

void SetSpokenState(QWidget* control, const QString& state) {
    if (control->accessibleDescription() != state) control->setAccessibleDescription(state);
}

void Announce(QWidget* control, const QString& text) {
    if (control->accessibleDescription() != text) {
        control->setAccessibleDescription(text);
        return;
    }
    // Unchanged: the description is told again, so that the screen reader speaks it again.
    QAccessibleEvent event(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

// ---- Windows and groups --------------------------------------------------------------------------

void NameWindowAfter(QWidget* window, const QString& prefix, QLineEdit* box) {
    const auto name = [window, prefix](const QString& text) {
        const QString trimmed = text.trimmed();
        const QString spoken = trimmed.isEmpty() ? prefix : prefix + QStringLiteral(": ") + trimmed;
        if (window->accessibleName() != spoken) window->setAccessibleName(spoken);
    };
    name(box->text());
    QObject::connect(box, &QLineEdit::textChanged, window, name);
}

void TabToCheckedOption(QButtonGroup* group) {
    PlaceTabStop(group);
    QObject::connect(group, &QButtonGroup::buttonToggled, group, [group] { PlaceTabStop(group); });
}

void CheckOnFocus(QButtonGroup* group) {
    auto* filter = new CheckWhenFocused(group);
    for (QAbstractButton* option : group->buttons()) option->installEventFilter(filter);
}

void HideFromScreenReader(QWidget* widget) {
    // A window of its own that is never shown has no place in its parent's accessible children,
    // nor among the application's windows.
    widget->setWindowFlag(Qt::Window, true);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->hide();
}

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&ProgramInterfaces);
        return true;
    }();
    (void)installed;
}

}  // namespace corsavia
