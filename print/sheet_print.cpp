/*
 * Paints characters on a paged device, as full sheets or as compact stat blocks, and turns the
 * result into a PDF in memory or on disk. PaintSheets opens one Canvas, which scales its painter
 * to points and counts pages across all the layouts painted on it. SheetLayout and PartyLayout
 * queue rows, each a height with a paint function, and PagedRows places them all before it paints
 * the first; PaintStatBlocks does its own placing in two columns. The PDF functions check the font
 * first, paint into a buffer, and reach the file only when the whole document exists.
 */
#include "print/sheet_print.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "model/locations.h"

namespace corsavia {

namespace {

// Everything is laid out in points (1/72 inch), whatever the device's resolution.
constexpr double kPoint = 72.0;

// kFaded is for what is secondary or absent (a rank of 0, an unnamed character, a footer), kInk
// for what is held, and kBurgundy for labels, filled dots and a points balance that has run out.
const QColor kInk(43, 33, 24);
const QColor kFaded(128, 116, 102);
const QColor kBurgundy(122, 31, 43);
const QColor kGold(176, 141, 60);
const QColor kParchment(246, 239, 226);
const QColor kBand(238, 228, 209);
const QColor kRule(214, 200, 176);

// One face for everything: each face used is embedded whole in the PDF, and embedding was most
// of a sheet's cost. Emphasis is size, colour and capitals.
const QString kSans = QStringLiteral("DejaVu Sans");

// Heights in points. The painters place their text at fixed offsets inside them, so the two change
// together: the title row's 100 holds an 80-point emblem with 10 above and below, and the traits
// row's 50 holds boxes of 46.
constexpr double kFooterHeight = 20;
constexpr double kTitleHeight = 100;
constexpr double kTraitsHeight = 50;
constexpr double kHeadingHeight = 24;
constexpr double kBandHeight = 18;
constexpr double kKnackRowHeight = 13;
constexpr double kGap = 6;

// The sheet's strings reach this code as UTF-8, not as the Windows-1252 bytes of the model.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// One point either way is singular: 1 gives "1 pt", -1 gives "-1 pt", and 0 gives "0 pts".
QString Points(int n) {
    return QString::number(n) + (n == 1 || n == -1 ? QStringLiteral(" pt") : QStringLiteral(" pts"));
}

QString ShownName(const SheetContent& sheet) {
    return sheet.Name.empty() ? QStringLiteral("Unnamed character") : Text(sheet.Name);
}

// Whatever is neither "C" nor "M" reads as lore, an empty kind included.
QString KindWord(const std::string& kind) {
    if (kind == "C") return QStringLiteral("civil skill");
    if (kind == "M") return QStringLiteral("martial skill");
    return QStringLiteral("lore");
}

QString TypeWords(const SheetContent& sheet) {
    return sheet.PlayerCharacter ? QStringLiteral("player character") : QStringLiteral("non-player character");
}

// The device, its painter scaled to points, and the pages begun so far.
class Canvas {
public:
    // The paint rectangle is the page less its margins, so the point (0, 0) of every layout is the
    // corner inside them. A4 with 15 mm margins gives about 510 by 757 points. scale_ is device
    // units per point: 1 at 72 dpi, 2 at 144.
    explicit Canvas(QPagedPaintDevice& device) : device_(device) {
        const QRectF paint = device.pageLayout().paintRect(QPageLayout::Point);
        width_ = paint.width();
        height_ = paint.height();
        scale_ = device.logicalDpiY() / kPoint;
    }

    // Must succeed before a page is started or a row painted; on false the painter is not active
    // and the canvas is of no use.
    bool Begin() {
        if (!painter_.begin(&device_)) return false;
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::TextAntialiasing);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
        // The horizontal factor comes to logicalDpiX / 72, so a device whose two resolutions
        // differ still gets square points.
        painter_.scale(scale_ * device_.logicalDpiX() / device_.logicalDpiY(), scale_);
        return true;
    }
    // Ending the painter is what completes the document on the device, so it comes after the last
    // page and before the output is read.
    void End() { painter_.end(); }

    // The first page is the one the device begins with; every later one is asked for.
    void StartPage() {
        // pages_ is 0 only before the first page of the whole canvas, so a second layout on the
        // same canvas begins on a new page instead of painting over the first layout's last one.
        if (pages_ > 0) device_.newPage();
        ++pages_;
    }
    // Counts the pages of all layouts together, whereas the footers number each layout from 1: a
    // one-page party table and three one-page sheets make 4 here, with "page 1 of 1" on each.
    int Pages() const { return pages_; }

