/*
 * Turns a Drawing into the bytes of a DWG file, either in the R2000 layout or in the paged R2004
 * container, which the R2018 format also uses, and saves it to disk. Both layouts embed the same
 * preview block, which holds each preview as an indexed bitmap built from the image's most
 * frequent colours, or as PNG for R2018. The R2000 path writes the header padding, the preview, a
 * dictionary and a properties record, then an object map whose locators are patched back into the
 * header. The R2004 path appends two data pages, a section map and a page map that lists itself,
 * then overwrites the header region with the file header.
 */
#include "mkdwg.h"

#include "dwg/bits.h"
#include "dwg/lz77.h"
#include "dwg/r2000.h"
#include "dwg/r2004.h"
#include "dwg/summary.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace mkdwg {
namespace {

using namespace dwg::detail;

// previewBlock writes these 16 bytes verbatim before and after the block's size and contents.
const QByteArray kStartSentinel = QByteArray::fromHex("1F256D07D43628289D57CA3F9D44102B");
const QByteArray kEndSentinel = QByteArray::fromHex("E0DA92F82BC9D7D762A835C062BBEFD4");
constexpr int kCodePage1252 = 30;

// Little-endian appends and patches.
void put16(QByteArray &b, quint32 v) { b.append(char(v)).append(char(v >> 8)); }
// All multi-byte values go out low byte first, so put64 is two put32 calls and put32 is two put16
// calls.
void put32(QByteArray &b, quint32 v) { put16(b, v); put16(b, v >> 16); }
void put64(QByteArray &b, quint64 v) { put32(b, quint32(v)); put32(b, quint32(v >> 32)); }
// Replaces exactly four bytes at `at`, so the array keeps its length and offsets recorded earlier
// stay valid.
void set32(QByteArray &b, qsizetype at, quint32 v) { QByteArray x; put32(x, v); b.replace(at, 4, x); }
// Only ever grows the array; an array already longer than `size` is left as it is.
void padTo(QByteArray &b, qsizetype size) { if (b.size() < size) b.append(size - b.size(), '\0'); }

// The image's 256 most frequent colours: previews are a few line colours
// on one background, plus their antialiased edges.
QList<QRgb> palette(const QImage &image)
{
    // Converting to RGB32 first makes pixel() return opaque values that compare equal for equal
    // colours.
    QHash<QRgb, int> counts;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y)];
    // Counts are negated so an ascending sort puts the most frequent colour first. Ties fall to
    // the smaller QRgb, so the order does not depend on hash iteration.
    QList<QPair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({-it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end());
    QList<QRgb> table;
    // An image with fewer than 256 distinct colours gives a shorter table.
    for (int i = 0; i < byCount.size() && i < 256; ++i)
        table.append(byCount[i].second);
    return table;
}

// One row of palette indices, run-length coded: repeats as runs, other
// stretches as literal runs (three or more, padded to two bytes). Every
// pixel is written: readers differ on what a pixel skipped by a move or an
// early end-of-row shows.
QByteArray runLengthRow(const uchar *px, int width, bool nibbles)
{
    QByteArray out;
    // Example, 8-bit, row 5 5 5 7 8 9 9: the repeat of three gives 03 05, the 7 and 8 are too
    // short for a literal run and give 01 07 01 08, and the last pair gives 02 09.
    for (int i = 0; i < width;) {
        int run = 1;
        // The run stops at 255 because its count is a single byte.
        while (i + run < width && px[i + run] == px[i] && run < 255)
            ++run;
        if (run >= 2) {
            // In nibble mode the index is copied into both halves of the byte, so the run's pixels
            // alternate between two equal values.
            out.append(char(run)).append(char(nibbles ? px[i] << 4 | px[i] : px[i]));
            i += run;
            continue;
        }
        run = 0;
        // The literal scan stops before any pixel that starts an equal pair, so that pair can be
        // coded as a repeat on the next turn. A lone last pixel gives run 1.
        while (i + run < width && run < 255 && !(i + run + 1 < width && px[i + run + 1] == px[i + run]))
            ++run;
        // Literals shorter than three are coded as runs of one.
        if (run < 3) {
            for (int k = 0; k < run; ++k)
                out.append('\1').append(char(nibbles ? px[i + k] << 4 : px[i + k]));
        } else {
            // Nibble mode packs two indices per byte, high half first; an odd count leaves the
            // last low half zero.
            QByteArray literal;
            for (int k = 0; k < run; ++k) {
                if (!nibbles)
                    literal.append(char(px[i + k]));
                else if (k % 2 == 0)
                    literal.append(char(px[i + k] << 4));
                else
                    literal.back() = char(literal.back() | px[i + k]);
            }
            // Example, 8-bit, pixels 1 2 3 followed by 4 4: the literal is 00 03 01 02 03, plus
            // one zero byte because three data bytes are odd. Padding is based on the packed byte
            // count.
            out.append('\0').append(char(run)).append(literal).append(literal.size() % 2, '\0');
        }
        i += run;
    }
    return out;
}

