#include "dwg/keeplines.h"

#include <QHash>

#include <array>
#include <optional>
#include <vector>

namespace dwg {
namespace {

int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// The source pixels [first, last) that target pixel `i` of `count` covers
// along a side of `source` pixels: an even split when shrinking, the one
// pixel it falls on when growing.
struct Span {
    int first, last;
};

Span span(int i, int count, int source)
{
    const int first = i * source / count;
    return {first, qMax(first + 1, (i + 1) * source / count)};
}

const QRgb *row(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

// Calls `visit(pixels, width)` for each row of `in`, top to bottom. The size
// is read once: QImage's accessors are calls the compiler cannot hoist, and
// they would keep the inner loops out of vector code.
template<class Visit>
void forEachRow(const QImage &in, Visit visit)
{
    const int width = in.width(), height = in.height();
    for (int y = 0; y < height; ++y)
        visit(row(in, y), width);
}

// How many pixels of `in` are `colour`: a plain loop the compiler vectorises.
qsizetype countOf(const QImage &in, QRgb colour)
{
    qsizetype n = 0;
    forEachRow(in, [&](const QRgb *pixels, int width) {
        int inRow = 0;   // a 32-bit sum keeps the comparisons in vector lanes
        for (int x = 0; x < width; ++x)
            inRow += pixels[x] == colour;
        n += inRow;
    });
    return n;
}

// The one colour that may cover more than half the picture (a majority vote).
QRgb majorityCandidate(const QImage &in)
{
    QRgb candidate = 0;
    qsizetype lead = 0;
    forEachRow(in, [&](const QRgb *pixels, int width) {
        for (int x = 0; x < width; ++x) {
            if (lead == 0)
                candidate = pixels[x];
            lead += pixels[x] == candidate ? 1 : -1;
        }
    });
    return candidate;
}

// Every colour's count, for a picture that no colour covers by half. A
// preview is mostly long runs, so a run is tallied at once; while it lasts
// only its own colour's count moves, so the colour that wins (ties included)
// is the one a pixel-by-pixel tally picks.
QRgb mostCommon(const QImage &in)
{
    QHash<QRgb, qsizetype> counts;
    QRgb best = qRgb(0, 0, 0);
    qsizetype bestCount = 0;
    QRgb run = 0;
    qsizetype length = 0;
    const auto tally = [&] {
        qsizetype &n = counts[run];
        n += length;
        if (n > bestCount) {
            bestCount = n;
            best = run;
        }
    };
    forEachRow(in, [&](const QRgb *pixels, int width) {
        for (int x = 0; x < width; ++x) {
            if (length && pixels[x] == run) {
                ++length;
                continue;
            }
            if (length)
                tally();
            run = pixels[x];
            length = 1;
        }
    });
    if (length)
        tally();
    return best;
}

// A colour covering more than half of a palette image, if one does.
std::optional<QRgb> indexedMajority(const QImage &in)
{
    std::array<qsizetype, 256> perIndex{};
    for (int y = 0; y < in.height(); ++y) {
        const uchar *indices = in.constScanLine(y);
        for (int x = 0; x < in.width(); ++x)
            ++perIndex[indices[x]];
    }
    const QList<QRgb> table = in.colorTable();
    QHash<QRgb, qsizetype> perColour;   // a palette may repeat a colour
    for (int i = 0; i < 256; ++i)
        if (perIndex[size_t(i)])
            perColour[i < table.size() ? table[i] : qRgb(0, 0, 0)] += perIndex[size_t(i)];
    const qsizetype half = qsizetype(in.width()) * in.height() / 2;
    for (auto it = perColour.cbegin(); it != perColour.cend(); ++it)
        if (it.value() > half)
            return it.key();
    return std::nullopt;
}

// How keepLines reads a row: 32-bit colours as they are, or palette
// indices through two tables made once (each entry's colour and its
// distance from the paper).
struct TruePixels {
    using Pixel = QRgb;
    QRgb paper;
    TruePixels(const QImage &, QRgb paperColour) : paper(paperColour) {}
    const QRgb *row(const QImage &in, int y) const { return reinterpret_cast<const QRgb *>(in.constScanLine(y)); }
    int distance(QRgb pixel) const { return dwg::distance(pixel, paper); }
    QRgb colour(QRgb pixel) const { return pixel; }
};

struct IndexedPixels {
    using Pixel = uchar;
    std::array<QRgb, 256> colours{};
    std::array<int, 256> distances{};
    IndexedPixels(const QImage &in, QRgb paper)
    {
        const QList<QRgb> table = in.colorTable();
        for (size_t i = 0; i < 256; ++i) {
            colours[i] = i < size_t(table.size()) ? table[qsizetype(i)] : qRgb(0, 0, 0);
            distances[i] = dwg::distance(colours[i], paper);
        }
    }
    const uchar *row(const QImage &in, int y) const { return in.constScanLine(y); }
    int distance(uchar pixel) const { return distances[pixel]; }
    QRgb colour(uchar pixel) const { return colours[pixel]; }
};

// Each pixel's distance from the paper, for a whole row, in vector code
// where the pixels are colours. False when the whole row is paper.
template<class Pixels>
bool distances(const Pixels &pixels, const typename Pixels::Pixel *row, int count, int *out)
{
    int any = 0;
    for (int x = 0; x < count; ++x) {
        out[x] = pixels.distance(row[x]);
        any |= out[x];
    }
    return any != 0;
}

// The line-keeping shrink over either kind of row.
template<class Pixels>
QImage shrink(const QImage &in, QSize size, QRgb paper)
{
    const Pixels pixels(in, paper);
    const int sourceWidth = in.width(), sourceHeight = in.height();
    // Along a row, (source column, target column) in reading order: every
    // source column once when shrinking, one per target column when growing.
    // One flat loop over them costs less than a short loop per box.
    struct Sample {
        int x, dx;
    };
    std::vector<Sample> samples;
    samples.reserve(qMax(sourceWidth, size.width()));
    for (int dx = 0; dx < size.width(); ++dx) {
        const Span columns = span(dx, size.width(), sourceWidth);
        for (int x = columns.first; x < columns.last; ++x)
            samples.push_back({x, dx});
    }
    std::vector<int> most(size.width()), fromPaper(sourceWidth);
    QImage out(size, QImage::Format_RGB32);
    // Target row by target row, the source rows of its boxes are read once
    // each, left to right; each box keeps the first pixel farthest from the
    // paper, the same one a box-by-box search finds.
    for (int dy = 0; dy < size.height(); ++dy) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(dy));
        std::fill(line, line + size.width(), paper);
        std::fill(most.begin(), most.end(), 0);
        const Span rows = span(dy, size.height(), sourceHeight);
        for (int y = rows.first; y < rows.last; ++y) {
            const auto *source = pixels.row(in, y);
            if (!distances(pixels, source, sourceWidth, fromPaper.data()))
                continue;
            for (const Sample sample : samples) {
                if (fromPaper[sample.x] > most[sample.dx]) {
                    most[sample.dx] = fromPaper[sample.x];
                    line[sample.dx] = pixels.colour(source[sample.x]);
                }
            }
        }
    }
    return out;
}

} // namespace