    // A font of `size` points on this device, once the painter is scaled to points.
    QFont Font(const QString& family, double size) const {
        QFont font(family);
        // Qt turns the point size into device units by the device's resolution, and the painter
        // then scales by scale_ again, so the size is divided by it once. At 144 dpi a size of 10
        // becomes a 5-point font, 10 units high, which the painter doubles to 20 units, a true 10
        // points.
        font.setPointSizeF(size / scale_);
        // Hinting would fit the glyphs to the small unscaled size, and the widths measured here
        // would no longer hold once the painter enlarges them.
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
    double TextWidth(const QFont& font, const QString& text) const {
        // Measured against the print device, not the screen, with a font from Font(); the result
        // is then in the same points as the layout. The same holds for the two measures below.
        return QFontMetricsF(font, &device_).horizontalAdvance(text);
    }
    double WrappedHeight(const QFont& font, const QString& text, double width) const {
        // The rectangle is made far taller than a page so that only the width limits the wrapping;
        // the height that comes back is that of the wrapped lines.
        return QFontMetricsF(font, &device_).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }
    QString Elided(const QFont& font, const QString& text, double width) const {
        // A text that fits comes back unchanged, so callers need not measure it first.
        return QFontMetricsF(font, &device_).elidedText(text, Qt::ElideRight, width);
    }

    QPainter& Painter() { return painter_; }
    QPagedPaintDevice& Device() { return device_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    // Rows and blocks must end at or above this line; the footer takes the strip below it.
    double BodyBottom() const { return height_ - kFooterHeight; }

    // The footer of every page: what the page belongs to on the left, its number on the right.
    void PaintFooter(const QString& what, int page, int pages) {
        QPainter& p = painter_;
        // The rule lies 6 points below the body, and the text runs from 8 to 19 within the 20
        // points of kFooterHeight. The footer leaves its own pen and font on the painter, which is
        // why the row painters set theirs before they draw.
        const double top = height_ - kFooterHeight + 6;
        p.setPen(QPen(kGold, 0.6));
        p.drawLine(QPointF(0, top), QPointF(width_, top));
        p.setFont(Font(kSans, 7.5));
        p.setPen(kFaded);
        p.drawText(QRectF(0, top + 2, width_ * 0.7, 11), Qt::AlignLeft | Qt::AlignVCenter, what);
        p.drawText(QRectF(width_ * 0.7, top + 2, width_ * 0.3, 11), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("page %1 of %2").arg(page).arg(pages));
    }

private:
    // Held by reference: the device must outlive the canvas and its painter.
    QPagedPaintDevice& device_;
    QPainter painter_;
    double width_ = 0;
    double height_ = 0;
    double scale_ = 1;
    int pages_ = 0;
};

// A row of the body: painted whole on one page at the height it asks for.
struct Row {
    double height = 0;
    // Called only once all rows are placed, long after the function that built it has returned. It
    // therefore holds its texts by value, and whatever it holds by pointer must live until
    // PagedRows::Paint is done.
    std::function<void(QPainter&, const QRectF&)> paint;
    bool keepWithNext = false;  // a heading stays with the first row under it
    // The index that AddGroup returned, or -1 for a row that stands outside the groups and has
    // nothing repeated above it.
    int group = -1;             // the rows of one skill, one school, one table
    // Without this mark a heading pushed to a new page would get its own "continued" row printed
    // above it.
    bool opensGroup = false;    // the group's own heading
};

// Rows set one under the other over as many pages as they need. A page break inside a group
// repeats the group's continuation row (its heading, "continued") at the top of the new page.
class PagedRows {
public:
    void Add(Row row) { rows_.push_back(std::move(row)); }
    // The row given here is kept aside and is painted only where a break falls inside the group.
    // The group comes before its rows, since they carry the number returned.
    int AddGroup(Row continuation) {
        continued_.push_back(std::move(continuation));
        return static_cast<int>(continued_.size()) - 1;
    }

    // Places every row first, so that each footer knows the number of pages; then paints them,
    // starting from a new page.
    int Paint(Canvas& canvas, const QString& footer) {
        // The pointer leads into rows_ or continued_, so neither vector may grow between the
        // placing and the painting.
        struct Place {
            int page;
            double y;
            const Row* row;
        };
        std::vector<Place> places;
        const double bottom = canvas.BodyBottom();
        int page = 0;
        double y = 0;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // The space the row needs grows by each following row as long as the chain of
            // keepWithNext lasts. A section heading of 24, a skill's band of 18 and its first
            // knack row of 13 need 55 together, so the heading moves on when fewer than 55 points
            // remain.
            double needed = rows_[i].height;
            // A heading or a band goes to the next page rather than stand alone at the foot of one.
            for (std::size_t j = i; rows_[j].keepWithNext && j + 1 < rows_.size(); ++j) needed += rows_[j + 1].height;
            // At the top of a page a row is placed whatever its height; without the test on y, one
            // taller than the body would first leave an empty page behind it.
            if (y > 0 && y + needed > bottom) {
                ++page;
                y = 0;
                const int group = rows_[i].group;
                // Only a row from the middle of a group needs the heading again. The repeated row
                // takes the top of the page, and the row itself goes below it.
                if (group >= 0 && !rows_[i].opensGroup) {
                    places.push_back(Place{page, 0, &continued_[group]});
                    y += continued_[group].height;
                }
            }
            // Places are added in page order, which lets the painting loop go forward through the
            // device's pages without ever returning to one.
            places.push_back(Place{page, y, &rows_[i]});
            y += rows_[i].height;
        }
        // Pages are counted from 0 while placing, so the count is the last index plus one: 1 even
        // when there are no rows, which agrees with the blank page painted below.
        const int pages = page + 1;
        // Starting at -1 makes the first place open a page too, so each layout begins on a fresh
        // one whatever was painted on the canvas before.
        int current = -1;
        for (const Place& at : places) {
            if (at.page != current) {
                canvas.StartPage();
                current = at.page;
                canvas.PaintFooter(footer, current + 1, pages);
            }
            // The rectangle spans the full width and has exactly the height that was declared when
            // the row was placed; a painter that draws lower runs into the next row.
            at.row->paint(canvas.Painter(), QRectF(0, at.y, canvas.Width(), at.row->height));
        }
        // No row still gives one page with its footer, so that the count returned matches what is
        // on the device.
        if (places.empty()) {
            canvas.StartPage();
            canvas.PaintFooter(footer, 1, 1);
        }
        return pages;
    }

private:
    std::vector<Row> rows_;
    // Indexed by Row::group.
    std::vector<Row> continued_;
};

// The common form of a skill's knack and a school's knack, so that AddKnackRows can lay out both.
struct KnackCell {
    QString name;
    QString kind;
    int rank = 0;
};

// One character's full sheet.
class SheetLayout {
public:
    // The sheet, the emblem and the options are kept as references and must outlive the layout.
    // The row functions also hold a pointer to this object, so it must not move or go away before
    // Paint returns.
    SheetLayout(Canvas& canvas, const PrintedSheet& printed, const PrintOptions& options)
        : canvas_(canvas), sheet_(printed.Sheet), emblem_(printed.Emblem), options_(options) {}

    // Meant to be called once for each object: BuildRows adds to rows_ without clearing it, and a
    // second call would print the sheet twice over.
    int Paint() {
        BuildRows();
        return rows_.Paint(canvas_, ShownName(sheet_) + QStringLiteral(" \u00b7 Corsavia character sheet"));
    }

private:
    QFont Font(const QString& family, double size) const { return canvas_.Font(family, size); }

    void BuildRows();
    void AddHeading(const QString& title);
    void AddNone(const QString& text);
    int AddBand(const QString& name, const QString& note, const QString& detail);
    void AddKnackRows(int group, const std::vector<KnackCell>& cells);
    void AddFactRow(const QString& label, const QString& value);
    void AddTableBoxes();

    // The painters below run from the row functions, after placement is over. They are const and
    // take all positions from the rectangle given, so the same one can serve a row and its
    // continuation.
    void PaintTitle(QPainter& p, const QRectF& r) const;
    void PaintPoints(QPainter& p, const QRectF& r) const;
    void PaintTraits(QPainter& p, const QRectF& r) const;
    void PaintBand(QPainter& p, const QRectF& r, const QString& name, const QString& note, const QString& detail) const;
    void PaintKnackCell(QPainter& p, const QRectF& r, const QString& name, const QString& kind, int rank) const;
    void PaintRanks(QPainter& p, const QPointF& at, int rank) const;
    void PaintRuledBox(QPainter& p, const QRectF& r, const QString& label) const;

