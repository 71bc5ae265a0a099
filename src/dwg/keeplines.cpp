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

// Entry `index` of a palette image's colours; black past its table.
QRgb colourOf(const QImage &in, int index)
{
    return index < in.colorCount() ? in.color(index) : qRgb(0, 0, 0);
}

// Row `y` of an image of 32-bit colours or of palette indices.
template<class Pixel>
const Pixel *row(const QImage &image, int y)
{
    return reinterpret_cast<const Pixel *>(image.constScanLine(y));
}

// Calls `visit(pixels, width)` for each row of `in`, top to bottom. The size
// is read once: QImage's accessors are calls the compiler cannot hoist, and
// they would keep the inner loops out of vector code.
template<class Pixel, class Visit>
void forEachRow(const QImage &in, Visit visit)
{
    const int width = in.width(), height = in.height();
    for (int y = 0; y < height; ++y)
        visit(row<Pixel>(in, y), width);
}

// How many pixels of `in` are `value`: a plain loop the compiler vectorises.
template<class Pixel>
qsizetype countOf(const QImage &in, Pixel value)
{
    qsizetype n = 0;
    forEachRow<Pixel>(in, [&](const Pixel *pixels, int width) {
        int inRow = 0;   // a 32-bit sum keeps the comparisons in vector lanes
        for (int x = 0; x < width; ++x)
            inRow += pixels[x] == value;
        n += inRow;
    });
    return n;
}

// The one value that may cover more than half the picture (a majority vote).
template<class Pixel>
Pixel majorityCandidate(const QImage &in)
{
    Pixel candidate = 0;
    qsizetype lead = 0;
    forEachRow<Pixel>(in, [&](const Pixel *pixels, int width) {
        for (int x = 0; x < width; ++x) {
            if (lead == 0)
                candidate = pixels[x];
            lead += pixels[x] == candidate ? 1 : -1;
        }
    });
    return candidate;
}

// The value covering more than half the picture, if one does: nearly every
// preview's paper, which then shows in its corner and takes one counting pass.
template<class Pixel>
std::optional<Pixel> majority(const QImage &in)
{
    const qsizetype half = qsizetype(in.width()) * in.height() / 2;
    const Pixel corner = row<Pixel>(in, 0)[0];
    if (countOf(in, corner) > half)
        return corner;
    const Pixel candidate = majorityCandidate<Pixel>(in);
    if (candidate != corner && countOf(in, candidate) > half)
        return candidate;
    return std::nullopt;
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
    forEachRow<QRgb>(in, [&](const QRgb *pixels, int width) {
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

// A colour covering more than half of a palette image whose palette
// repeats it under several indices, if one does.
std::optional<QRgb> repeatedColourMajority(const QImage &in)
{
    std::array<qsizetype, 256> perIndex{};
    forEachRow<uchar>(in, [&](const uchar *indices, int width) {
        for (int x = 0; x < width; ++x)
            ++perIndex[indices[x]];
    });
    QHash<QRgb, qsizetype> perColour;
    for (int i = 0; i < 256; ++i)
        if (perIndex[size_t(i)])
            perColour[colourOf(in, i)] += perIndex[size_t(i)];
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
    int distance(QRgb pixel) const { return dwg::distance(pixel, paper); }
    QRgb colour(QRgb pixel) const { return pixel; }
    // Each pixel's distance from the paper, for a whole row, in vector code.
    // False when the whole row is paper.
    bool distances(const QRgb *pixels, int count, int *out) const
    {
        int any = 0;
        for (int x = 0; x < count; ++x) {
            out[x] = distance(pixels[x]);
            any |= out[x];
        }
        return any != 0;
    }
};

struct IndexedPixels {
    using Pixel = uchar;
    std::array<QRgb, 256> colours{};
    std::array<int, 256> distanceOf{};
    int paperIndex = -1;   // the first index painted in the paper colour
    IndexedPixels(const QImage &in, QRgb paper)
    {
        for (int i = 0; i < 256; ++i) {
            colours[size_t(i)] = colourOf(in, i);
            distanceOf[size_t(i)] = dwg::distance(colours[size_t(i)], paper);
            if (paperIndex < 0 && distanceOf[size_t(i)] == 0)
                paperIndex = i;
        }
    }
    QRgb colour(uchar pixel) const { return colours[pixel]; }
    // A look-up a pixel is no vector code; most rows of a preview are blank
    // paper, and a comparison that is finds those first.
    bool distances(const uchar *pixels, int count, int *out) const
    {
        if (paperIndex >= 0) {
            const uchar paper = uchar(paperIndex);
            int other = 0;
            for (int x = 0; x < count; ++x)
                other |= pixels[x] != paper;
            if (!other)
                return false;
        }
        int any = 0;
        for (int x = 0; x < count; ++x) {
            out[x] = distanceOf[pixels[x]];
            any |= out[x];
        }
        return any != 0;
    }
};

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
            const auto *source = row<typename Pixels::Pixel>(in, y);
            if (!pixels.distances(source, sourceWidth, fromPaper.data()))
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
        // An index over half the picture is the paper; so is a colour over
        // half that the palette repeats. Without either, ties are settled in
        // reading order, on the colours themselves.
        if (const std::optional<uchar> index = majority<uchar>(in))
            return colourOf(in, *index);
        if (const std::optional<QRgb> colour = repeatedColourMajority(in))
            return *colour;
        return paperColor(in.convertToFormat(QImage::Format_RGB32));
    }
    if (const std::optional<QRgb> colour = majority<QRgb>(in))
        return *colour;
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
            const int n = ++counts[row<QRgb>(in, y)[x]];
            if (n > paperCount) {
                paperCount = n;
                paper = row<QRgb>(in, y)[x];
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
                    const int d = distance(row<QRgb>(in, y)[x], paper);
                    if (d > most) {
                        most = d;
                        pick = row<QRgb>(in, y)[x];
                    }
                }
            }
            out.setPixel(dx, dy, pick);
        }
    }
    return out;
}

} // namespace dwg
