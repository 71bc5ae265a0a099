// The pictures of the main window, drawn with QPainter. Each button picture
// comes in two looks from one drawing routine: "normal" (grey, subdued) and
// "highlighted" (the same icon in colour).
#include "app/pictures.h"

#include "insert/modes.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// What a picture shows. None marks an index its list leaves empty, and it is what entryFor gives
// back for anything it cannot place. TabMain and TabSettings are painted by paintTab, not
// drawGlyph.
enum class Glyph {
    None, Enlarge, Grid, Previous, Next, Search, Help, Queue, Block, OpenCopy, Xref,
    ZoomIn, ZoomOut, Pan, Print, BatchPrint, ZoomExtents, Layers, ZoomWindow,
    Library, MyLib, Options, PrintLibrary, TabMain, TabSettings,
};
// Only Highlighted switches inkFor to its coloured set and turns on drawGlyph's colour branches.
// Selected, NotSelected and Hover matter only to paintTab.
enum class Look { Normal, Highlighted, Selected, NotSelected, Hover };

struct Entry {
    Glyph glyph;
    // Logical size of the finished picture; picture() renders it at twice this many device pixels.
    int w, h;
    Look look;
};

// Colours of one look.
struct Ink {
    QColor line, fill, accent, paper;
};

// Gives the four colours drawGlyph works with: line for outlines, fill for solid areas, accent for
// arrows and handles, paper for sheets and lenses.
Ink inkFor(Look look)
{
    if (look == Look::Highlighted)
        return {QColor(22, 86, 168), QColor(76, 150, 230), QColor(240, 132, 0), QColor(255, 255, 255)};
    return {QColor(88, 88, 88), QColor(160, 160, 160), QColor(120, 120, 120), QColor(236, 236, 236)};
}

// ImageList3: the graphical buttons of the Libraries, Enlarge Mode Tools,
// Insertion Modes and Search panels and the help icon.
Entry list3(int i)
{
    using G = Glyph;
    struct Row { G g; int side; Look look; };
    // Row i-1 holds picture i of the list, so this order is the list's numbering. Every row is
    // square, so one side serves as both width and height.
    static const Row rows[36] = {
        {G::Enlarge, 32, Look::Normal},     {G::Grid, 32, Look::Normal},
        {G::Previous, 16, Look::Normal},    {G::Next, 16, Look::Normal},
        {G::Previous, 16, Look::Highlighted}, {G::Next, 16, Look::Highlighted},
        {G::Enlarge, 32, Look::Highlighted}, {G::Grid, 32, Look::Highlighted},
        {G::Search, 32, Look::Highlighted}, {G::Search, 32, Look::Normal},
        {G::Help, 14, Look::Normal},        {G::Help, 14, Look::Highlighted},
        {G::Queue, 32, Look::Normal},       {G::Queue, 32, Look::Highlighted},
        {G::Block, 32, Look::Normal},       {G::Block, 32, Look::Highlighted},
        {G::OpenCopy, 32, Look::Normal},    {G::OpenCopy, 32, Look::Highlighted},
        {G::Xref, 32, Look::Normal},        {G::Xref, 32, Look::Highlighted},
        {G::ZoomIn, 16, Look::Normal},      {G::ZoomIn, 16, Look::Highlighted},
        {G::ZoomOut, 16, Look::Normal},     {G::ZoomOut, 16, Look::Highlighted},
        {G::Pan, 16, Look::Normal},         {G::Pan, 16, Look::Highlighted},
        {G::Print, 16, Look::Normal},       {G::Print, 16, Look::Highlighted},
        {G::BatchPrint, 16, Look::Normal},  {G::BatchPrint, 16, Look::Highlighted},
        {G::ZoomExtents, 16, Look::Normal}, {G::ZoomExtents, 16, Look::Highlighted},
        {G::Layers, 16, Look::Normal},      {G::Layers, 16, Look::Highlighted},
        {G::ZoomWindow, 16, Look::Normal},  {G::ZoomWindow, 16, Look::Highlighted},
    };
    // No range check here: i must be 1 to 36, which drawPicture ensures through pictureCount(3).
    // For example, i = 7 reads rows[6], the highlighted 32 x 32 Enlarge.
    const Row &r = rows[i - 1];
    return {r.g, r.side, r.side, r.look};
}