// Rows bottom-up, each closed by an end-of-row code, then end-of-bitmap.
QByteArray runLengthPixels(const QImage &indexed, bool nibbles)
{
    QByteArray out;
    for (int y = indexed.height() - 1; y >= 0; --y)
        out += runLengthRow(indexed.constScanLine(y), indexed.width(), nibbles).append(2, '\0');
    return out.append('\0').append('\1');
}

QByteArray plainPixels(const QImage &indexed)
{
    // Rows are padded to a multiple of four bytes: width 10 gives stride 12 and two zero bytes per
    // row. Only `width` bytes are copied from each Qt scan line, because Qt's own row padding may
    // differ.
    const int stride = (indexed.width() + 3) & ~3;
    QByteArray out;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char *>(indexed.constScanLine(y)), indexed.width());
        out.append(stride - indexed.width(), '\0');
    }
    return out;
}

} // namespace

QByteArray dib(const QImage &image, Compression compression)
{
    // Rle4 caps the palette at 16 colours so every index fits in a nibble.
    const bool nibbles = compression == Compression::Rle4;
    const QList<QRgb> colours = palette(image).mid(0, nibbles ? 16 : 256);
    // ThresholdDither maps each pixel onto a table colour without diffusing the error, so
    // antialiased edges outside the table do not become noise.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither);
    // Uncompressed output is always 8 bits per pixel, because nibbles is true only for Rle4.
    const QByteArray pixels = compression == Compression::None ? plainPixels(indexed) : runLengthPixels(indexed, nibbles);
    QByteArray out;
    // A 40-byte info header follows. The height is positive, which matches the bottom-up row
    // order. The Compression value is written as the header's compression code, so the enum's
    // values must match those codes.
    put32(out, 40);
    put32(out, quint32(indexed.width()));
    put32(out, quint32(indexed.height()));
    put16(out, 1);
    put16(out, nibbles ? 4 : 8);
    put32(out, quint32(compression));
    put32(out, quint32(pixels.size()));
    put32(out, 0);
    put32(out, 0);
    put32(out, quint32(indexed.colorCount()));
    put32(out, 0);
    // Each palette entry is written as blue, green, red, zero, directly before the pixels.
    for (QRgb c : indexed.colorTable())
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    return out + pixels;
}