QRgb paperColor(const QImage &in)
{
    if (in.isNull())
        return qRgb(0, 0, 0);
    if (in.format() == QImage::Format_Indexed8) {
        // Counting indices is one cheap pass; a colour over half the picture
        // is the paper whatever the order. Without one, the ties are settled
        // in reading order, on the colours themselves.
        if (const std::optional<QRgb> paper = indexedMajority(in))
            return *paper;
        return paperColor(in.convertToFormat(QImage::Format_RGB32));
    }
    // A preview's paper nearly always covers more than half of it and shows
    // in its corner: then one counting pass settles it.
    const qsizetype half = qsizetype(in.width()) * in.height() / 2;
    const QRgb corner = row(in, 0)[0];
    if (countOf(in, corner) > half)
        return corner;
    const QRgb candidate = majorityCandidate(in);
    if (candidate != corner && countOf(in, candidate) > half)
        return candidate;
    return mostCommon(in);
}

QImage keepLines(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    // Palette previews are shrunk as they are: converting one first would
    // cost four times its memory, touched once.
    if (image.format() == QImage::Format_Indexed8)
        return shrink<IndexedPixels>(image, size, paperColor(image));
    const QImage in = image.convertToFormat(QImage::Format_RGB32);
    return shrink<TruePixels>(in, size, paperColor(in));
}

QImage keepLinesByBox(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage in = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb paper = qRgb(0, 0, 0);
    int paperCount = 0;
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            const int n = ++counts[row(in, y)[x]];
            if (n > paperCount) {
                paperCount = n;
                paper = row(in, y)[x];
            }
        }
    }
    QImage out(size, QImage::Format_RGB32);
    for (int dy = 0; dy < size.height(); ++dy) {
        const Span rows = span(dy, size.height(), in.height());
        for (int dx = 0; dx < size.width(); ++dx) {
            const Span columns = span(dx, size.width(), in.width());
            QRgb pick = paper;
            int most = 0;
            for (int y = rows.first; y < rows.last; ++y) {
                for (int x = columns.first; x < columns.last; ++x) {
                    const int d = distance(row(in, y)[x], paper);
                    if (d > most) {
                        most = d;
                        pick = row(in, y)[x];
                    }
                }
            }
            out.setPixel(dx, dy, pick);
        }
    }
    return out;
}

} // namespace dwg