// ImageList4: the tabs, the Settings panel's buttons and the print-library button.
Entry list4(int i)
{
    using G = Glyph;
    // Unlike list3, these rows give width and height separately, since the tabs are 54 x 21 and
    // the print-library button is 36 x 34.
    static const Entry rows[14] = {
        {G::Library, 39, 39, Look::Normal},     {G::Library, 39, 39, Look::Highlighted},
        {G::TabMain, 54, 21, Look::Selected},   {G::TabMain, 54, 21, Look::NotSelected},
        {G::TabMain, 54, 21, Look::Hover},
        {G::MyLib, 32, 32, Look::Normal},       {G::MyLib, 32, 32, Look::Highlighted},
        {G::Options, 32, 32, Look::Normal},     {G::Options, 32, 32, Look::Highlighted},
        {G::TabSettings, 54, 21, Look::Selected}, {G::TabSettings, 54, 21, Look::NotSelected},
        {G::TabSettings, 54, 21, Look::Hover},
        {G::PrintLibrary, 36, 34, Look::Normal}, {G::PrintLibrary, 36, 34, Look::Highlighted},
    };
    // As in list3, i is 1-based and must lie in 1 to 14, which pictureCount(4) enforces before
    // this is reached.
    return rows[i - 1];
}

// ImageList1: the Insert button's picture of each mode, as its row numbers
// it, is the mode's picture under the mouse, unlit (ImageList3). The list's
// other images were small icons the window never takes: none are carried.
struct InsertPicture {
    // insert is the picture's number in ImageList1; hover is the ImageList3 index whose picture is
    // drawn for it.
    int insert, hover;
};
// Taken from the modes' table as this file compiles: nothing else of the
// table is kept in the program (or in the tool that draws the pictures).
constexpr auto kInsertPictures = [] {
    // One pair per mode row, in table order, built at compile time.
    std::array<InsertPicture, std::size(insert::kModes)> pictures{};
    std::ranges::transform(insert::kModes, pictures.begin(),
                           [](const insert::ModeRow &row) { return InsertPicture{row.insertPicture, row.hoverNormal}; });
    return pictures;
}();
// The largest insert number is taken as ImageList1's count. Numbers below it that no mode uses
// still count, and entryFor returns them empty.
constexpr int kInsertPictureCount = std::ranges::max(kInsertPictures, {}, &InsertPicture::insert).insert;

// Maps a list and a 1-based index to what to draw. Lists 3 and 4 index their tables directly, list
// 1 goes through the modes' pairs, and any other list gives a None entry.
Entry entryFor(int list, int i)
{
    switch (list) {
    case 1: {
        // Finds the mode whose insert number is i and draws its list-3 picture. A mode whose hover
        // is 3 gets list 3's picture 3, the plain Previous arrow.
        const auto mode = std::ranges::find(kInsertPictures, i, &InsertPicture::insert);
        if (mode != kInsertPictures.end())
            return list3(mode->hover);
        // A gap in the numbering: drawPicture sees None and returns a null pixmap.
        return {Glyph::None, 16, 16, Look::Normal};
    }
    case 3:
        return list3(i);
    case 4:
        return list4(i);
    default:
        return {Glyph::None, 16, 16, Look::Normal};
    }
}

// ---- drawing helpers (a 32 x 32 design grid, scaled to the image) ----