namespace {

QByteArray png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// The preview block for file address `at`: the header entry, then the image.
QByteArray previewBlock(const Drawing &d, qint64 at)
{
    // The first entry is always code 1 with 80 zero bytes. Each non-null image adds code 6 with
    // PNG bytes for R2018, or code 2 with a bitmap otherwise.
    QList<QPair<int, QByteArray>> entries{{1, QByteArray(80, '\0')}};
    for (const QImage &image : QList<QImage>{d.preview} + d.morePreviews)
        if (!image.isNull())
            entries.append(d.format == Format::R2018 ? qMakePair(6, png(image)) : qMakePair(2, dib(image, d.compression)));
    QByteArray table, data;
    // Data starts after the 16-byte sentinel, the 4-byte size, the count byte and 9 bytes per
    // entry. Example: at 0x60 with two entries, data starts at 0x87 and the second entry at 0xD7.
    // These are absolute file addresses, so `at` must be where the block will actually sit.
    qint64 start = at + 20 + 1 + 9 * entries.size();
    for (const auto &[code, bytes] : entries) {
        table.append(char(code));
        put32(table, quint32(start));
        put32(table, quint32(bytes.size()));
        data.append(bytes);
        start += bytes.size();
    }
    QByteArray block = kStartSentinel;
    // The size counts the count byte, the table and the data, but not the sentinels.
    put32(block, quint32(1 + table.size() + data.size()));
    block.append(char(entries.size())).append(table).append(data).append(kEndSentinel);
    return block;
}

// ---- R2000 -------------------------------------------------------------

QByteArray modularChar(qint64 v, bool isSigned)
{
    QByteArray out;
    const bool negative = v < 0;
    quint64 rest = quint64(negative ? -v : v);
    const int last = isSigned ? 0x3F : 0x7F;
    while (rest > quint64(last)) {
        out.append(char(0x80 | (rest & 0x7F)));
        rest >>= 7;
    }
    out.append(char(rest | (negative ? 0x40 : 0)));
    return out;
}

// One object as stored: modular-short size, the bit stream, a CRC (unchecked
// by the reader; zero here). `body` writes the data part, `handles` the
// references; the size-in-bits field is filled in by writing twice.
template <typename Body, typename Handles>
QByteArray object(int type, quint64 handle, Body body, Handles handles)
{
    // The first pass writes a zero size, then measures the bit position after the data part. The
    // second pass rebuilds the whole stream with that measured value; the handles are not counted
    // in it.
    quint32 sizeBits = 0;
    BitWriter w;
    for (int pass = 0; pass < 2; ++pass) {
        w = BitWriter();
        w.bs(quint16(type));
        w.rl(sizeBits);
        w.h(0, handle);
        w.bs(0);     // no extended data
        w.bl(0);     // no reactors
        body(w);
        sizeBits = quint32(w.pos());
        handles(w);
    }
    const QByteArray bits = w.bytes();
    QByteArray out;
    qint64 size = bits.size();
    // The byte size is written as 15 bits per little-endian word, with the high bit set while more
    // words follow. Example: 40000 gives 9C40 then 0001.
    do {
        const quint16 word = quint16((size & 0x7FFF) | (size > 0x7FFF ? 0x8000 : 0));
        put16(out, word);
        size >>= 15;
    } while (size);
    return out + bits + QByteArray(2, '\0');
}

QByteArray dictionary(quint64 handle, quint64 owner, const QList<QPair<QByteArray, quint64>> &items)
{
    return object(r2000::kDictionaryType, handle,
        [&](BitWriter &w) {
            // Each name gets a terminating zero byte. The item handles are written later in the
            // same order as the names.
            w.bl(quint32(items.size()));
            w.bs(1);
            w.rc(0);
            for (const auto &item : items)
                w.t(item.first + '\0');
        },
        [&](BitWriter &w) {
            w.h(4, owner);
            w.h(3, 0);
            for (const auto &item : items)
                w.h(2, item.second);
        });
}

QByteArray xrecord(quint64 handle, quint64 owner, const QByteArray &data)
{
    return object(r2000::kXRecordType, handle,
        [&](BitWriter &w) {
            w.bl(quint32(data.size()));
            // The record data goes out one raw byte at a time, after its byte count.
            for (char c : data)
                w.rc(quint8(c));
            w.bs(1);
        },
        [&](BitWriter &w) {
            w.h(4, owner);
            w.h(3, 0);
        });
}

QByteArray objectMap(const QMap<quint64, qint64> &offsets)
{
    QByteArray pairs;
    quint64 handle = 0;
    qint64 offset = 0;
    // QMap iterates in ascending handle order, so handle deltas are never negative and can use
    // unsigned coding. Offsets can move back, so they use signed coding. Each delta is taken from
    // the previous pair, starting from 0 and 0.
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        pairs += modularChar(qint64(it.key() - handle), false) + modularChar(it.value() - offset, true);
        handle = it.key();
        offset = it.value();
    }
    QByteArray out;
    // The size is stored high byte first and counts the two zero bytes that follow the pairs.
    const int size = int(pairs.size()) + 2;
    out.append(char(size >> 8)).append(char(size & 0xFF)).append(pairs).append(2, '\0');
    out.append('\0').append('\2').append(2, '\0');   // the closing empty block
    return out;
}

