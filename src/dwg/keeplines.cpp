#include "dwg/keeplines.h"

#include <QHash>

#include <array>
#include <cstring>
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
// distance from the paper). forEachInk() calls `ink(x, distance, pixel)`
// for the pixels of a row, left to right, that are not the paper: only
// those can stand out in a box, and on a preview's thin lines they are few.
struct TruePixels {
    using Pixel = QRgb;
    QRgb paper;
    mutable std::vector<int> fromPaper;
    TruePixels(const QImage &in, QRgb paperColour) : paper(paperColour), fromPaper(size_t(in.width())) {}
    QRgb colour(QRgb pixel) const { return pixel; }
    template<class Ink>
    void forEachInk(const QRgb *pixels, int count, Ink ink) const
    {
        // Every distance first, in vector code; then eight at a time, most
        // of them paper.
        int *d = fromPaper.data();
        for (int x = 0; x < count; ++x)
            d[x] = distance(pixels[x], paper);
        int x = 0;
        for (; x + 8 <= count; x += 8) {
            if (!(d[x] | d[x + 1] | d[x + 2] | d[x + 3] | d[x + 4] | d[x + 5] | d[x + 6] | d[x + 7]))
                continue;
            for (int k = x; k < x + 8; ++k)
                if (d[k])
                    ink(k, d[k], pixels[k]);
        }
        for (; x < count; ++x)
            if (d[x])
                ink(x, d[x], pixels[x]);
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
    template<class Ink>
    void forEachInk(const uchar *pixels, int count, Ink ink) const
    {
        const auto look = [&](int x) {
            if (const int d = distanceOf[pixels[x]])
                ink(x, d, pixels[x]);
        };
        int x = 0;
        if (paperIndex >= 0) {
            // Eight indices at once: a word of nothing but paper is passed over.
            const quint64 paper = 0x0101010101010101ull * uchar(paperIndex);
            for (; x + 8 <= count; x += 8) {
                quint64 word;
                std::memcpy(&word, pixels + x, sizeof word);
                if (word == paper)
                    continue;
                for (int k = x; k < x + 8; ++k)
                    look(k);
            }
        }
        for (; x < count; ++x)
            look(x);
    }
};

// The line-keeping shrink over either kind of row.
template<class Pixels>
QImage shrink(const QImage &in, QSize size, QRgb paper)
{
    const Pixels pixels(in, paper);
    const int sourceWidth = in.width(), sourceHeight = in.height();
    // The target columns each source column falls in: one when shrinking,
    // those it is the nearest pixel of when growing. targets[x] to
    // targets[x + 1] index `columns`.
    std::vector<int> columns, targets(size_t(sourceWidth) + 1, 0);
    columns.reserve(size_t(qMax(sourceWidth, size.width())));
    for (int dx = 0; dx < size.width(); ++dx) {
        const Span covered = span(dx, size.width(), sourceWidth);
        for (int x = covered.first; x < covered.last; ++x) {
            columns.push_back(dx);
            ++targets[size_t(x) + 1];
        }
    }
    for (int x = 0; x < sourceWidth; ++x)
        targets[size_t(x) + 1] += targets[size_t(x)];
    std::vector<int> most(size_t(size.width()));
    QImage out(size, QImage::Format_RGB32);
    // Target row by target row, the source rows of its boxes are read once
    // each, left to right; each box keeps the first pixel farthest from the
    // paper, the same one a box-by-box search finds. A box's pixels come in
    // reading order whichever way they are walked here, and paper never
    // stands out, so passing over it changes nothing.
    for (int dy = 0; dy < size.height(); ++dy) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(dy));
        std::fill(line, line + size.width(), paper);
        std::fill(most.begin(), most.end(), 0);
        const Span rows = span(dy, size.height(), sourceHeight);
        for (int y = rows.first; y < rows.last; ++y) {
            pixels.forEachInk(row<typename Pixels::Pixel>(in, y), sourceWidth,
                              [&](int x, int fromPaper, typename Pixels::Pixel pixel) {
                                  for (int c = targets[size_t(x)]; c < targets[size_t(x) + 1]; ++c) {
                                      const int dx = columns[size_t(c)];
                                      if (fromPaper > most[size_t(dx)]) {
                                          most[size_t(dx)] = fromPaper;
                                          line[dx] = pixels.colour(pixel);
                                      }
                                  }
                              });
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