QPen pen(const QColor &c, qreal w = 2.0)
{
    // Round caps and joins keep short strokes and corners smooth once the 32-unit design is scaled
    // down to 16 or 14 pixels.
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a filled triangle with its point at tip, facing angleDeg in the painter's y-down
// coordinates, so 0 points right, 90 down and 270 up.
void arrowHead(QPainter &p, QPointF tip, qreal angleDeg, qreal size, const QColor &c)
{
    const qreal a = qDegreesToRadians(angleDeg);
    // The base centre lies size units behind the tip. For example, tip (24, 24) at 45 degrees with
    // size 6 puts the base at about (19.8, 19.8).
    const QPointF back(tip.x() - size * std::cos(a), tip.y() - size * std::sin(a));
    // Offsets the base 0.6 size to each side, perpendicular to the direction, so the base is 1.2
    // size wide; in the example above the offset is about (-2.5, 2.5).
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    QPolygonF tri({tip, back + side, back - side});
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(tri);
}

// Draws a lens of radius r centred on c, with a handle to the lower right. Pen widths follow r, so
// every size keeps the same proportions.
void magnifier(QPainter &p, const Ink &ink, QPointF c, qreal r)
{
    p.setPen(pen(ink.line, r * 0.28));
    p.setBrush(ink.paper);
    p.drawEllipse(c, r, r);
    // The handle runs diagonally from 0.72r to 1.75r off the centre; for c (13, 13) and r 9 that
    // is (19.5, 19.5) to (28.75, 28.75).
    const QPointF h1(c.x() + r * 0.72, c.y() + r * 0.72);
    const QPointF h2(c.x() + r * 1.75, c.y() + r * 1.75);
    p.setPen(pen(ink.accent, r * 0.5));
    p.drawLine(h1, h2);
}

void sheet(QPainter &p, const Ink &ink, QRectF r)
{
    // The fold is 30% of the width, e.g. 5.4 for an 18-wide sheet. The path cuts that corner
    // diagonally, and the two lines at the end draw the fold's crease.
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(pen(ink.line, 1.5));
    p.setBrush(ink.paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws three boxes as fractions of r: the sheet going in over the top 35%, the body from 30% to
// 70%, and the sheet coming out over the bottom 40%. Each is drawn after the one it overlaps, so
// it lies on top.
void printer(QPainter &p, const Ink &ink, QRectF r)
{
    // paper in, body, paper out
    p.setPen(pen(ink.line, 1.5));
    p.setBrush(ink.paper);
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.35));
    p.setBrush(ink.fill);
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.4), 2, 2);
    p.setBrush(ink.paper);
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.6, r.width() * 0.6, r.height() * 0.4));
    p.setPen(pen(ink.accent, 1.2));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.75),
               QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.75));
}

// Draws an upright book in the cover colour with two paper-coloured bands, each 22% in from the
// top and bottom.
void book(QPainter &p, const Ink &ink, QRectF r, const QColor &cover)
{
    p.setPen(pen(ink.line, 1.4));
    p.setBrush(cover);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(pen(ink.paper, 1.2));
    p.drawLine(QPointF(r.left() + 2, r.top() + r.height() * 0.22), QPointF(r.right() - 2, r.top() + r.height() * 0.22));
    p.drawLine(QPointF(r.left() + 2, r.bottom() - r.height() * 0.22), QPointF(r.right() - 2, r.bottom() - r.height() * 0.22));
}