QByteArray buildR2000(const Drawing &d)
{
    constexpr qint64 kPreviewAt = 0x60;
    constexpr quint64 kPropsHandle = 0x20, kDecoyHandle = 0xC;
    QByteArray file("AC1015");
    padTo(file, kPreviewAt);
    file[0x0C] = 1;
    set32(file, 0x0D, quint32(kPreviewAt));
    file[0x13] = char(kCodePage1252);
    file.append(previewBlock(d, kPreviewAt));

    // The dictionary, the properties record and, when the dictionary is not
    // at its usual handle, an owned dictionary there to be passed over.
    QMap<quint64, qint64> offsets;
    const quint64 nod = d.dictionaryHandle;
    // The decoy dictionary is empty, owned by the real one and written first. When both share a
    // handle, it is skipped, which also avoids writing one map key twice.
    if (nod != kDecoyHandle) {
        offsets[kDecoyHandle] = file.size();
        file += dictionary(kDecoyHandle, nod, {});
    }
    offsets[nod] = file.size();
    file += dictionary(nod, 0, {{"ACAD_GROUP", 0}, {"DWGPROPS", kPropsHandle}});
    offsets[kPropsHandle] = file.size();
    file += xrecord(kPropsHandle, nod, r2000::writeDwgProps(d.properties));

    const QByteArray map = objectMap(offsets);
    const qint64 mapAt = file.size();
    file += map;
    QByteArray locators;
    put32(locators, 3);
    // There are three locator records, each a number byte, an address and a size; only the
    // object-map locator is non-zero.
    for (int n = 0; n < 3; ++n) {
        locators.append(char(n));
        put32(locators, n == r2000::kObjectMapLocator ? quint32(mapAt) : 0);
        put32(locators, n == r2000::kObjectMapLocator ? quint32(map.size()) : 0);
    }
    file.replace(r2000::kLocatorCount, locators.size(), locators);
    return file;
}

// ---- R2004 container ---------------------------------------------------

qint64 roundPage(qint64 n) { return (n + 0x1F) & ~qint64(0x1F); }

// Example: 0x41 rounds up to 0x60.
QByteArray dataPage(quint32 sectionId, const QByteArray &data, qint64 address)
{
    const qint64 pageSize = roundPage(r2004::kDataHeaderSize + data.size());
    QByteArray header;
    put32(header, r2004::kDataPageType);
    put32(header, sectionId);
    put32(header, quint32(data.size()));
    put32(header, quint32(pageSize));
    put64(header, 0);
    put32(header, 0);
    // The header checksum is seeded with the data checksum and computed while the 0x18 slot is
    // still zero.
    const quint32 dataSum = r2004::pageChecksum(0, data.constData(), data.size());
    put32(header, dataSum);
    set32(header, 0x18, r2004::pageChecksum(dataSum, header.constData(), header.size()));
    // cryptPageHeader takes the page's own file offset, so the page must be appended exactly at
    // `address`.
    r2004::cryptPageHeader(header, address);
    QByteArray page = header + data;
    padTo(page, pageSize);
    return page;
}

QByteArray systemPage(quint32 type, const QByteArray &plain)
{
    // The first size field is the uncompressed length, at least 4. The checksum at 0x10 is
    // computed while that slot is zero: first over the header, then continued over the stored
    // bytes.
    const QByteArray stored = storeR2004(plain);
    QByteArray header;
    put32(header, type);
    put32(header, quint32(qMax<qsizetype>(plain.size(), 4)));
    put32(header, quint32(stored.size()));
    put32(header, 2);
    put32(header, 0);
    const quint32 seed = r2004::pageChecksum(0, header.constData(), header.size());
    set32(header, 0x10, r2004::pageChecksum(seed, stored.constData(), stored.size()));
    QByteArray page = header + stored;
    padTo(page, roundPage(page.size()));
    return page;
}

struct Section {
    QByteArray name;
    quint32 id;
    QByteArray data;
    int page;
};

QByteArray sectionMap(const QList<Section> &sections)
{
    QByteArray out;
    // The count includes the unnamed empty descriptor that comes first.
    const auto count = quint32(sections.size() + 1);
    for (quint32 v : {count, 2u, 0x7400u, 0u, count})
        put32(out, v);
    // The empty section has no page record, so its descriptor is exactly kDescriptorSize bytes.
    // Named ones add 16 bytes of page record.
    out.append(r2004::kDescriptorSize, '\0');   // the unnamed empty section
    set32(out, 20 + 0x0C, 0x7400);
    set32(out, 20 + 0x14, 1);
    for (const Section &s : sections) {
        QByteArray d;
        put64(d, quint64(s.data.size()));
        put32(d, 1);
        // The maximum page size equals the size that dataPage produces for this data.
        put32(d, quint32(roundPage(r2004::kDataHeaderSize + s.data.size())));
        put32(d, 1);
        put32(d, 1);            // not compressed
        put32(d, s.id);
        put32(d, 0);            // not encrypted
        d.append(s.name);
        padTo(d, r2004::kDescriptorSize);
        // s.page must match the page number used in the page map.
        put32(d, quint32(s.page));
        put32(d, quint32(s.data.size()));
        put64(d, 0);
        out += d;
    }
    return out;
}

