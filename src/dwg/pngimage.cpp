// PNG previews (R2013 and later) through libpng itself. QImageReader would
// give the same pixels, but on its first use in a process it looks through
// every image format plugin installed and loads them, which made the first
// PNG preview of a program's life cost milliseconds. The images come out as
// Qt's reader makes them: palette images as Indexed8 with their colour
// table, the others as RGB32, or ARGB32 when they carry transparency.
#include "dwg/image.h"

#include <cstring>
#include <png.h>

namespace dwg::detail {
namespace {

struct Input {
    const uchar *data;
    size_t size;
    size_t at = 0;
};

void readInput(png_structp png, png_bytep out, size_t n)
{
    auto *in = static_cast<Input *>(png_get_io_ptr(png));
    if (n > in->size - in->at)
        png_error(png, "the image data is cut short");
    std::memcpy(out, in->data + in->at, n);
    in->at += n;
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports a damaged image by a long jump back to the setjmp of the
// call it is in: the two calls below keep nothing with a destructor in
// their frames, and the reader frees libpng's state whatever happens.
class Reader {
public:
    explicit Reader(const QByteArray &bytes)
        : m_input{reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size())}
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (m_info) {
            png_set_read_fn(m_png, &m_input, readInput);
            // Each chunk's CRC already guards the compressed bytes; the
            // second checksum, over the inflated pixels, took a fifth of
            // the decoding time and finds no damage to the file that the
            // CRC misses.
            png_set_option(m_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        }
    }
    ~Reader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // The header, and the transformations that give the image's format.
    bool readHeader()
    {
        if (!m_info)
            return false;
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_info(m_png, m_info);
        m_colourType = png_get_color_type(m_png, m_info);
        m_palette = m_colourType == PNG_COLOR_TYPE_PALETTE;
        if (m_palette) {
            png_set_packing(m_png);   // one byte an index
        } else {
            png_set_expand(m_png);    // small greys to 8 bits, transparency to alpha
            png_set_strip_16(m_png);
            png_set_gray_to_rgb(m_png);
            m_alpha = (m_colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(m_png, m_info, PNG_INFO_tRNS);
            if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
                png_set_bgr(m_png);
                if (!m_alpha)
                    png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
            } else {
                if (m_alpha)
                    png_set_swap_alpha(m_png);
                else
                    png_set_filler(m_png, 0xFF, PNG_FILLER_BEFORE);
            }
        }
        png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        return true;
    }

    bool palette() const { return m_palette; }
    bool alpha() const { return m_alpha; }

    // The palette with its transparency, as QImage colours.
    void colours(QRgb *out, int max) const
    {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(m_png, m_info, &entries, &count);
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_get_tRNS(m_png, m_info, &alphas, &alphaCount, nullptr);
        count = qMin(count, max);
        for (int i = 0; i < count; ++i)
            out[i] = qRgba(entries[i].red, entries[i].green, entries[i].blue, i < alphaCount ? alphas[i] : 0xFF);
    }

    bool readRows(png_bytepp rows)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_image(m_png, rows);
        return true;
    }

private:
    Input m_input;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    int m_colourType = 0;
    bool m_palette = false;
    bool m_alpha = false;
};

} // namespace

QImage decodePng(const QByteArray &png, const Source &src)
{
    const QSize size = pngSize(png);
    if (!size.isValid() || size.isEmpty())
        src.fail(QStringLiteral("the preview PNG image is damaged"));
    // Deflate packs at most about 1032:1, and a pixel takes at least one bit:
    // a header claiming more pixels than the data can hold is forged.
    constexpr qint64 kMaxPixelsPerByte = 8 * 1032;
    if (size.width() > kMaxPreviewSide || size.height() > kMaxPreviewSide
        || qint64(size.width()) * size.height() > kMaxPixelsPerByte * png.size())
        src.fail(QStringLiteral("the preview PNG image has an impossible size"));
    Reader reader(png);
    if (!reader.readHeader())
        src.fail(QStringLiteral("the preview PNG image is damaged"));
    QImage image(size, reader.palette() ? QImage::Format_Indexed8
                       : reader.alpha()  ? QImage::Format_ARGB32
                                         : QImage::Format_RGB32);
    if (image.isNull())
        src.fail(QStringLiteral("not enough memory for the preview PNG image"));
    if (reader.palette()) {
        QList<QRgb> table(256, qRgb(0, 0, 0));   // indices past the palette show black
        reader.colours(table.data(), int(table.size()));
        image.setColorTable(table);
    }
    QList<png_bytep> rows(image.height());
    for (int y = 0; y < image.height(); ++y)
        rows[y] = image.scanLine(y);
    if (!reader.readRows(rows.data()))
        src.fail(QStringLiteral("the preview PNG image is damaged"));
    return image;
}

} // namespace dwg::detail