// Draws g in the 32 x 32 design grid, after picture() has already scaled and centred the painter.
// colour is true only for Highlighted and picks a glyph's own colours where it has them, otherwise
// the ink's.
void drawGlyph(QPainter &p, Glyph g, const Ink &ink, bool colour)
{
    switch (g) {
    case Glyph::None:
        break;
    case Glyph::Enlarge: {
        p.setPen(pen(ink.line, 2));
        p.setBrush(ink.paper);
        p.drawRect(QRectF(5, 5, 22, 22));
        p.setPen(pen(ink.fill, 2));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        // Four corner arrows point outwards: 225 degrees is up-left, 315 up-right, 135 down-left
        // and 45 down-right.
        for (auto [tip, ang] : {std::pair{QPointF(8, 8), 225.0}, {QPointF(24, 8), 315.0},
                                {QPointF(8, 24), 135.0}, {QPointF(24, 24), 45.0}})
            arrowHead(p, tip, ang, 6, ink.accent);
        break;
    }
    case Glyph::Grid:
        p.setPen(pen(ink.line, 1.2));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // A checkerboard: cells where row plus column is even (the corners and the centre)
                // take fill, the rest paper. Cells 7 wide on an 8.4 step start at 4, 12.4 and
                // 20.8.
                p.setBrush((r + c) % 2 ? ink.paper : ink.fill);
                p.drawRect(QRectF(4 + c * 8.4, 4 + r * 8.4, 7, 7));
            }
        break;
    case Glyph::Previous:
    case Glyph::Next: {
        p.setPen(pen(ink.line, 1.6));
        p.setBrush(ink.fill);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        // dir mirrors the triangle. For Next the point is at x 24 and the base at x 10, so it
        // faces right; Previous swaps them.
        const qreal dir = g == Glyph::Next ? 1 : -1;
        QPolygonF tri({QPointF(16 + 8 * dir, 16), QPointF(16 - 6 * dir, 7), QPointF(16 - 6 * dir, 25)});
        p.setPen(Qt::NoPen);
        p.setBrush(ink.paper);
        p.drawPolygon(tri);
        break;
    }
    case Glyph::Search:
        sheet(p, ink, QRectF(4, 2, 18, 24));
        magnifier(p, ink, QPointF(17, 16), 7);
        break;
    case Glyph::Help: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour ? QColor(46, 160, 67) : ink.fill);
        p.drawEllipse(QRectF(1, 1, 30, 30));
        // Pixel size 24 is in design units, so the text scales with the painter like the shapes.
        // It is centred in the full 32 x 32 cell.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(24);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Queue:
        // Drawn back to front, with k = 2 first, so the sheet at (5, 3) lies on top of the other
        // two.
        for (int k = 2; k >= 0; --k)
            sheet(p, ink, QRectF(5 + k * 3, 3 + k * 3, 16, 20));
        p.setPen(pen(colour ? QColor(46, 160, 67) : ink.line, 3));
        p.drawLine(QPointF(24, 18), QPointF(24, 30));
        p.drawLine(QPointF(18, 24), QPointF(30, 24));
        break;
    case Glyph::Block: {
        // an isometric block dropping into place
        const QPolygonF top({QPointF(16, 6), QPointF(28, 12), QPointF(16, 18), QPointF(4, 12)});
        const QPolygonF left({QPointF(4, 12), QPointF(16, 18), QPointF(16, 30), QPointF(4, 24)});
        const QPolygonF right({QPointF(16, 18), QPointF(28, 12), QPointF(28, 24), QPointF(16, 30)});
        p.setPen(pen(ink.line, 1.4));
        p.setBrush(ink.paper);
        p.drawPolygon(top);
        p.setBrush(ink.fill);
        p.drawPolygon(left);
        p.setBrush(colour ? QColor(22, 86, 168) : QColor(110, 110, 110));
        p.drawPolygon(right);
        // At 90 degrees the arrow points down onto the block's top face, with its tip at y 5; the
        // short line above is its shaft.
        arrowHead(p, QPointF(16, 5), 90, 6, ink.accent);
        p.setPen(pen(ink.accent, 2));
        p.drawLine(QPointF(16, 0), QPointF(16, 2));
        break;
    }
    case Glyph::OpenCopy: {
        QPainterPath back;
        back.moveTo(3, 9);
        back.lineTo(12, 9);
        back.lineTo(14, 12);
        back.lineTo(28, 12);
        back.lineTo(28, 27);
        back.lineTo(3, 27);
        back.closeSubpath();
        p.setPen(pen(ink.line, 1.4));
        p.setBrush(colour ? QColor(240, 190, 60) : ink.fill);
        p.drawPath(back);
        sheet(p, ink, QRectF(10, 3, 14, 18));
        QPolygonF front({QPointF(3, 27), QPointF(7, 16), QPointF(31, 16), QPointF(28, 27)});
        p.setPen(pen(ink.line, 1.4));
        p.setBrush(colour ? QColor(252, 212, 100) : QColor(190, 190, 190));
        p.drawPolygon(front);
        break;
    }
    case Glyph::Xref:
        sheet(p, ink, QRectF(3, 3, 15, 19));
        sheet(p, ink, QRectF(14, 10, 15, 19));
        p.setPen(pen(ink.accent, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 20, 8, 5));
        p.drawEllipse(QRectF(13, 20, 8, 5));
        break;
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
        magnifier(p, ink, QPointF(13, 13), 9);
        p.setPen(pen(colour ? QColor(46, 160, 67) : ink.line, 3));
        p.drawLine(QPointF(8, 13), QPointF(18, 13));
        if (g == Glyph::ZoomIn)
            p.drawLine(QPointF(13, 8), QPointF(13, 18));
        break;
    case Glyph::Pan:
        p.setPen(pen(ink.line, 2.5));
        p.drawLine(QPointF(16, 6), QPointF(16, 26));
        p.drawLine(QPointF(6, 16), QPointF(26, 16));
        for (auto [tip, ang] : {std::pair{QPointF(16, 2), 270.0}, {QPointF(16, 30), 90.0},
                                {QPointF(2, 16), 180.0}, {QPointF(30, 16), 0.0}})
            arrowHead(p, tip, ang, 8, colour ? ink.accent : ink.line);
        break;
    case Glyph::Print:
        printer(p, ink, QRectF(3, 4, 26, 24));
        break;
    case Glyph::BatchPrint:
        sheet(p, ink, QRectF(14, 1, 14, 12));
        sheet(p, ink, QRectF(18, 4, 12, 11));
        printer(p, ink, QRectF(1, 8, 24, 22));
        break;
    case Glyph::ZoomExtents:
        p.setPen(pen(ink.line, 2));
        p.setBrush(ink.paper);
        p.drawRect(QRectF(3, 3, 26, 26));
        p.setBrush(colour ? QColor(76, 150, 230) : ink.fill);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(11, 11, 10, 10));
        for (auto [tip, ang] : {std::pair{QPointF(6, 6), 225.0}, {QPointF(26, 6), 315.0},
                                {QPointF(6, 26), 135.0}, {QPointF(26, 26), 45.0}})
            arrowHead(p, tip, ang, 7, ink.accent);
        break;
    case Glyph::Layers: {
        const QColor fills[3] = {colour ? QColor(76, 150, 230) : ink.fill,
                                 colour ? QColor(46, 160, 67) : QColor(190, 190, 190),
                                 colour ? ink.accent : QColor(215, 215, 215)};
        // Layers sit at y 20, 13 and 6. The lowest is drawn first, so each higher diamond overlaps
        // the one below.
        for (int k = 0; k < 3; ++k) {
            const qreal y = 20 - k * 7;
            QPolygonF d({QPointF(16, y - 7), QPointF(30, y), QPointF(16, y + 7), QPointF(2, y)});
            p.setPen(pen(ink.line, 1.3));
            p.setBrush(fills[k]);
            p.drawPolygon(d);
        }
        break;
    }
    case Glyph::ZoomWindow: {
        QPen dash = pen(ink.line, 2);
        dash.setStyle(Qt::DashLine);
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, 22, 18));
        magnifier(p, ink, QPointF(18, 18), 6.5);
        break;
    }
    case Glyph::Library: {
        const QColor covers[4] = {colour ? QColor(196, 58, 49) : QColor(120, 120, 120),
                                  colour ? QColor(22, 86, 168) : QColor(150, 150, 150),
                                  colour ? QColor(46, 160, 67) : QColor(105, 105, 105),
                                  colour ? QColor(240, 160, 0) : QColor(170, 170, 170)};
        const qreal xs[4] = {4, 10.5, 17, 23.5};
        for (int k = 0; k < 4; ++k)
            book(p, ink, QRectF(xs[k], 6 + (k % 2) * 2, 5.5, 20 - (k % 2) * 2), covers[k]);
        p.setPen(pen(ink.line, 2));
        p.drawLine(QPointF(2, 27), QPointF(30, 27));
        break;
    }
    case Glyph::MyLib: {
        book(p, ink, QRectF(6, 3, 20, 26), colour ? QColor(22, 86, 168) : QColor(130, 130, 130));
        QPolygonF star;
        // Ten points every 36 degrees, starting straight up at -90, alternate between radius 7.5
        // and 3.2 to make a five-pointed star.
        for (int k = 0; k < 10; ++k) {
            const qreal a = qDegreesToRadians(-90.0 + k * 36.0);
            const qreal rr = k % 2 ? 3.2 : 7.5;
            star << QPointF(16 + rr * std::cos(a), 16 + rr * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour ? QColor(255, 200, 40) : QColor(225, 225, 225));
        p.drawPolygon(star);
        break;
    }
    case Glyph::Options: {
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen steps of 22.5 degrees, each a flat arc from 8 degrees before to 8 degrees after.
        // Even steps sit at radius 14 (the teeth) and odd steps at 10.5; joining them draws the
        // flanks.
        for (int k = 0; k < teeth * 2; ++k) {
            const qreal a0 = qDegreesToRadians(k * 180.0 / teeth - 8);
            const qreal a1 = qDegreesToRadians(k * 180.0 / teeth + 8);
            const qreal r = k % 2 ? 10.5 : 14;
            const QPointF p0(16 + r * std::cos(a0), 16 + r * std::sin(a0));
            const QPointF p1(16 + r * std::cos(a1), 16 + r * std::sin(a1));
            if (k == 0)
                gear.moveTo(p0);
            else
                gear.lineTo(p0);
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        gear.addEllipse(QPointF(16, 16), 4.5, 4.5);
        // Odd-even fill turns the circle added to the same path into a hole through the gear.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(pen(ink.line, 1.2));
        p.setBrush(colour ? QColor(76, 150, 230) : ink.fill);
        p.drawPath(gear);
        break;
    }
    case Glyph::PrintLibrary:
        book(p, ink, QRectF(3, 2, 9, 14), colour ? QColor(196, 58, 49) : QColor(120, 120, 120));
        book(p, ink, QRectF(12, 3, 9, 13), colour ? QColor(22, 86, 168) : QColor(150, 150, 150));
        printer(p, ink, QRectF(4, 12, 26, 19));
        break;
    case Glyph::TabMain:
    case Glyph::TabSettings:
        break;   // drawn by paintTab
    }
}