QByteArray fileHeader(int pageCount, qint64 lastEnd, int pageMapId, qint64 pageMapAt, int sectionMapId)
{
    // The CRC at 0x68 is computed while its slot is still zero, and before cryptHeader runs.
    QByteArray h(r2004::kHeaderMagic, 12);
    for (quint32 v : {0u, 0x6Cu, 4u, 0u, 0u, 0u, 1u, quint32(pageCount)})
        put32(h, v);
    put64(h, quint64(lastEnd));
    put64(h, 0);                               // no repeated header
    for (quint32 v : {0u, quint32(pageCount), 0x20u, 0x80u, 0x40u, quint32(pageMapId)})
        put32(h, v);
    // The page map address is stored relative to kFirstPage.
    put64(h, quint64(pageMapAt - r2004::kFirstPage));
    for (quint32 v : {quint32(sectionMapId), quint32(pageCount), 0u, 0u})
        put32(h, v);
    set32(h, 0x68, r2004::crc32(h));
    r2004::cryptHeader(h);
    return h;
}

QByteArray buildR2004(const Drawing &d)
{
    // R2018 changes only the version string, the summary's string width and the preview encoding
    // to PNG.
    const bool wide = d.format == Format::R2018;
    QByteArray file(wide ? "AC1032" : "AC1018");
    padTo(file, r2004::kFirstPage);
    file[0x0C] = 3;
    file[0x13] = char(kCodePage1252);
    set32(file, 0x28, 0x80);

    // Pages 1 and 2 hold the data; 3 is the section map, 4 the page map.
    QList<Section> sections{{"AcDb:Preview", 1, {}, 1}, {"AcDb:SummaryInfo", 2, writeSummary(d.properties, wide), 2}};
    const qint64 previewPage = file.size();
    // The preview is built for the address just past page 1's header, so its table entries are
    // absolute file offsets. The same address goes into header field 0x0D.
    sections[0].data = previewBlock(d, previewPage + r2004::kDataHeaderSize);
    set32(file, 0x0D, quint32(previewPage + r2004::kDataHeaderSize));
    // Page sizes in file order, one for each of pages 1 to 3.
    QList<qint64> sizes;
    for (const Section &s : sections) {
        if (s.name == "AcDb:SummaryInfo")
            set32(file, 0x20, quint32(file.size() + r2004::kDataHeaderSize));
        const QByteArray page = dataPage(s.id, s.data, file.size());
        sizes.append(page.size());
        file += page;
    }
    const QByteArray smap = systemPage(r2004::kSectionMapType, sectionMap(sections));
    sizes.append(smap.size());
    file += smap;
    const qint64 pageMapAt = file.size();
    QByteArray records;
    // Four (page number, size) records. Page 4's size starts at zero and is patched at byte 28,
    // the fourth record's size field.
    for (int i = 0; i < 4; ++i) {
        put32(records, quint32(i + 1));
        put32(records, quint32(i < 3 ? sizes[i] : 0));
    }
    // The page map lists itself, so its own size is known only once built.
    QByteArray pmap = systemPage(r2004::kPageMapType, records);
    set32(records, 28, quint32(pmap.size()));
    pmap = systemPage(r2004::kPageMapType, records);
    file += pmap;
    // Page count 4, page map number 4 and section map number 3 must match the records and the
    // section map above. The header replaces padding of the same length, so no page moves.
    file.replace(r2004::kHeaderOffset, r2004::kHeaderSize, fileHeader(4, file.size(), 4, pageMapAt, 3));
    return file;
}

} // namespace

QByteArray build(const Drawing &drawing)
{
    // Any format other than R2000 goes to the paged container.
    return drawing.format == Format::R2000 ? buildR2000(drawing) : buildR2004(drawing);
}

void write(const QString &path, const Drawing &drawing)
{
    // The parent folder is created first. QSaveFile replaces the target only on commit, so a
    // throwing build or a failed write leaves an existing file as it was.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(build(drawing)) < 0 || !f.commit())
        throw dwg::Error(QStringLiteral("%1: cannot be written (%2)").arg(QDir::toNativeSeparators(path), f.errorString()));
}

} // namespace mkdwg
