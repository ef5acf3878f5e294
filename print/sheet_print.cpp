#include "print/sheet_print.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <functional>
#include <vector>

#include "model/locations.h"

namespace corsavia {

namespace {

// Everything is laid out in points (1/72 inch), whatever the device's resolution.
constexpr double kPoint = 72.0;

const QColor kInk(43, 33, 24);
const QColor kFaded(128, 116, 102);
const QColor kBurgundy(122, 31, 43);
const QColor kGold(176, 141, 60);
const QColor kParchment(246, 239, 226);
const QColor kBand(238, 228, 209);

const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kSans = QStringLiteral("DejaVu Sans");

constexpr double kFooterHeight = 20;
constexpr double kTitleHeight = 100;
constexpr double kTraitsHeight = 50;
constexpr double kHeadingHeight = 24;
constexpr double kBandHeight = 18;
constexpr double kKnackRowHeight = 13;
constexpr double kGap = 6;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

struct KnackCell {
    QString name;
    QString kind;
    int rank = 0;
};

// A row of the body: painted whole on one page at the height it asks for.
struct Row {
    double height = 0;
    std::function<void(QPainter&, const QRectF&)> paint;
    bool keepWithNext = false;  // a heading stays with the first row under it
};

class SheetLayout {
public:
    SheetLayout(QPagedPaintDevice& device, const SheetContent& sheet, const QImage& emblem)
        : device_(device), sheet_(sheet), emblem_(emblem) {
        const QRectF paint = device.pageLayout().paintRect(QPageLayout::Point);
        width_ = paint.width();
        height_ = paint.height();
        scale_ = device.logicalDpiY() / kPoint;
    }