// Selected, Hover and every other look each get their own background and text colour, and only
// Selected makes the text bold.
void paintTab(QPainter &p, QSize size, const QString &text, Look look)
{
    QColor back, fore;
    switch (look) {
    case Look::Selected: back = QColor(236, 236, 236); fore = QColor(30, 30, 30); break;
    case Look::Hover: back = QColor(150, 150, 150); fore = QColor(255, 255, 255); break;
    default: back = QColor(58, 58, 58); fore = QColor(225, 225, 225); break;
    }
    QPainterPath tab;
    // quadTo, with the corner as its control point, rounds each top corner over r = 5 units;
    // closeSubpath then closes the bottom edge.
    const qreal w = size.width(), h = size.height(), r = 5;
    tab.moveTo(0, h);
    tab.lineTo(0, r);
    tab.quadTo(0, 0, r, 0);
    tab.lineTo(w - r, 0);
    tab.quadTo(w, 0, w, r);
    tab.lineTo(w, h);
    tab.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(back);
    p.drawPath(tab);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    f.setBold(look == Look::Selected);
    p.setFont(f);
    p.setPen(fore);
    p.drawText(QRectF(0, 1, w, h), Qt::AlignCenter, text);
}

QPixmap picture(const Entry &e)
{
    // Drawn at twice the size so the picture stays sharp when scaled.
    const qreal dpr = 2.0;
    // The device size is twice the logical one: a 16 x 16 entry becomes a 32 x 32 pixmap whose
    // device pixel ratio makes it paint at 16 x 16.
    QPixmap pm(QSize(e.w, e.h) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (e.glyph == Glyph::TabMain || e.glyph == Glyph::TabSettings) {
        paintTab(p, QSize(e.w, e.h), e.glyph == Glyph::TabMain ? QStringLiteral("Main")
                                                               : QStringLiteral("Settings"),
                 e.look);
        return pm;
    }
    // Scales so the 32-unit grid fits the shorter side, then centres along the longer one. For 36
    // x 34, s = 34/32 = 1.0625 and the shift is (1, 0); for a 16-square entry s is 0.5 with no
    // shift.
    const qreal s = std::min(e.w, e.h) / 32.0;
    p.translate((e.w - 32 * s) / 2, (e.h - 32 * s) / 2);
    p.scale(s, s);
    drawGlyph(p, e.glyph, inkFor(e.look), e.look == Look::Highlighted);
    return pm;
}

} // namespace

namespace images {

int pictureCount(int list)
{
    // Slot 0 is unused, so the list number indexes counts directly; lists outside 1 to 4 report 0.
    static const int counts[5] = {0, kInsertPictureCount, 2, 36, 14};
    return list >= 1 && list <= 4 ? counts[list] : 0;
}

QPixmap drawPicture(int list, int index)
{
    // This range check is what keeps list3 and list4 from reading past their tables; list 3's
    // count of 36 and list 4's count of 14 match their rows.
    if (index < 1 || index > pictureCount(list))
        return {};
    const Entry e = entryFor(list, index);
    // None covers gaps in list 1 and any list entryFor has no case for.
    if (e.glyph == Glyph::None)
        return {};
    return picture(e);
}

// Always uses the highlighted look, so the circle takes the Help glyph's colour branch. The
// picture is square, and any size is scaled from the 32 grid.
QPixmap help(int size) { return picture({Glyph::Help, size, size, Look::Highlighted}); }

} // namespace images
