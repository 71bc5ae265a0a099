/*
 * Generates the demo library's contents: nine families of drawing symbols with five variants each,
 * painted into 256 x 160 previews with their properties filled in. kFamilies pairs each family's
 * name, keywords, scale and variant labels with a draw function that takes the variant's index.
 * demoDrawings walks the table in order, renders each variant through render, and derives the
 * label, file name and properties from the family and variant text. The draw functions size their
 * geometry from the index, so the picture agrees with the label: the door drawn 70 wide is "Single
 * 700".
 */
#include "symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace mkdwg {
namespace {

constexpr QSize kPreviewSize(256, 160);
const QColor kScreen(24, 28, 34);
const QColor kLine(235, 238, 242);
const QColor kAccent(80, 200, 230);
const QColor kDim(250, 200, 60);

// One family of symbols, five variants each.
struct Family {
    const char *name;
    const char *keywords;
    int scale;                   // 0: no "Scale" property; most are 1 so a first
                                 // AutoScale insert comes in full size
    QStringList variants;
    void (*draw)(QPainter &, int variant);
};

QPen pen(const QColor &c, qreal w = 2) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void dimension(QPainter &p, QPointF a, QPointF b, const QString &text)
{
    p.setPen(pen(kDim, 1));
    p.drawLine(a, b);
    p.drawEllipse(a, 2, 2);
    p.drawEllipse(b, 2, 2);
    p.setFont(QFont(QStringLiteral("Sans"), 8));
    p.drawText(QRectF(a, b).normalized().adjusted(-40, -16, 40, -2), Qt::AlignCenter, text);
}

void door(QPainter &p, int v)
{
    // Opening widths in preview units. The dimension text is ten times the width, so 70 reads
    // "700" and 2 * 60 reads "1200", as the variant labels say.
    const int widths[] = {70, 80, 90, 2 * 60, 2 * 75};
    const qreal w = widths[v];
    // Centres the opening on x = 128; the wall runs from 20 to the hinge and from the far jamb to
    // 236.
    const QPointF hinge(128 - w / 2, 120);
    p.setPen(pen(kLine, 5));
    p.drawLine(QPointF(20, 120), hinge);
    p.drawLine(hinge + QPointF(w, 0), QPointF(236, 120));
    p.setPen(pen(kAccent, 2));
    // A leaf is drawn upright from its pivot, with a quarter-circle swing of the same radius.
    auto leaf = [&](QPointF at, qreal len, bool left) {
        p.drawLine(at, at - QPointF(0, len));
        const QRectF arc(left ? at.x() - len : at.x() - len, at.y() - len, 2 * len, 2 * len);
        p.drawArc(arc, left ? 0 : 90 * 16, 90 * 16);
    };
    // The first three variants swing one leaf the full width; the doubles hang two half-width
    // leaves, one from each jamb.
    if (v < 3) {
        leaf(hinge, w, true);
    } else {
        leaf(hinge, w / 2, true);
        leaf(hinge + QPointF(w, 0), w / 2, false);
    }
    dimension(p, hinge + QPointF(0, 18), hinge + QPointF(w, 18), QString::number(int(w * 10)));
}

void window(QPainter &p, int v)
{
    // Variant 0 is one pane. Panes share the frame's 200 units, so five panes are 40 wide each
    // before their 5-unit insets.
    const int panes = v + 1;
    const QRectF frame(28, 30, 200, 100);
    p.setPen(pen(kLine, 3));
    p.drawRect(frame);
    p.setPen(pen(kAccent, 1.5));
    const qreal pw = frame.width() / panes;
    for (int i = 0; i < panes; ++i) {
        const QRectF pane(frame.left() + i * pw + 5, frame.top() + 5, pw - 10, frame.height() - 10);
        p.drawRect(pane);
        p.drawLine(pane.bottomLeft(), QPointF(pane.right(), pane.center().y()));
        p.drawLine(QPointF(pane.right(), pane.center().y()), pane.topLeft());
    }
    // The text is 600 per pane, from "600" up to "3000".
    dimension(p, frame.bottomLeft() + QPointF(0, 16), frame.bottomRight() + QPointF(0, 16),
              QString::number(600 * panes));
}

void bolt(QPainter &p, int v)
{
    // The diameter starts at 10 and grows by 3 per variant, and the label shows d - 4: variant 0
    // reads M6, and variant 4 (d = 22) reads M18, as labelled. The length shown is half the drawn
    // length.
    const qreal d = 10 + 3 * v, len = 90 + 10 * v, head = d * 1.7;
    const qreal x = 60, y = 80;
    p.setPen(pen(kLine, 2));
    p.drawRect(QRectF(x - 0.7 * d, y - head / 2, 0.7 * d, head));          // head
    p.drawRect(QRectF(x, y - d / 2, len, d));                               // shank
    p.setPen(pen(kAccent, 1));
    // Thread strokes cover the shank from 45% of its length, one every 5 units.
    for (qreal t = x + len * 0.45; t < x + len; t += 5)                     // thread
        p.drawLine(QPointF(t, y - d / 2), QPointF(t + 3, y + d / 2));
    p.setPen(pen(kLine, 2));
    QPolygonF hex;
    for (int i = 0; i < 6; ++i)
        hex << QPointF(210 + head / 2 * qCos(M_PI / 3 * i), y + head / 2 * qSin(M_PI / 3 * i));
    p.drawPolygon(hex);
    p.drawEllipse(QPointF(210, y), d / 2, d / 2);
    dimension(p, QPointF(x, y + head / 2 + 14), QPointF(x + len, y + head / 2 + 14),
              QStringLiteral("M%1 x %2").arg(int(d) - 4).arg(int(len / 2)));
}

void valve(QPainter &p, int v)
{
    const QPointF c(128, 80);
    p.setPen(pen(kLine, 3));
    p.drawLine(QPointF(20, 80), c - QPointF(40, 0));
    p.drawLine(c + QPointF(40, 0), QPointF(236, 80));
    p.setPen(pen(kAccent, 2));
    // Corners in this order cross at the centre, giving two triangles point to point.
    const QPolygonF bowtie{c + QPointF(-40, -25), c + QPointF(40, 25), c + QPointF(40, -25), c + QPointF(-40, 25)};
    // Variants 0 to 3 share the bowtie; default draws variant 4 and any higher index.
    switch (v) {
    case 0:   // gate
        p.drawPolygon(bowtie);
        p.drawLine(c, c - QPointF(0, 45));
        p.drawLine(c - QPointF(15, 45), c - QPointF(-15, 45));
        break;
    case 1:   // globe
        p.drawPolygon(bowtie);
        p.setBrush(kAccent);
        p.drawEllipse(c, 7, 7);
        break;
    case 2:   // check
        p.drawPolygon(bowtie);
        p.drawLine(c + QPointF(-40, 25), c + QPointF(40, -25));
        break;
    case 3:   // ball
        p.drawPolygon(bowtie);
        p.drawEllipse(c, 14, 14);
        break;
    default:  // butterfly
        p.drawLine(c + QPointF(-30, -30), c + QPointF(-30, 30));
        p.drawLine(c + QPointF(30, -30), c + QPointF(30, 30));
        p.drawLine(c + QPointF(-22, 22), c + QPointF(22, -22));
        p.drawEllipse(c, 5, 5);
    }
}

void flange(QPainter &p, int v)
{
    const QPointF c(128, 80);
    // Variant 0 has outer radius 55, bore 18 and four holes. Each step adds 4 to the radius, 3 to
    // the bore and two holes, reaching 71, 30 and twelve.
    const qreal outer = 55 + 4 * v, bore = 18 + 3 * v;
    const int holes = 4 + 2 * v;
    p.setPen(pen(kLine, 2.5));
    p.drawEllipse(c, outer, outer);
    p.drawEllipse(c, bore, bore);
    p.setPen(pen(kAccent, 1.5));
    p.drawEllipse(c, bore + 8, bore + 8);
    // Holes are spaced evenly on a circle 12 inside the rim.
    for (int i = 0; i < holes; ++i) {
        const qreal a = 2 * M_PI * i / holes;
        p.drawEllipse(c + QPointF((outer - 12) * qCos(a), (outer - 12) * qSin(a)), 5, 5);
    }
    p.setPen(QPen(kDim, 1, Qt::DashDotLine));
    p.drawLine(c - QPointF(outer + 10, 0), c + QPointF(outer + 10, 0));
    p.drawLine(c - QPointF(0, outer + 10), c + QPointF(0, outer + 10));
}

void gear(QPainter &p, int v)
{
    const QPointF c(128, 80);
    // 12 to 28 teeth in steps of 4, as the labels say.
    const int teeth = 12 + 4 * v;
    const qreal r = 60, depth = 8;
    QPainterPath path;
    // Four points per tooth, two on the tip radius and two at the root. The loop runs to 4 * teeth
    // inclusive, so its last point repeats the first and closes the outline.
    for (int i = 0; i <= 4 * teeth; ++i) {
        const qreal a = 2 * M_PI * i / (4 * teeth);
        const qreal rr = (i % 4 == 1 || i % 4 == 2) ? r : r - depth;
        const QPointF pt = c + QPointF(rr * qCos(a), rr * qSin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    p.setPen(pen(kLine, 2));
    p.drawPath(path);
    p.setPen(pen(kAccent, 2));
    p.drawEllipse(c, 16, 16);
    p.drawRect(QRectF(c.x() - 4, c.y() - 22, 8, 8));
    p.setPen(QPen(kDim, 1, Qt::DashLine));
    p.drawEllipse(c, r - depth / 2, r - depth / 2);
}

void spring(QPainter &p, int v)
{
    const int coils = 5 + v;
    const qreal x0 = 30, x1 = 226, y = 80, h = 28;
    // 2 * coils half-turns share the 196 units between x0 and x1; 5 coils give a step of 19.6.
    const qreal step = (x1 - x0) / (2 * coils);
    QPolygonF zig{QPointF(x0 - 10, y)};
    for (int i = 0; i <= 2 * coils; ++i)
        zig << QPointF(x0 + i * step, y + ((i % 2) ? h : -h));
    zig << QPointF(x1 + 10, y);
    p.setPen(pen(kLine, 2));
    p.drawPolyline(zig);
    p.setPen(pen(kAccent, 3));
    p.drawLine(QPointF(x0 - 10, y - 40), QPointF(x0 - 10, y + 40));
    p.drawLine(QPointF(x1 + 10, y - 40), QPointF(x1 + 10, y + 40));
    // The free-length text runs from 40 to 80.
    dimension(p, QPointF(x0 - 10, 140), QPointF(x1 + 10, 140), QStringLiteral("L0 = %1").arg(40 + 10 * v));
}

void stair(QPainter &p, int v)
{
    // 8 to 16 risers, as labelled. The loop draws steps - 1 lines, which split the rectangle into
    // equal treads.
    const int steps = 8 + 2 * v;
    const QRectF r(30, 30, 196, 100);
    p.setPen(pen(kLine, 2.5));
    p.drawRect(r);
    p.setPen(pen(kAccent, 1.2));
    const qreal tread = r.width() / steps;
    for (int i = 1; i < steps; ++i)
        p.drawLine(QPointF(r.left() + i * tread, r.top()), QPointF(r.left() + i * tread, r.bottom()));
    p.setPen(pen(kDim, 1.5));
    p.drawLine(QPointF(r.left() + 8, r.center().y()), QPointF(r.right() - 12, r.center().y()));
    p.drawLine(QPointF(r.right() - 12, r.center().y()), QPointF(r.right() - 20, r.center().y() - 6));
    p.drawLine(QPointF(r.right() - 12, r.center().y()), QPointF(r.right() - 20, r.center().y() + 6));
    p.setFont(QFont(QStringLiteral("Sans"), 8));
    p.drawText(QRectF(r.left(), r.bottom() + 2, r.width(), 20), Qt::AlignCenter,
               QStringLiteral("UP  %1 R").arg(steps));
}

void titleBlock(QPainter &p, int v)
{
    // Indexed by variant; these are the same texts as the variant labels.
    static const char *sizes[] = {"A4", "A3", "A2", "A1", "A0"};
    const QRectF sheet(16, 12, 224, 136);
    p.setPen(pen(kLine, 1));
    p.drawRect(sheet);
    p.setPen(pen(kLine, 2));
    p.drawRect(sheet.adjusted(6, 6, -6, -6));
    // A 104 x 34 block in the sheet's lower right. The centre line and a divider 60 in split it
    // into four cells.
    const QRectF block(sheet.right() - 110, sheet.bottom() - 40, 104, 34);
    p.setPen(pen(kAccent, 1.2));
    p.drawRect(block);
    p.drawLine(QPointF(block.left(), block.center().y()), QPointF(block.right(), block.center().y()));
    p.drawLine(QPointF(block.left() + 60, block.top()), QPointF(block.left() + 60, block.bottom()));
    p.setFont(QFont(QStringLiteral("Sans"), 7, QFont::Bold));
    p.drawText(block.adjusted(3, 0, -46, -17), Qt::AlignVCenter, QStringLiteral("QUORVEL"));
    p.drawText(block.adjusted(63, 0, 0, -17), Qt::AlignVCenter, QString::fromLatin1(sizes[v]));
    p.setFont(QFont(QStringLiteral("Sans"), 6));
    p.drawText(block.adjusted(3, 17, -46, 0), Qt::AlignVCenter, QStringLiteral("DRAWING TITLE"));
    p.drawText(block.adjusted(63, 17, 0, 0), Qt::AlignVCenter, QStringLiteral("REV A"));
}

// Scale 0 leaves the property out (Valve, Title block); Spur gear uses 2 and Straight stair 50.
const Family kFamilies[] = {
    {"Door", "door, architectural, opening", 1,
     {"Single 700", "Single 800", "Single 900", "Double 1200", "Double 1500"}, door},
    {"Window", "window, architectural, glazing", 1,
     {"One pane", "Two panes", "Three panes", "Four panes", "Five panes"}, window},
    {"Hex bolt", "bolt, fastener, mechanical", 1,
     {"M6", "M9", "M12", "M15", "M18"}, bolt},
    {"Valve", "valve, piping, P&ID", 0,
     {"Gate", "Globe", "Check", "Ball", "Butterfly"}, valve},
    {"Flange", "flange, piping, mechanical", 1,
     {"DN50", "DN80", "DN100", "DN150", "DN200"}, flange},
    {"Spur gear", "gear, transmission, mechanical", 2,
     {"12 teeth", "16 teeth", "20 teeth", "24 teeth", "28 teeth"}, gear},
    {"Compression spring", "spring, mechanical", 1,
     {"5 coils", "6 coils", "7 coils", "8 coils", "9 coils"}, spring},
    {"Straight stair", "stair, architectural, circulation", 50,
     {"8 risers", "10 risers", "12 risers", "14 risers", "16 risers"}, stair},
    {"Title block", "title, sheet, border", 0,
     {"A4", "A3", "A2", "A1", "A0"}, titleBlock},
};

// A variant as it reads after a comma: "Single 700" becomes "single 700",
// a designation such as "DN150", "M6" or "A0" keeps its case.
QString inSentence(const QString &variant)
{
    // Only the first letter changes, and texts shorter than two characters stay as they are.
    if (variant.size() < 2 || !variant[1].isLower())
        return variant;
    return variant.left(1).toLower() + variant.mid(1);
}

QImage render(const Family &f, int variant)
{
    QImage image(kPreviewSize, QImage::Format_RGB32);
    image.fill(kScreen);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    f.draw(p, variant);
    return image;
}

} // namespace

QList<DemoDrawing> demoDrawings()
{
    QList<DemoDrawing> out;
    // Families come in table order, each with its variants in order, and writeDemoLibrary's format
    // cycle follows this order.
    for (const Family &f : kFamilies) {
        for (int v = 0; v < f.variants.size(); ++v) {
            const QString family = QString::fromLatin1(f.name);
            const QString variant = f.variants[v];
            DemoDrawing d;
            d.label = QStringLiteral("%1 - %2").arg(family, variant);
            // "Door - Single 700" becomes "Door_Single_700.dwg": the separator is replaced first,
            // then each remaining blank.
            d.fileName = QString(d.label).replace(QLatin1String(" - "), QLatin1String("_")).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".dwg");
            d.preview = render(f, v);
            d.properties.title = d.label;
            d.properties.author = QStringLiteral("Quorvel demo library");
            d.properties.subject = family;
            d.properties.keywords = QString::fromLatin1(f.keywords);
            // Two lines joined by CR LF, such as "Door, single 700." followed by the build note.
            d.properties.comments = QStringLiteral("%1, %2.\r\nA demo drawing made by Quorvel's build.").arg(family, inSentence(variant));
            // The scale is stored as the number's text: "1", "2" or "50".
            if (f.scale)
                d.properties.custom.append({QStringLiteral("Scale"), QString::number(f.scale)});
            out.append(d);
        }
    }
    return out;
}

} // namespace mkdwg
