#include "browse/listfile.h"

#include "platform/textfile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace browse {
namespace {

constexpr int kChunk = 16 * 1024;

// Whether the bytes are UTF-8, checked in small pieces so a big list costs
// no big buffer (the common, all-ASCII case needs no decoding at all).
bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype at = 0;
    while (at < bytes.size()) {
        // A piece never ends inside a character: continuation bytes stay
        // with the byte that starts them.
        qsizetype end = qMin<qsizetype>(at + kChunk, bytes.size());
        while (end < bytes.size() && (bytes[end] & 0xC0) == 0x80)
            ++end;
        const QByteArrayView piece = bytes.sliced(at, end - at);
        at = end;
        if (std::all_of(piece.begin(), piece.end(), [](char c) { return (c & 0x80) == 0; }))
            continue;
        const QString decoded = utf8.decode(piece);
        if (utf8.hasError())
            return false;
    }
    return true;
}

// Splits at the last ";" and decodes the two parts. ";" is one byte in
// UTF-8, so the split can be made before decoding.
ListEntry splitUtf8(QByteArrayView line)
{
    const qsizetype semi = line.lastIndexOf(';');
    if (semi < 0)
        return {QString::fromUtf8(line), QString()};
    return {QString::fromUtf8(line.first(semi)), QString::fromUtf8(line.sliced(semi + 1))};
}

// Calls fn(number, line) for each non-empty line, numbered from 1, until fn
// returns false. Lines end with CR LF, LF or a lone CR; a last line without
// an ending still counts.
template <class Text, class Fn> void forEachLine(Text all, Fn fn)
{
    qsizetype from = 0;
    int number = 0;
    while (from < all.size()) {
        const qsizetype end = platform::lineEnd(all, from);
        const Text line = all.sliced(from, end - from);
        from = platform::nextLine(all, end);
        if (!line.isEmpty() && !fn(++number, line))
            return;
    }
}

// A list file opened for one walk through its drawings. The file is mapped,
// not copied; a list saved in the Windows code page is decoded whole.
class ListText {
public:
    bool open(const QString &path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        if (m_file.size() > 0) {
            if (uchar *p = m_file.map(0, m_file.size()))
                m_bytes = QByteArrayView(p, m_file.size());
            else
                m_bytes = m_copy = m_file.readAll();
        }
        if (m_bytes.startsWith("\xEF\xBB\xBF"))
            m_bytes = m_bytes.sliced(3);
        m_utf8 = isUtf8(m_bytes);
        if (!m_utf8)
            m_text = platform::decodeText(m_bytes.toByteArray());
        return true;
    }

    // At least the number of lines the file holds when its lines end with
    // LF or CR LF (a count of the LFs, quick over the bytes).
    qsizetype lineEstimate() const { return std::count(m_bytes.begin(), m_bytes.end(), '\n') + 1; }

    // fn(number, entry-maker): the entry is only built when asked for.
    template <class Fn> void forEachDrawing(Fn fn) const
    {
        if (m_utf8) {
            forEachLine(m_bytes, [&](int n, QByteArrayView line) {
                return fn(n, [line] { return splitUtf8(line); });
            });
        } else {
            forEachLine(QStringView(m_text), [&](int n, QStringView line) {
                return fn(n, [line] { return splitListLine(line); });
            });
        }
    }

private:
    QFile m_file;
    QByteArray m_copy;
    QByteArrayView m_bytes;
    bool m_utf8 = true;
    QString m_text;
};

} // namespace

ListEntry splitListLine(QStringView line)
{
    const qsizetype semi = line.lastIndexOf(QLatin1Char(';'));
    if (semi < 0)
        return {line.toString(), QString()};
    return {line.first(semi).toString(), line.sliced(semi + 1).toString()};
}

QList<ListEntry> readList(const QString &path, bool *ok)
{
    ListText text;
    const bool opened = text.open(path);
    if (ok)
        *ok = opened;
    QList<ListEntry> entries;
    // Room made once: growing a list of tens of thousands of entries step by
    // step moved them over and over into memory touched for the first time.
    entries.reserve(text.lineEstimate());
    text.forEachDrawing([&](int, auto entry) {
        entries.append(entry());
        return true;
    });
    return entries;
}

ListSlice readSlice(const QString &path, int first, int count)
{
    ListSlice slice;
    ListText text;
    slice.ok = text.open(path);
    const qint64 last = qint64(first) + count - 1;
    text.forEachDrawing([&](int number, auto entry) {
        slice.total = number;
        if (number >= first && number <= last)
            slice.entries.append(entry());
        return true;
    });
    return slice;
}

} // namespace browse