    Canvas& canvas_;
    const SheetContent& sheet_;
    const QImage& emblem_;
    // Only HeldOnly is read here; the choice of style has been made by PaintSheets.
    const PrintOptions& options_;
    PagedRows rows_;
};

// The final true is keepWithNext, which ties the title to the row added after it. The group stays
// -1, so section titles are not repeated on later pages.
void SheetLayout::AddHeading(const QString& title) {
    rows_.Add(Row{kHeadingHeight,
                  [this, title](QPainter& p, const QRectF& r) {
                      p.setFont(Font(kSans, 13));
                      p.setPen(kBurgundy);
                      p.drawText(QRectF(r.left(), r.top() + 4, r.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, title);
                      p.setPen(QPen(kGold, 0.8));
                      p.drawLine(QPointF(r.left(), r.bottom() - 3), QPointF(r.right(), r.bottom() - 3));
                  },
                  true});
}

// Gives the title of an empty section a row to stay with, so that it does not tie itself to the
// next section's title.
void SheetLayout::AddNone(const QString& text) {
    rows_.Add(Row{16, [this, text](QPainter& p, const QRectF& r) {
                      p.setFont(Font(kSans, 8.5));
                      p.setPen(kFaded);
                      p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
                  }});
}

// A skill's or a school's band, which opens the group of its knack rows: a page break among
// them repeats it, marked as continued.
int SheetLayout::AddBand(const QString& name, const QString& note, const QString& detail) {
    // A detail, the list of a school's skills, adds a second line of 12 points: 30 in all instead
    // of 18. The continuation leaves the detail out and so keeps the single height.
    const double height = detail.isEmpty() ? kBandHeight : kBandHeight + 12;
    const QString continuedName = name + QStringLiteral(", continued");
    // Registered before the band itself, because the band and its knack rows both need the group's
    // number.
    const int group = rows_.AddGroup(Row{kBandHeight, [this, continuedName, note](QPainter& p, const QRectF& r) {
                                             PaintBand(p, r, continuedName, note, {});
                                         }});
    // The three last values tie the band to its first knack row, put it in its group and mark it
    // as the group's opening row.
    rows_.Add(Row{height,
                  [this, name, note, detail](QPainter& p, const QRectF& r) { PaintBand(p, r, name, note, detail); },
                  true, group, true});
    return group;
}

// Knacks two to a row, each with its kind, its rank in dots and the rank as a number. They
// belong to the group of their band.
void SheetLayout::AddKnackRows(int group, const std::vector<KnackCell>& all) {
    // The filter runs before the pairing, so knacks of rank 0 left out by HeldOnly leave no holes
    // in the two columns.
    std::vector<KnackCell> cells;
    for (const KnackCell& k : all) {
        if (!options_.HeldOnly || k.rank > 0) cells.push_back(k);
    }
    // Five knacks give the pairs 0-1 and 2-3 and then 4 alone, since the end is held to the number
    // of cells; the right half of that last row stays blank.
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        const std::size_t last = std::min(cells.size(), i + 2);
        // A copy for the row to keep: the local list is gone by the time the row is painted.
        std::vector<KnackCell> pair(cells.begin() + static_cast<std::ptrdiff_t>(i),
                                    cells.begin() + static_cast<std::ptrdiff_t>(last));
        rows_.Add(Row{kKnackRowHeight,
                      [this, pair](QPainter& p, const QRectF& r) {
                          const double indent = 10;
                          // An indent of 10 and a gutter of 14 come off before halving: on an A4
                          // width of 510 each cell gets 243 points.
                          const double cell = (r.width() - indent - 14) / 2;
                          for (std::size_t c = 0; c < pair.size(); ++c) {
                              const QRectF at(r.left() + indent + c * (cell + 14), r.top(), cell, r.height());
                              PaintKnackCell(p, at, pair[c].name, pair[c].kind, pair[c].rank);
                          }
                      },
                      false, group, false});
    }
}

// A label on the left with a value that may wrap beside it. The height is worked out now, since
// PagedRows needs it before anything is painted.
void SheetLayout::AddFactRow(const QString& label, const QString& value) {
    const double labelWidth = 78;
    const QFont font = Font(kSans, 9);
    // Measured with the same font size and width as the value is painted with below; if one
    // changes without the other, a long value runs into the next row. A value wrapped to 22 points
    // gives a row of 26, and a short one never less than 15.
    const double height = std::max(15.0, canvas_.WrappedHeight(font, value, canvas_.Width() - labelWidth) + 4);
    rows_.Add(Row{height, [this, label, value, labelWidth](QPainter& p, const QRectF& r) {
                      p.setFont(Font(kSans, 8));
                      p.setPen(kBurgundy);
                      p.drawText(QRectF(r.left(), r.top() + 2, labelWidth, 12), Qt::AlignLeft | Qt::AlignTop,
                                 label.toUpper());
                      p.setFont(Font(kSans, 9));
                      p.setPen(kInk);
                      p.drawText(QRectF(r.left() + labelWidth, r.top() + 1, r.width() - labelWidth, r.height()),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value);
                  }});
}

// Empty boxes for what changes during play, ruled to be written in by hand.
void SheetLayout::AddTableBoxes() {
    AddHeading(QStringLiteral("At the table"));
    // The row is 56 points high and its boxes 50. Four boxes with three gaps of 6 share the width:
    // about 123 points each on A4.
    rows_.Add(Row{56, [this](QPainter& p, const QRectF& r) {
                      const QStringList labels = {QStringLiteral("Wounds"), QStringLiteral("Reputation"),
                                                  QStringLiteral("Wealth"), QStringLiteral("Experience")};
                      const double box = (r.width() - 3 * kGap) / labels.size();
                      for (int i = 0; i < labels.size(); ++i) {
                          PaintRuledBox(p, QRectF(r.left() + i * (box + kGap), r.top() + 2, box, r.height() - 6),
                                        labels[i]);
                      }
                  }});
    rows_.Add(Row{112, [this](QPainter& p, const QRectF& r) {
                      const double box = (r.width() - kGap) / 2;
                      PaintRuledBox(p, QRectF(r.left(), r.top() + 2, box, r.height() - 4), QStringLiteral("Equipment"));
                      PaintRuledBox(p, QRectF(r.left() + box + kGap, r.top() + 2, box, r.height() - 4),
                                    QStringLiteral("Notes"));
                  }});
}

void SheetLayout::PaintRuledBox(QPainter& p, const QRectF& r, const QString& label) const {
    p.setPen(QPen(kGold, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 4, 4);
    p.setFont(Font(kSans, 7.5));
    p.setPen(kBurgundy);
    p.drawText(QRectF(r.left() + 6, r.top() + 3, r.width() - 12, 11), Qt::AlignLeft | Qt::AlignVCenter,
               label.toUpper());
    p.setPen(QPen(kRule, 0.5));
    // The first writing line leaves room for the label, and the last stays 4 points clear of the
    // frame. A box 50 high gets lines at 26 and 40; one of 108 gets six, from 26 to 96.
    for (double y = r.top() + 26; y < r.bottom() - 4; y += 14) {
        p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
    }
}

// Queues the sheet from top to bottom; the order of the calls is the order on paper. Nothing is
// drawn here, but the texts are already converted and copied into the rows.
void SheetLayout::BuildRows() {
    rows_.Add(Row{kTitleHeight, [this](QPainter& p, const QRectF& r) { PaintTitle(p, r); }});
    // A spacer. It still needs a function that does nothing, because PagedRows calls each row's
    // function and an empty std::function would throw.
    rows_.Add(Row{kGap, [](QPainter&, const QRectF&) {}});
    rows_.Add(Row{kTraitsHeight, [this](QPainter& p, const QRectF& r) { PaintTraits(p, r); }});

    AddHeading(QStringLiteral("Skills and knacks"));
    if (sheet_.Skills.empty()) AddNone(QStringLiteral("No skill bought yet."));
    for (const SheetSkill& skill : sheet_.Skills) {
        // A school's skill costs nothing of its own: the school's price includes it.
        const QString note = KindWord(skill.Kind) + QStringLiteral(" \u00b7 ") +
                             (skill.School ? QStringLiteral("with ") + Text(*skill.School) : Points(skill.Cost));
        const int group = AddBand(Text(skill.Name), note, {});
        std::vector<KnackCell> cells;
        for (const SheetKnackSlot& k : skill.Knacks) cells.push_back({Text(k.Name), Text(k.Kind), k.Rank});
        AddKnackRows(group, cells);
    }

    // The plural is for two schools or more; none at all takes the singular, with "No school."
    // under it.
    AddHeading(sheet_.Schools.size() > 1 ? QStringLiteral("Swordsman schools") : QStringLiteral("Swordsman school"));
    if (sheet_.Schools.empty()) AddNone(QStringLiteral("No school."));
    for (const SheetSchool& school : sheet_.Schools) {
        QStringList skills;
        for (const std::string& s : school.Skills) skills << Text(s);
        // The nation and price go on the right of the band, and the skills on its second line,
        // which makes this the taller kind of band.
        const int group =
            AddBand(Text(school.Name), Text(school.Nation) + QStringLiteral(" \u00b7 ") + Points(school.Price),
                    QStringLiteral("Skills: ") + skills.join(QStringLiteral(", ")));
        std::vector<KnackCell> cells;
        for (const SheetSchoolKnack& k : school.Knacks) cells.push_back({Text(k.Name), Text(k.Kind), k.Rank});
        AddKnackRows(group, cells);
    }

    AddHeading(QStringLiteral("Advantages"));
    if (sheet_.Advantages.empty()) AddNone(QStringLiteral("No advantage."));
    for (const SheetAdvantage& advantage : sheet_.Advantages) {
        // One row for each option, with the advantage's name repeated on it and the option's own
        // cost: an advantage taken with two options takes two rows.
        for (const SheetOption& option : advantage.Options) {
            const QString name = Text(advantage.Name);
            const QString text = Text(option.Text);
            const QString cost = Points(option.Cost);
            // Three fixed columns: the name from 10 to 160, the text from 165 up to 65 points
            // short of the right edge, and the cost in the last 60. The text's width is the row's
            // less 230, that is 165 on its left and 65 on its right.
            rows_.Add(Row{15, [this, name, text, cost](QPainter& p, const QRectF& r) {
                              p.setPen(kInk);
                              p.setFont(Font(kSans, 9));
                              p.drawText(QRectF(r.left() + 10, r.top(), 150, r.height()),
                                         Qt::AlignLeft | Qt::AlignVCenter, name);
                              p.setFont(Font(kSans, 9));
                              p.drawText(QRectF(r.left() + 165, r.top(), r.width() - 230, r.height()),
                                         Qt::AlignLeft | Qt::AlignVCenter, text);
                              p.setPen(kFaded);
                              p.drawText(QRectF(r.right() - 60, r.top(), 60, r.height()),
                                         Qt::AlignRight | Qt::AlignVCenter, cost);
                          }});
        }
    }

    AddHeading(QStringLiteral("Sorcery, arcane and languages"));
    // The cost shown is the whole sorcery category of the points account.
    AddFactRow(QStringLiteral("Sorcery"),
               sheet_.Sorcery ? Text(*sheet_.Sorcery) + QStringLiteral(" (") +
                                    Points(sheet_.Points.Categories[SpendCategory::Sorcery]) + QStringLiteral(")")
                              : QStringLiteral("none"));
    // The 10 points of a virtue or hubris are fixed text here, not read from the account, so a
    // change to that rule must be made in this line as well.
    AddFactRow(QStringLiteral("Arcane"),
               sheet_.Arcane ? Text(*sheet_.Arcane) + (sheet_.ArcaneVirtue ? QStringLiteral(" (virtue, 10 pts)")
                                                                           : QStringLiteral(" (hubris, gives 10 pts)"))
                             : QStringLiteral("none"));
    QStringList languages;
    for (const SheetLanguage& l : sheet_.Languages) {
        QString entry = Text(l.Name);
        // Notes are joined inside one pair of brackets, as in "Name (native, reads and writes)"; a
        // language with neither note gets no brackets.
        QStringList notes;
        if (l.Native) notes << QStringLiteral("native");
        if (l.ReadWrite) notes << QStringLiteral("reads and writes");
        if (!notes.isEmpty()) entry += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QStringLiteral(")");
        languages << entry;
    }
    AddFactRow(QStringLiteral("Languages"), languages.join(QStringLiteral(", ")));

    AddTableBoxes();
}

void SheetLayout::PaintTitle(QPainter& p, const QRectF& r) const {
    QPainterPath frame;
    frame.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(frame, kParchment);
    p.setPen(QPen(kGold, 1.2));
    p.drawPath(frame);

    // A fixed box of 64 by 80. The text beside it starts at the same place whether there is an
    // emblem or not, so sheets without one keep the same layout.
    const QRectF emblem(r.left() + 10, r.top() + 10, 64, 80);
    if (!emblem_.isNull()) {
        // Fitted inside the box in its own proportions and centred: a square picture becomes 64 by
        // 64 with 8 points free above and below. The gold frame then follows the picture, not the
        // box.
        const QSizeF size = QSizeF(emblem_.size()).scaled(emblem.size(), Qt::KeepAspectRatio);
        const QRectF at(emblem.center().x() - size.width() / 2, emblem.center().y() - size.height() / 2, size.width(),
                        size.height());
        p.drawImage(at, emblem_);
        p.setPen(QPen(kGold, 0.8));
        p.drawRect(at);
    }

    const double left = r.left() + 88;
    // 88 is the emblem's 10 + 64 with a gap of 14; 206 is the points box, which starts 196 from
    // the right edge, with a gap of 10. About 216 points remain for the text on A4.
    const double textWidth = r.width() - 88 - 206;
    p.setPen(sheet_.Name.empty() ? kFaded : kInk);
    const QString name = ShownName(sheet_);
    // A long name is set smaller before it is cut.
    double size = 22;
    while (size > 14 && canvas_.TextWidth(Font(kSans, size), name) > textWidth) size -= 1;
    // The size has come down from 22 one point at a time until the name fits or 14 is reached.
    // Elided then cuts the name only if it is still too wide at 14.
    p.setFont(Font(kSans, size));
    p.drawText(QRectF(left, r.top() + 12, textWidth, 30), Qt::AlignLeft | Qt::AlignVCenter,
               canvas_.Elided(p.font(), name, textWidth));
    p.setPen(kInk);
    p.setFont(Font(kSans, 10));
    // A non-player character may have a player too (who runs it at the table).
    const QString who =
        sheet_.PlayerCharacter || !sheet_.Player.empty()
            ? QStringLiteral("Player: ") + (sheet_.Player.empty() ? QStringLiteral("\u2014") : Text(sheet_.Player))
            : QStringLiteral("Non-player character");
    p.drawText(QRectF(left, r.top() + 46, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
               canvas_.Elided(p.font(), who, textWidth));
    p.setPen(kFaded);
    p.setFont(Font(kSans, 9));
    p.drawText(QRectF(left, r.top() + 63, textWidth, 13), Qt::AlignLeft | Qt::AlignVCenter,
               Text(sheet_.Nation) + QStringLiteral(" \u00b7 ") + TypeWords(sheet_));
    p.setFont(Font(kSans, 8));
    p.drawText(QRectF(left, r.top() + 78, textWidth, 12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Knacks up to rank ") + QString::number(sheet_.RankMax));

    // Painted last, in the strip that textWidth left free; the two must be changed together.
    PaintPoints(p, QRectF(r.right() - 196, r.top() + 8, 188, r.height() - 16));
}

void SheetLayout::PaintPoints(QPainter& p, const QRectF& r) const {
    p.setPen(QPen(kGold, 0.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 4, 4);
    // The brush stays on the painter after this call, so it is cleared here to keep later outlines
    // from being filled with white.
    p.setBrush(Qt::NoBrush);
    const PointsAccount& points = sheet_.Points;

    p.setFont(Font(kSans, 7));
    p.setPen(kBurgundy);
    p.drawText(QRectF(r.left() + 8, r.top() + 5, 70, 10), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("POINTS LEFT"));
    p.setFont(Font(kSans, 22));
    // Exactly 0 left is shown in burgundy as well, like an overspent balance.
    p.setPen(points.Left <= 0 ? kBurgundy : kInk);
    p.drawText(QRectF(r.left() + 8, r.top() + 14, 62, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(points.Left));
    p.setFont(Font(kSans, 7));
    p.setPen(kFaded);
    p.drawText(QRectF(r.left() + 8, r.top() + 42, 80, 10), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("of ") + QString::number(points.Budget));

    // Where they went: one category a line, in two columns, the total last.
    std::vector<std::pair<QString, int>> lines;
    for (int c = 0; c < kSpendCategoryCount; ++c) {
        const std::string_view category = SpendCategoryName(static_cast<SpendCategory>(c));
        // The length is passed along because a string_view need not end in a null character.
        lines.emplace_back(QString::fromLatin1(category.data(), static_cast<int>(category.size())),
                           points.Categories.Spent[c]);
    }
    // Shown only when there is something in it, a negative amount included.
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
        p.drawText(QRectF(x, y, columnWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(lines[i].second));
    }
    p.setPen(QPen(kGold, 0.5));
    // Always below five lines, however many there are: 6 + 5 * 9.2 + 3 is 55 points under the top
    // of the box.
    const double totalY = r.top() + 6 + 5 * lineHeight + 3;
    p.drawLine(QPointF(columnLeft, totalY), QPointF(columnLeft + 2 * columnWidth + 8, totalY));
    p.setFont(Font(kSans, 7.5));
    p.setPen(kInk);
    p.drawText(QRectF(columnLeft, totalY + 2, 40, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("spent"));
    p.drawText(QRectF(columnLeft, totalY + 2, 2 * columnWidth + 8, 11), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(points.Spent));
}

void SheetLayout::PaintTraits(QPainter& p, const QRectF& r) const {
    // Four is the number of gaps between five boxes, so it must follow kTraitCount if that
    // changes. On A4 each box comes to about 97 points.
    const double box = (r.width() - 4 * kGap) / kTraitCount;
    for (int t = 0; t < kTraitCount; ++t) {
        const QRectF at(r.left() + t * (box + kGap), r.top() + 2, box, r.height() - 4);
        p.setPen(QPen(kGold, 0.8));
        p.setBrush(kParchment);
        p.drawRoundedRect(at, 4, 4);
        p.setBrush(Qt::NoBrush);
        p.setFont(Font(kSans, 7.5));
        p.setPen(kBurgundy);
        p.drawText(QRectF(at.left(), at.top() + 3, at.width(), 11), Qt::AlignCenter,
                   QString::fromLatin1(kTraitNames[t]).toUpper());
        p.setFont(Font(kSans, 18));
        p.setPen(kInk);
        p.drawText(QRectF(at.left(), at.top() + 13, at.width(), 22), Qt::AlignCenter,
                   QString::number(sheet_.Traits[t]));
        p.setFont(Font(kSans, 6.5));
        p.setPen(kFaded);
        p.drawText(QRectF(at.left(), at.bottom() - 11, at.width(), 9), Qt::AlignCenter,
                   QStringLiteral("max ") + QString::number(sheet_.TraitMax[t]));
    }
}

void SheetLayout::PaintBand(QPainter& p, const QRectF& r, const QString& name, const QString& note,
                            const QString& detail) const {
    // Inset 2 points above and 1 below, so that bands and rows set directly under each other still
    // show a gap.
    const QRectF band(r.left(), r.top() + 2, r.width(), r.height() - 3);
    p.fillRect(band, kBand);
    p.fillRect(QRectF(band.left(), band.top(), 2.5, band.height()), kBurgundy);
    p.setPen(kInk);
    p.setFont(Font(kSans, 9.5));
    p.drawText(QRectF(band.left() + 8, band.top(), band.width() - 160, 15), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setFont(Font(kSans, 8));
    p.setPen(kFaded);
    p.drawText(QRectF(band.right() - 200, band.top(), 194, 15), Qt::AlignRight | Qt::AlignVCenter, note);
    // Drawn with the small faded font and pen set for the note just above. Skills and continued
    // bands pass no detail and keep to one line.
    if (!detail.isEmpty()) {
        p.drawText(QRectF(band.left() + 8, band.top() + 13, band.width() - 16, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   detail);
    }
}

void SheetLayout::PaintRanks(QPainter& p, const QPointF& at, int rank) const {
    // A rank above the sheet's maximum still shows all its dots. With a maximum of 5, rank 2 gives
    // two filled and three hollow; with a maximum of 3, rank 5 gives five filled.
    const int shown = std::max(sheet_.RankMax, rank);
    for (int i = 0; i < shown; ++i) {
        // The point given is the left end of the row of dots at mid-height, so each dot goes up by
        // half its 4.6. The step of 6.5 is also used in PaintKnackCell to reserve the width.
        const QRectF dot(at.x() + i * 6.5, at.y() - 2.3, 4.6, 4.6);
        p.setPen(QPen(i < rank ? kBurgundy : kFaded, 0.6));
        p.setBrush(i < rank ? QBrush(kBurgundy) : QBrush(Qt::NoBrush));
        p.drawEllipse(dot);
    }
    p.setBrush(Qt::NoBrush);
}

void SheetLayout::PaintKnackCell(QPainter& p, const QRectF& r, const QString& name, const QString& kind,
                                 int rank) const {
    // Must agree with the number and step of the dots in PaintRanks, otherwise the dots run into
    // the rank's number.
    const double dots = std::max(sheet_.RankMax, rank) * 6.5;
    const double rankWidth = 14;
    const double kindWidth = 12;
    // The name takes what the other columns leave. In a cell of 243 points with a maximum rank of
    // 5, the dots take 32.5 and the name gets 243 - 32.5 - 14 - 12 - 6 = 178.5.
    const double nameWidth = r.width() - dots - rankWidth - kindWidth - 6;
    p.setFont(Font(kSans, 8.5));
    p.setPen(rank > 0 ? kInk : kFaded);
    p.drawText(QRectF(r.left(), r.top(), nameWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               canvas_.Elided(p.font(), name, nameWidth));
    p.setPen(kFaded);
    p.drawText(QRectF(r.left() + nameWidth, r.top(), kindWidth, r.height()), Qt::AlignCenter, kind);
    PaintRanks(p, QPointF(r.left() + nameWidth + kindWidth + 3, r.center().y()), rank);
    p.setPen(rank > 0 ? kInk : kFaded);
    p.drawText(QRectF(r.right() - rankWidth, r.top(), rankWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(rank));
    p.setPen(QPen(kBand, 0.4));
    p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
}

// The party in one table, a character a row; the column headings repeat on every page.
class PartyLayout {
public:
    PartyLayout(Canvas& canvas, const std::vector<PrintedSheet>& sheets) : canvas_(canvas), sheets_(sheets) {}

    int Paint() {
        // One column of the table: its heading, its width in points, how to get its text from a
        // sheet, and whether it is centred as a number. The header and the character rows both
        // follow this one list, so a new column is one more entry.
        struct Column {
            QString title;
            double width;
            std::function<QString(const SheetContent&)> value;
            bool number;
        };
        // Makes the reader for trait t. The index is copied into the inner function, which
        // outlives this call.
        auto trait = [](int t) { return [t](const SheetContent& s) { return QString::number(s.Traits[t]); }; };
        const std::vector<Column> columns = {
            {QStringLiteral("Name"), 78, [](const SheetContent& s) { return ShownName(s); }, false},
            {QStringLiteral("Player"), 50, [](const SheetContent& s) { return Text(s.Player); }, false},
            {QStringLiteral("Nation"), 44, [](const SheetContent& s) { return Text(s.Nation); }, false},
            {QStringLiteral("Type"), 24,
             [](const SheetContent& s) { return s.PlayerCharacter ? QStringLiteral("PC") : QStringLiteral("NPC"); },
             false},
            {QStringLiteral("Bra"), 19, trait(0), true},
            {QStringLiteral("Fin"), 19, trait(1), true},
            {QStringLiteral("Wit"), 19, trait(2), true},
            {QStringLiteral("Res"), 19, trait(3), true},
            {QStringLiteral("Pan"), 19, trait(4), true},
            {QStringLiteral("Spent"), 28, [](const SheetContent& s) { return QString::number(s.Points.Spent); }, true},
            {QStringLiteral("Left"), 24, [](const SheetContent& s) { return QString::number(s.Points.Left); }, true},
            {QStringLiteral("School"), 62,
             [](const SheetContent& s) {
                 QStringList names;
                 for (const SheetSchool& school : s.Schools) names << Text(school.Name);
                 return names.join(QStringLiteral(", "));
             },
             false},
            {QStringLiteral("Arcane"), 50, [](const SheetContent& s) { return s.Arcane ? Text(*s.Arcane) : QString(); },
             false},
            {QStringLiteral("Languages"), 0,
             [](const SheetContent& s) {
                 QStringList names;
                 for (const SheetLanguage& l : s.Languages) names << Text(l.Name);
                 return names.join(QStringLiteral(", "));
             },
             false},
        };
        // The last column takes what the others leave.
        std::vector<double> widths;
        double used = 0;
        for (const Column& c : columns) {
            widths.push_back(c.width);
            used += c.width;
        }
        // The other widths add up to 455, which leaves about 55 points for languages on A4 and 72
        // on Letter. At least 40 is kept, so that wrapping still has a width to work with on a
        // narrower page.
        widths.back() = std::max(40.0, canvas_.Width() - used);

        const QFont body = canvas_.Font(kSans, 7.5);
        // The same face and size as the body; the header stands out by its colour and its shaded
        // band.
        const QFont bold = canvas_.Font(kSans, 7.5);
        constexpr double kPad = 3;
        // Draws one text to a column from the left edge, for header and characters alike, so that
        // their columns line up. The pen is the caller's to set; the font is passed in.
        auto paintCells = [this, widths](QPainter& p, const QRectF& r, const QStringList& texts, const QFont& font,
                                         const std::vector<bool>& numbers) {
            p.setFont(font);
            double x = r.left();
            for (int i = 0; i < texts.size(); ++i) {
                // The text gets the column's width less kPad, the same width that the row heights
                // below are measured with.
                const QRectF cell(x + kPad / 2, r.top() + kPad, widths[i] - kPad, r.height() - 2 * kPad);
                p.drawText(cell, (numbers[i] ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap,
                           texts[i]);
                x += widths[i];
            }
        };
        std::vector<bool> numbers;
        QStringList titles;
        for (const Column& c : columns) {
            numbers.push_back(c.number);
            titles << c.title;
        }
        // Used twice: as the table's first heading and as the continuation row that PagedRows
        // repeats at the top of later pages. It keeps with the next row, so it is not left alone
        // at the foot of a page.
        const Row header{16,
                         [paintCells, titles, bold, numbers](QPainter& p, const QRectF& r) {
                             p.fillRect(r, kBand);
                             p.setPen(kBurgundy);
                             paintCells(p, r, titles, bold, numbers);
                         },
                         true, 0, true};

        PagedRows rows;
        rows.Add(Row{
            36, [this](QPainter& p, const QRectF& r) {
                p.setFont(canvas_.Font(kSans, 18));
                p.setPen(kBurgundy);
                p.drawText(QRectF(r.left(), r.top(), r.width(), 24), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("The party"));
                p.setFont(canvas_.Font(kSans, 8.5));
                p.setPen(kFaded);
                p.drawText(
                    QRectF(r.left(), r.top() + 22, r.width(), 12), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("%1 characters; each one's sheet follows on pages of its own.").arg(sheets_.size()));
            }});
        // The first and only group of these rows, so its number is 0, the value written in the
        // header and in each character's row.
        rows.AddGroup(header);
        rows.Add(header);
        for (const PrintedSheet& printed : sheets_) {
            QStringList texts;
            double height = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                texts << columns[i].value(printed.Sheet);
                // The tallest cell decides the row: if a list of languages wraps to 18 points, the
                // row is 18 + 6 of padding + 1 for the rule, 25 in all.
                height = std::max(height, canvas_.WrappedHeight(body, texts.back(), widths[i] - kPad));
            }
            rows.Add(Row{height + 2 * kPad + 1,
                         [paintCells, texts, body, numbers](QPainter& p, const QRectF& r) {
                             p.setPen(kInk);
                             paintCells(p, r, texts, body, numbers);
                             p.setPen(QPen(kRule, 0.5));
                             p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
                         },
                         false, 0, false});
        }
        return rows.Paint(canvas_, QStringLiteral("The party \u00b7 Corsavia"));
    }

private:
    Canvas& canvas_;
    const std::vector<PrintedSheet>& sheets_;
};

// A character in a few lines for the game master: only what is held, the knacks of rank 1 or
// more, each skill's on one line.
class StatBlock {
public:
    // Height of the title part: a band of 24 points and 3 below it. kPad is the margin around the
    // text, counted both in HeightAt and in Paint.
    static constexpr double kTitle = 27;
    static constexpr double kPad = 5;

    // The text is composed once, here; HeightAt and Paint then only wrap and draw it. The canvas
    // and the sheet are kept by reference, since the title band is read from them when painting.
    StatBlock(Canvas& canvas, const SheetContent& sheet) : canvas_(canvas), sheet_(sheet) {
        // Makes the document measure with the print device rather than the screen, as Canvas does;
        // heights would otherwise not match what is painted.
        document_.documentLayout()->setPaintDevice(&canvas.Device());
        // A QTextDocument has a margin of its own by default, which would come on top of kPad.
        document_.setDocumentMargin(0);
        document_.setDefaultFont(canvas.Font(kSans, 7.8));
        QTextCursor cursor(&document_);
        QTextCharFormat plain;
        plain.setFont(canvas.Font(kSans, 7.8));
        plain.setForeground(kInk);
        QTextCharFormat lead = plain;
        lead.setFont(canvas.Font(kSans, 7.8));
        lead.setForeground(kBurgundy);
        QTextBlockFormat paragraph;
        // A hanging indent, so that a wrapped line reads as the same entry.
        paragraph.setLeftMargin(8);
        paragraph.setTextIndent(-8);
        paragraph.setBottomMargin(1.5);
        bool first = true;
        auto add = [&](const QString& label, const QString& text) {
            if (first) {
                // A new document already holds one empty paragraph. The first entry fills it;
                // inserting a block there would leave a blank line at the top.
                cursor.setBlockFormat(paragraph);
            } else {
                cursor.insertBlock(paragraph);
            }
            first = false;
            cursor.insertText(label, lead);
            if (!text.isEmpty()) cursor.insertText(QStringLiteral(" ") + text, plain);
        };

        QStringList traits;
        for (int t = 0; t < kTraitCount; ++t)
            traits << QString::fromLatin1(kTraitNames[t]) + ' ' + QString::number(sheet.Traits[t]);
        add(QStringLiteral("Traits:"), traits.join(QStringLiteral(", ")));
        for (const SheetSkill& skill : sheet.Skills) {
            QStringList held;
            for (const SheetKnackSlot& k : skill.Knacks) {
                if (k.Rank > 0) held << Text(k.Name) + ' ' + QString::number(k.Rank);
            }
            // A skill without a knack of rank 1 or more is still listed, with a dash, because the
            // character does have the skill.
            add(Text(skill.Name) + ':', held.isEmpty() ? QStringLiteral("\u2014") : held.join(QStringLiteral(", ")));
        }
        for (const SheetSchool& school : sheet.Schools) {
            QStringList held;
            for (const SheetSchoolKnack& k : school.Knacks) {
                if (k.Rank > 0) held << Text(k.Name) + ' ' + QString::number(k.Rank);
            }
            add(QStringLiteral("School:"), Text(school.Name) + QStringLiteral(" (") + Text(school.Nation) +
                                               QStringLiteral("): ") + held.join(QStringLiteral(", ")));
        }
        // Advantages, sorcery and arcane get no line when the character has none, which keeps the
        // block short; traits, languages and points left are written in every case.
        if (!sheet.Advantages.empty()) {
            QStringList advantages;
            for (const SheetAdvantage& a : sheet.Advantages) {
                QStringList options;
                for (const SheetOption& o : a.Options) options << Text(o.Text);
                advantages << Text(a.Name) + QStringLiteral(" (") + options.join(QStringLiteral("; ")) + ')';
            }
            add(QStringLiteral("Advantages:"), advantages.join(QStringLiteral(", ")));
        }
        if (sheet.Sorcery) add(QStringLiteral("Sorcery:"), Text(*sheet.Sorcery));
        if (sheet.Arcane) {
            add(QStringLiteral("Arcane:"),
                Text(*sheet.Arcane) + (sheet.ArcaneVirtue ? QStringLiteral(" (virtue)") : QStringLiteral(" (hubris)")));
        }
        QStringList languages;
        for (const SheetLanguage& l : sheet.Languages) {
            languages << Text(l.Name) + (l.ReadWrite ? QStringLiteral(" (reads and writes)") : QString());
        }
        add(QStringLiteral("Languages:"), languages.join(QStringLiteral(", ")));
        add(QStringLiteral("Points left:"),
            QString::number(sheet.Points.Left) + QStringLiteral(" of ") + QString::number(sheet.Points.Budget));
    }

    // The block's height when it is `width` wide.
    double HeightAt(double width) {
        // Changes the document's wrapping, which stays as it is until the next call: Paint draws
        // the text as last wrapped here. A text 120 points high gives 27 + 120 + 10 = 157 for the
        // block.
        document_.setTextWidth(width - 2 * kPad);
        return kTitle + document_.size().height() + 2 * kPad;
    }

    // Painted at `r`, whose width the last HeightAt was given.
    void Paint(QPainter& p, const QRectF& r) {
        p.setPen(QPen(kGold, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.4, 0.4, -0.4, -0.4), 4, 4);
        // The band is 24 points high and carries two lines, the name at 1 and the nation, type and
        // player at 13.
        const QRectF band(r.left() + 0.8, r.top() + 0.8, r.width() - 1.6, kTitle - 3);
        p.fillRect(band, kBand);
        p.setPen(sheet_.Name.empty() ? kFaded : kInk);
        p.setFont(canvas_.Font(kSans, 10.5));
        p.drawText(QRectF(band.left() + kPad, band.top() + 1, band.width() - 2 * kPad, 13),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   canvas_.Elided(p.font(), ShownName(sheet_), band.width() - 2 * kPad));
        QString what = Text(sheet_.Nation) + QStringLiteral(" \u00b7 ") + TypeWords(sheet_);
        if (!sheet_.Player.empty()) what += QStringLiteral(" \u00b7 Player: ") + Text(sheet_.Player);
        p.setFont(canvas_.Font(kSans, 7.5));
        p.setPen(kFaded);
        p.drawText(QRectF(band.left() + kPad, band.top() + 13, band.width() - 2 * kPad, 10),
                   Qt::AlignLeft | Qt::AlignVCenter, canvas_.Elided(p.font(), what, band.width() - 2 * kPad));
        // The document draws itself from its own origin, so the painter is moved to the text's
        // corner and then put back for the next block.
        p.save();
        p.translate(r.left() + kPad, r.top() + kTitle + kPad);
        document_.drawContents(&p);
        p.restore();
    }

private:
    Canvas& canvas_;
    const SheetContent& sheet_;
    QTextDocument document_;
};

// Stat blocks down the first column, then the second, then the next page; a block is never
// split. One too tall for a column spans the page; one too tall for a page is set smaller.
int PaintStatBlocks(Canvas& canvas, const std::vector<PrintedSheet>& sheets) {
    constexpr double kColumnGap = 14;
    constexpr double kBlockGap = 8;
    const double bottom = canvas.BodyBottom();
    // Two columns of about 248 points each on A4.
    const double column = (canvas.Width() - kColumnGap) / 2;
    struct Place {
        // x and y are points on the page; width and height are the block's own, before scale is
        // applied to them.
        int page;
        double x, y, width, height, scale;
    };
    // A StatBlock holds a QTextDocument, which can be neither copied nor moved, so the vector
    // keeps pointers. The blocks stay until the second pass, because the footers need the number
    // of pages before the first is painted.
    std::vector<std::unique_ptr<StatBlock>> blocks;
    std::vector<Place> places;
    int page = 0;
    int col = 0;
    double y = 0;
    for (const PrintedSheet& printed : sheets) {
        blocks.push_back(std::make_unique<StatBlock>(canvas, printed.Sheet));
        StatBlock& block = *blocks.back();
        double height = block.HeightAt(column);
        if (height <= bottom) {
            // The test on y keeps a block at the top of a column from being sent on. With a bottom
            // of 737, blocks of 400 and 300 end at 708; a third of 100 would start at 716 and so
            // goes to the next column.
            if (y > 0 && y + height > bottom) {
                y = 0;
                // Past the second column the blocks go on in the first column of the next page.
                if (++col == 2) {
                    col = 0;
                    ++page;
                }
            }
            places.push_back(Place{page, col * (column + kColumnGap), y, column, height, 1});
            y += height + kBlockGap;
            continue;
        }
        // Across the page, on a page of its own.
        if (y > 0 || col > 0) ++page;
        double scale = 1;
        height = block.HeightAt(canvas.Width());
        // A smaller scale also lets the text run wider before it is scaled, so it wraps into fewer
        // lines and must be measured again. A height of 900 against a bottom of 737 gives a scale
        // of about 0.81 and a width of 629 instead of 510. Each try lowers the scale by about 3
        // percent or more, and the count bounds the work.
        for (int tries = 0; height * scale > bottom && tries < 8; ++tries) {
            scale = std::min(scale * 0.98, bottom / height) * 0.99;
            height = block.HeightAt(canvas.Width() / scale);
        }
        // The width is divided by the scale so that the block, once scaled, fills the page from
        // edge to edge.
        places.push_back(Place{page, 0, 0, canvas.Width() / scale, height, scale});
        // The next block, if there is one, starts on a clean page.
        ++page;
        col = 0;
        y = 0;
    }
    // Taken from the last block placed and not from `page`, which has already moved on after a
    // block that spans the page.
    const int pages = places.empty() ? 1 : places.back().page + 1;
    QPainter& p = canvas.Painter();
    int current = -1;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& at = places[i];
        while (current < at.page) {
            canvas.StartPage();
            ++current;
            canvas.PaintFooter(QStringLiteral("Corsavia stat blocks"), current + 1, pages);
        }
        // Wraps the text for the width recorded with the place, as Paint requires.
        blocks[i]->HeightAt(at.width);
        p.save();
        // Moved before it is scaled, because the position is in page points and must not shrink
        // with the block.
        p.translate(at.x, at.y);
        p.scale(at.scale, at.scale);
        blocks[i]->Paint(p, QRectF(0, 0, at.width, at.height));
        p.restore();
    }
    if (places.empty()) {
        canvas.StartPage();
        canvas.PaintFooter(QStringLiteral("Corsavia stat blocks"), 1, 1);
    }
    return pages;
}

// The path as the bytes the file system uses, in the form the file functions take.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QPageLayout SheetPageLayout(const QLocale& locale) {
    // Letter is for the US system only; a locale with the UK's imperial measures gets A4 like the
    // metric ones.
    const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// Returns the number of pages painted. 0 means that nothing was: either there was no sheet, or the
// painter could not be opened on the device. The device must have its page layout set beforehand,
// as Canvas reads it once at the start.
int PaintSheets(QPagedPaintDevice& device, const std::vector<PrintedSheet>& sheets, const PrintOptions& options) {
    if (sheets.empty()) return 0;
    Canvas canvas(device);
    if (!canvas.Begin()) return 0;
    // Stat blocks have no party table, and they leave out knacks of rank 0 whatever
    // options.HeldOnly says.
    if (options.Style == SheetStyle::StatBlock) {
        PaintStatBlocks(canvas, sheets);
    } else {
        if (sheets.size() > 1) PartyLayout(canvas, sheets).Paint();
        // A new layout for each character, so that rows, groups and page numbers start afresh on
        // the shared canvas.
        for (const PrintedSheet& printed : sheets) SheetLayout(canvas, printed, options).Paint();
    }
    canvas.End();
    return canvas.Pages();
}

// One character with the default options; a single sheet gets no party table before it.
int PaintSheet(QPagedPaintDevice& device, const SheetContent& sheet, const QImage& emblem) {
    return PaintSheets(device, {PrintedSheet{sheet, emblem}}, PrintOptions{});
}

// Returns an empty text when printing can go ahead, and otherwise the reason to show.
QString MissingSheetFonts() {
    // Another family in its place is fine; no font at all would print empty boxes. With no font
    // file at all Qt paints from a stand-in that has no tables.
    const QRawFont raw = QRawFont::fromFont(QFont(kSans));
    // Besides a character table, the font must have a plain letter and an accented one (U+00E9),
    // since a font with only basic Latin would leave gaps in accented names.
    if (!raw.isValid() || raw.fontTable("cmap").isEmpty() || !raw.supportsCharacter(QLatin1Char('A')) ||
        !raw.supportsCharacter(QChar(0xe9))) {
        return QStringLiteral("no font to print with: %1 (or any font in its place) cannot be loaded").arg(kSans);
    }
    return {};
}

// Any failure gives a null image, which PaintTitle takes as no emblem: a missing picture does not
// stop the printing.
QImage NationEmblem(const QString& dataFolder, int nation) {
    // Read as a plain file of bounded size: a named pipe at its name must not hold the sheet up.
    std::string bytes;
    std::string ignored;
    const Locations places{QFile::encodeName(dataFolder).toStdString(), {}};
    // The reason goes unused, as the sheet is simply printed without its picture.
    if (!ReadNationPicture(places, nation, bytes, ignored)) return QImage();
    // The format is recognised from the bytes; those that Qt cannot decode also give a null image.
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Returns the whole PDF, or no bytes with `reason` filled. On success `reason` is left empty, so a
// message from an earlier call does not linger.
QByteArray SheetPdf(const std::vector<PrintedSheet>& sheets, const PrintOptions& options, QString& reason) {
    if (sheets.empty()) {
        reason = QStringLiteral("no character to print");
        return {};
    }
    // Checked before the writer is set up, so that the caller hears of the font and not of a
    // painting failure.
    reason = MissingSheetFonts();
    if (!reason.isEmpty()) return {};
    QByteArray bytes;
    {
        // The inner scope closes the writer and then the buffer, in that order, before the bytes
        // are examined below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Points as device units: the layout's own unit, and text positions a reader can check.
        writer.setResolution(static_cast<int>(kPoint));
        writer.setPageLayout(SheetPageLayout());
        const SheetContent& first = sheets.front().Sheet;
        // Only a single named character gives the document its name; a party or an unnamed
        // character gets the general title.
        writer.setTitle(sheets.size() > 1 || first.Name.empty() ? QStringLiteral("Corsavia characters")
                                                                : Text(first.Name));
        writer.setCreator(QStringLiteral("Corsavia character generator"));
        if (PaintSheets(writer, sheets, options) == 0) {
            reason = QStringLiteral("the sheet could not be painted");
            return {};
        }
    }
    // Pages counted are not yet a document, so the output must also begin with a PDF's signature
    // before it is handed on.
    if (!bytes.startsWith("%PDF-")) {
        reason = QStringLiteral("the sheet could not be painted");
        return {};
    }
    return bytes;
}

bool WriteSheetsPdf(const std::vector<PrintedSheet>& sheets, const PrintOptions& options, const QString& path,
                    QString& reason) {
    // The whole document is made in memory first; if that fails, the file at `path` has not been
    // touched and `reason` already says why.
    const QByteArray bytes = SheetPdf(sheets, options, reason);
    if (bytes.isEmpty()) return false;
    std::string error;
    if (!WriteFileAtomically(FileName(path),
                             std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             WriteOptions{}, error)) {
        // The file layer's message is in the system's 8-bit encoding, not UTF-8, so Text() would
        // be the wrong conversion here.
        reason = QString::fromLocal8Bit(error.c_str());
        return false;
    }
    return true;
}

// The single-character form, with the same options as PaintSheet and the same failures as
// WriteSheetsPdf.
bool WriteSheetPdf(const SheetContent& sheet, const QImage& emblem, const QString& path, QString& reason) {
    return WriteSheetsPdf({PrintedSheet{sheet, emblem}}, PrintOptions{}, path, reason);
}

}  // namespace corsavia