    int Paint();

private:
    // A font of `size` points on this device, once the painter is scaled to points.
    QFont Font(const QString& family, double size, QFont::Weight weight = QFont::Normal, bool italic = false) const {
        QFont font(family);
        font.setPointSizeF(size / scale_);
        font.setWeight(weight);
        font.setItalic(italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
    double TextWidth(const QFont& font, const QString& text) const {
        return QFontMetricsF(font, &device_).horizontalAdvance(text);
    }
    double WrappedHeight(const QFont& font, const QString& text, double width) const {
        return QFontMetricsF(font, &device_).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }

    void BuildRows();
    void AddHeading(const QString& title);
    void AddNone(const QString& text);
    void AddKnackRows(const std::vector<KnackCell>& cells);
    void AddFactRow(const QString& label, const QString& value);

    void PaintTitle(QPainter& p, const QRectF& r) const;
    void PaintPoints(QPainter& p, const QRectF& r) const;
    void PaintTraits(QPainter& p, const QRectF& r) const;
    void PaintBand(QPainter& p, const QRectF& r, const QString& name, const QString& note, const QString& detail) const;
    void PaintKnackCell(QPainter& p, const QRectF& r, const QString& name, const QString& kind, int rank) const;
    void PaintFooter(QPainter& p, int page, int pages) const;
    void PaintRanks(QPainter& p, const QPointF& at, int rank) const;

    QPagedPaintDevice& device_;
    const SheetContent& sheet_;
    const QImage& emblem_;
    double width_ = 0;
    double height_ = 0;
    double scale_ = 1;
    std::vector<Row> rows_;
};

QString KindWord(const std::string& kind) {
    if (kind == "C") return QStringLiteral("civil skill");
    if (kind == "M") return QStringLiteral("martial skill");
    return QStringLiteral("lore");
}

QString Points(int n) { return QString::number(n) + (n == 1 || n == -1 ? QStringLiteral(" pt") : QStringLiteral(" pts")); }

void SheetLayout::AddHeading(const QString& title) {
    rows_.push_back(Row{kHeadingHeight,
                        [this, title](QPainter& p, const QRectF& r) {
                            p.setFont(Font(kSerif, 13, QFont::Bold));
                            p.setPen(kBurgundy);
                            p.drawText(QRectF(r.left(), r.top() + 4, r.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, title);
                            p.setPen(QPen(kGold, 0.8));
                            p.drawLine(QPointF(r.left(), r.bottom() - 3), QPointF(r.right(), r.bottom() - 3));
                        },
                        true});
}

void SheetLayout::AddNone(const QString& text) {
    rows_.push_back(Row{16, [this, text](QPainter& p, const QRectF& r) {
                            p.setFont(Font(kSans, 8.5, QFont::Normal, true));
                            p.setPen(kFaded);
                            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
                        }});
}

// Knacks two to a row, each with its kind, its rank in dots and the rank as a number.
void SheetLayout::AddKnackRows(const std::vector<KnackCell>& cells) {
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        const std::size_t last = std::min(cells.size(), i + 2);
        std::vector<KnackCell> pair(cells.begin() + static_cast<std::ptrdiff_t>(i),
                                                                       cells.begin() + static_cast<std::ptrdiff_t>(last));
        rows_.push_back(Row{kKnackRowHeight, [this, pair](QPainter& p, const QRectF& r) {
                                const double indent = 10;
                                const double cell = (r.width() - indent - 14) / 2;
                                for (std::size_t c = 0; c < pair.size(); ++c) {
                                    const QRectF at(r.left() + indent + c * (cell + 14), r.top(), cell, r.height());
                                    PaintKnackCell(p, at, pair[c].name, pair[c].kind, pair[c].rank);
                                }
                            }});
    }
}

void SheetLayout::AddFactRow(const QString& label, const QString& value) {
    const double labelWidth = 78;
    const QFont font = Font(kSans, 9);
    const double height = std::max(15.0, WrappedHeight(font, value, width_ - labelWidth) + 4);
    rows_.push_back(Row{height, [this, label, value, labelWidth](QPainter& p, const QRectF& r) {
                            p.setFont(Font(kSans, 8, QFont::Bold));
                            p.setPen(kBurgundy);
                            p.drawText(QRectF(r.left(), r.top() + 2, labelWidth, 12), Qt::AlignLeft | Qt::AlignTop,
                                       label.toUpper());
                            p.setFont(Font(kSans, 9));
                            p.setPen(kInk);
                            p.drawText(QRectF(r.left() + labelWidth, r.top() + 1, r.width() - labelWidth, r.height()),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value);
                        }});
}

void SheetLayout::BuildRows() {
    rows_.push_back(Row{kTitleHeight, [this](QPainter& p, const QRectF& r) { PaintTitle(p, r); }});
    rows_.push_back(Row{kGap, [](QPainter&, const QRectF&) {}});
    rows_.push_back(Row{kTraitsHeight, [this](QPainter& p, const QRectF& r) { PaintTraits(p, r); }});

    AddHeading(QStringLiteral("Skills and knacks"));
    if (sheet_.Skills.empty()) AddNone(QStringLiteral("No skill bought yet."));
    for (const SheetSkill& skill : sheet_.Skills) {
        const QString name = Text(skill.Name);
        // A school's skill costs nothing of its own: the school's price includes it.
        const QString note = KindWord(skill.Kind) + QStringLiteral(" \u00b7 ") +
                             (skill.School ? QStringLiteral("with ") + Text(*skill.School) : Points(skill.Cost));
        rows_.push_back(Row{kBandHeight, [this, name, note](QPainter& p, const QRectF& r) { PaintBand(p, r, name, note, {}); },
                            true});
        std::vector<KnackCell> cells;
        for (const SheetKnackSlot& k : skill.Knacks) cells.push_back({Text(k.Name), Text(k.Kind), k.Rank});
        AddKnackRows(cells);
    }

    AddHeading(sheet_.Schools.size() > 1 ? QStringLiteral("Swordsman schools") : QStringLiteral("Swordsman school"));
    if (sheet_.Schools.empty()) AddNone(QStringLiteral("No school."));
    for (const SheetSchool& school : sheet_.Schools) {
        QStringList skills;
        for (const std::string& s : school.Skills) skills << Text(s);
        const QString name = Text(school.Name);
        const QString note = Text(school.Nation) + QStringLiteral(" \u00b7 ") + Points(school.Price);
        const QString detail = QStringLiteral("Skills: ") + skills.join(QStringLiteral(", "));
        rows_.push_back(Row{kBandHeight + 12,
                            [this, name, note, detail](QPainter& p, const QRectF& r) { PaintBand(p, r, name, note, detail); },
                            true});
        std::vector<KnackCell> cells;
        for (const SheetSchoolKnack& k : school.Knacks) cells.push_back({Text(k.Name), Text(k.Kind), k.Rank});
        AddKnackRows(cells);
    }

    AddHeading(QStringLiteral("Advantages"));
    if (sheet_.Advantages.empty()) AddNone(QStringLiteral("No advantage."));
    for (const SheetAdvantage& advantage : sheet_.Advantages) {
        for (const SheetOption& option : advantage.Options) {
            const QString name = Text(advantage.Name);
            const QString text = Text(option.Text);
            const QString cost = Points(option.Cost);
            rows_.push_back(Row{15, [this, name, text, cost](QPainter& p, const QRectF& r) {
                                    p.setPen(kInk);
                                    p.setFont(Font(kSans, 9, QFont::Bold));
                                    p.drawText(QRectF(r.left() + 10, r.top(), 150, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
                                    p.setFont(Font(kSans, 9));
                                    p.drawText(QRectF(r.left() + 165, r.top(), r.width() - 230, r.height()),
                                               Qt::AlignLeft | Qt::AlignVCenter, text);
                                    p.setPen(kFaded);
                                    p.drawText(QRectF(r.right() - 60, r.top(), 60, r.height()), Qt::AlignRight | Qt::AlignVCenter, cost);
                                }});
        }
    }

    AddHeading(QStringLiteral("Sorcery, arcane and languages"));
    AddFactRow(QStringLiteral("Sorcery"),
               sheet_.Sorcery ? Text(*sheet_.Sorcery) + QStringLiteral(" (") +
                                    Points(sheet_.Points.Categories[SpendCategory::Sorcery]) + QStringLiteral(")")
                              : QStringLiteral("none"));
    AddFactRow(QStringLiteral("Arcane"),
               sheet_.Arcane ? Text(*sheet_.Arcane) + (sheet_.ArcaneVirtue ? QStringLiteral(" (virtue, 10 pts)")
                                                                          : QStringLiteral(" (hubris, gives 10 pts)"))
                             : QStringLiteral("none"));
    QStringList languages;
    for (const SheetLanguage& l : sheet_.Languages) {
        QString entry = Text(l.Name);
        QStringList notes;
        if (l.Native) notes << QStringLiteral("native");
        if (l.ReadWrite) notes << QStringLiteral("reads and writes");
        if (!notes.isEmpty()) entry += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QStringLiteral(")");
        languages << entry;
    }
    AddFactRow(QStringLiteral("Languages"), languages.join(QStringLiteral(", ")));
}

void SheetLayout::PaintTitle(QPainter& p, const QRectF& r) const {
    QPainterPath frame;
    frame.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(frame, kParchment);
    p.setPen(QPen(kGold, 1.2));
    p.drawPath(frame);

    const QRectF emblem(r.left() + 10, r.top() + 10, 64, 80);
    if (!emblem_.isNull()) {
        const QSizeF size = QSizeF(emblem_.size()).scaled(emblem.size(), Qt::KeepAspectRatio);
        const QRectF at(emblem.center().x() - size.width() / 2, emblem.center().y() - size.height() / 2, size.width(),
                        size.height());
        p.drawImage(at, emblem_);
        p.setPen(QPen(kGold, 0.8));
        p.drawRect(at);
    }

    const double left = r.left() + 88;
    const double textWidth = r.width() - 88 - 206;
    p.setPen(kInk);
    const QString name = sheet_.Name.empty() ? QStringLiteral("Unnamed character") : Text(sheet_.Name);
    // A long name is set smaller before it is cut.
    double size = 22;
    while (size > 14 && TextWidth(Font(kSerif, size, QFont::Bold, sheet_.Name.empty()), name) > textWidth) size -= 1;
    p.setFont(Font(kSerif, size, QFont::Bold, sheet_.Name.empty()));
    p.drawText(QRectF(left, r.top() + 12, textWidth, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font(), &device_).elidedText(name, Qt::ElideRight, textWidth));
    p.setFont(Font(kSans, 10));
    const QString who = sheet_.PlayerCharacter
                            ? QStringLiteral("Player: ") + (sheet_.Player.empty() ? QStringLiteral("\u2014") : Text(sheet_.Player))
                            : QStringLiteral("Non-player character");
    p.drawText(QRectF(left, r.top() + 46, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, who);
    p.setPen(kFaded);
    p.setFont(Font(kSans, 9));
    const QString what = Text(sheet_.Nation) + QStringLiteral(" \u00b7 ") +
                         (sheet_.PlayerCharacter ? QStringLiteral("player character") : QStringLiteral("non-player character"));
    p.drawText(QRectF(left, r.top() + 63, textWidth, 13), Qt::AlignLeft | Qt::AlignVCenter, what);
    p.setFont(Font(kSerif, 8, QFont::Normal, true));
    p.drawText(QRectF(left, r.top() + 78, textWidth, 12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Knacks up to rank ") + QString::number(sheet_.RankMax));

    PaintPoints(p, QRectF(r.right() - 196, r.top() + 8, 188, r.height() - 16));
}

void SheetLayout::PaintPoints(QPainter& p, const QRectF& r) const {
    p.setPen(QPen(kGold, 0.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 4, 4);
    p.setBrush(Qt::NoBrush);
    const PointsAccount& points = sheet_.Points;

    p.setFont(Font(kSans, 7, QFont::Bold));
    p.setPen(kBurgundy);
    p.drawText(QRectF(r.left() + 8, r.top() + 5, 70, 10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("POINTS LEFT"));
    p.setFont(Font(kSerif, 22, QFont::Bold));
    p.setPen(points.Left <= 0 ? kBurgundy : kInk);
    p.drawText(QRectF(r.left() + 8, r.top() + 14, 62, 28), Qt::AlignLeft | Qt::AlignVCenter, QString::number(points.Left));
    p.setFont(Font(kSans, 7));
    p.setPen(kFaded);
    p.drawText(QRectF(r.left() + 8, r.top() + 42, 80, 10), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("of ") + QString::number(points.Budget));

    // Where they went: one category a line, in two columns, the total last.
    std::vector<std::pair<QString, int>> lines;
    for (int c = 0; c < kSpendCategoryCount; ++c) {
        lines.emplace_back(QString::fromLatin1(SpendCategoryName(static_cast<SpendCategory>(c)).data(),
                                               static_cast<int>(SpendCategoryName(static_cast<SpendCategory>(c)).size())),
                           points.Categories.Spent[c]);
    }
    if (points.Other != 0) lines.emplace_back(QStringLiteral("other"), points.Other);
    const double columnLeft = r.left() + 68;
    const double columnWidth = 53;
    const double lineHeight = 9.2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x = columnLeft + (i < 5 ? 0 : columnWidth + 8);
        const double y = r.top() + 6 + (i % 5) * lineHeight;
        p.setFont(Font(kSans, 6.6));
        p.setPen(kFaded);
        p.drawText(QRectF(x, y, columnWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, lines[i].first);
        p.setPen(kInk);
        p.drawText(QRectF(x, y, columnWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter, QString::number(lines[i].second));
    }
    p.setPen(QPen(kGold, 0.5));
    const double totalY = r.top() + 6 + 5 * lineHeight + 3;
    p.drawLine(QPointF(columnLeft, totalY), QPointF(columnLeft + 2 * columnWidth + 8, totalY));
    p.setFont(Font(kSans, 7.5, QFont::Bold));
    p.setPen(kInk);
    p.drawText(QRectF(columnLeft, totalY + 2, 40, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("spent"));
    p.drawText(QRectF(columnLeft, totalY + 2, 2 * columnWidth + 8, 11), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(points.Spent));
}

void SheetLayout::PaintTraits(QPainter& p, const QRectF& r) const {
    const double box = (r.width() - 4 * kGap) / kTraitCount;
    for (int t = 0; t < kTraitCount; ++t) {
        const QRectF at(r.left() + t * (box + kGap), r.top() + 2, box, r.height() - 4);
        p.setPen(QPen(kGold, 0.8));
        p.setBrush(kParchment);
        p.drawRoundedRect(at, 4, 4);
        p.setBrush(Qt::NoBrush);
        p.setFont(Font(kSans, 7.5, QFont::Bold));
        p.setPen(kBurgundy);
        p.drawText(QRectF(at.left(), at.top() + 3, at.width(), 11), Qt::AlignCenter, QString::fromLatin1(kTraitNames[t]).toUpper());
        p.setFont(Font(kSerif, 18, QFont::Bold));
        p.setPen(kInk);
        p.drawText(QRectF(at.left(), at.top() + 13, at.width(), 22), Qt::AlignCenter, QString::number(sheet_.Traits[t]));
        p.setFont(Font(kSans, 6.5));
        p.setPen(kFaded);
        p.drawText(QRectF(at.left(), at.bottom() - 11, at.width(), 9), Qt::AlignCenter,
                   QStringLiteral("max ") + QString::number(sheet_.TraitMax[t]));
    }
}

void SheetLayout::PaintBand(QPainter& p, const QRectF& r, const QString& name, const QString& note,
                            const QString& detail) const {
    const QRectF band(r.left(), r.top() + 2, r.width(), r.height() - 3);
    p.fillRect(band, kBand);
    p.fillRect(QRectF(band.left(), band.top(), 2.5, band.height()), kBurgundy);
    p.setPen(kInk);
    p.setFont(Font(kSans, 9.5, QFont::Bold));
    p.drawText(QRectF(band.left() + 8, band.top(), band.width() - 160, 15), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setFont(Font(kSans, 8));
    p.setPen(kFaded);
    p.drawText(QRectF(band.right() - 200, band.top(), 194, 15), Qt::AlignRight | Qt::AlignVCenter, note);
    if (!detail.isEmpty()) {
        p.setFont(Font(kSans, 8, QFont::Normal, true));
        p.drawText(QRectF(band.left() + 8, band.top() + 13, band.width() - 16, 12), Qt::AlignLeft | Qt::AlignVCenter, detail);
    }
}

void SheetLayout::PaintRanks(QPainter& p, const QPointF& at, int rank) const {
    const int shown = std::max(sheet_.RankMax, rank);
    for (int i = 0; i < shown; ++i) {
        const QRectF dot(at.x() + i * 6.5, at.y() - 2.3, 4.6, 4.6);
        p.setPen(QPen(i < rank ? kBurgundy : kFaded, 0.6));
        p.setBrush(i < rank ? QBrush(kBurgundy) : QBrush(Qt::NoBrush));
        p.drawEllipse(dot);
    }
    p.setBrush(Qt::NoBrush);
}

void SheetLayout::PaintKnackCell(QPainter& p, const QRectF& r, const QString& name, const QString& kind, int rank) const {
    const double dots = std::max(sheet_.RankMax, rank) * 6.5;
    const double rankWidth = 14;
    const double kindWidth = 12;
    const double nameWidth = r.width() - dots - rankWidth - kindWidth - 6;
    p.setFont(Font(kSans, 8.5));
    p.setPen(rank > 0 ? kInk : kFaded);
    p.drawText(QRectF(r.left(), r.top(), nameWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font(), &device_).elidedText(name, Qt::ElideRight, nameWidth));
    p.setPen(kFaded);
    p.drawText(QRectF(r.left() + nameWidth, r.top(), kindWidth, r.height()), Qt::AlignCenter, kind);
    PaintRanks(p, QPointF(r.left() + nameWidth + kindWidth + 3, r.center().y()), rank);
    p.setPen(rank > 0 ? kInk : kFaded);
    p.drawText(QRectF(r.right() - rankWidth, r.top(), rankWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(rank));
    p.setPen(QPen(kBand, 0.4));
    p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
}

void SheetLayout::PaintFooter(QPainter& p, int page, int pages) const {
    const double top = height_ - kFooterHeight + 6;
    p.setPen(QPen(kGold, 0.6));
    p.drawLine(QPointF(0, top), QPointF(width_, top));
    p.setFont(Font(kSans, 7.5));
    p.setPen(kFaded);
    const QString name = sheet_.Name.empty() ? QStringLiteral("Unnamed character") : Text(sheet_.Name);
    p.drawText(QRectF(0, top + 2, width_ * 0.7, 11), Qt::AlignLeft | Qt::AlignVCenter,
               name + QStringLiteral(" \u00b7 Corsavia character sheet"));
    p.drawText(QRectF(width_ * 0.7, top + 2, width_ * 0.3, 11), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("page %1 of %2").arg(page).arg(pages));
}

int SheetLayout::Paint() {
    BuildRows();
    const double bottom = height_ - kFooterHeight;
    // Places every row first, so that each footer knows the number of pages.
    std::vector<std::pair<int, double>> places;
    int page = 0;
    double y = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        double needed = rows_[i].height;
        // A heading or a band goes to the next page rather than stand alone at the foot of one.
        for (std::size_t j = i; rows_[j].keepWithNext && j + 1 < rows_.size(); ++j) needed += rows_[j + 1].height;
        if (y > 0 && y + needed > bottom) {
            ++page;
            y = 0;
        }
        places.emplace_back(page, y);
        y += rows_[i].height;
    }
    const int pages = page + 1;

    QPainter p;
    if (!p.begin(&device_)) return 0;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale_ * device_.logicalDpiX() / device_.logicalDpiY(), scale_);
    int current = 0;
    PaintFooter(p, 1, pages);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (places[i].first != current) {
            device_.newPage();
            current = places[i].first;
            PaintFooter(p, current + 1, pages);
        }
        rows_[i].paint(p, QRectF(0, places[i].second, width_, rows_[i].height));
    }
    p.end();
    return pages;
}

}  // namespace

QPageLayout SheetPageLayout(const QLocale& locale) {
    const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int PaintSheet(QPagedPaintDevice& device, const SheetContent& sheet, const QImage& emblem) {
    SheetLayout layout(device, sheet, emblem);
    return layout.Paint();
}

QImage NationEmblem(const QString& dataFolder, int nation) {
    // Read as a plain file of bounded size: a named pipe at its name must not hold the sheet up.
    std::string bytes;
    std::string ignored;
    const Locations places{QFile::encodeName(dataFolder).toStdString(), {}};
    if (!ReadNationPicture(places, nation, bytes, ignored)) return QImage();
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

bool WriteSheetPdf(const SheetContent& sheet, const QImage& emblem, const QString& path, QString& reason) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        reason = QStringLiteral("not a plain file");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        // Points as device units: the layout's own unit, and text positions a reader can check.
        writer.setResolution(static_cast<int>(kPoint));
        writer.setPageLayout(SheetPageLayout());
        writer.setTitle(sheet.Name.empty() ? QStringLiteral("Corsavia character sheet") : Text(sheet.Name));
        writer.setCreator(QStringLiteral("Corsavia character generator"));
        if (PaintSheet(writer, sheet, emblem) == 0) {
            file.cancelWriting();
            reason = QStringLiteral("the sheet could not be painted");
            return false;
        }
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

}  // namespace corsavia
