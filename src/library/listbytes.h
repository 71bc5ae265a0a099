#pragma once
// A list file's bytes as they are read: the encoding its first bytes tell
// (a UTF-16 file has a code unit of two bytes), and reads at an offset that
// never move the file's position, so that any number of readers, on any
// thread, can share one open file.
#include "filecore/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace library {

struct Encoding {
    platform::ByteOrderMark mark = platform::ByteOrderMark::None;
    int unit = 1;         // bytes of one code unit: 2 in a UTF-16 file
    qint64 body = 0;      // where the first line starts, after the mark

    static Encoding of(QByteArrayView head)
    {
        using Bom = platform::ByteOrderMark;
        if (head.startsWith("\xEF\xBB\xBF"))
            return {Bom::Utf8, 1, 3};
        if (head.startsWith("\xFF\xFE"))
            return {Bom::Utf16LE, 2, 2};
        if (head.startsWith("\xFE\xFF"))
            return {Bom::Utf16BE, 2, 2};
        return {};
    }
    bool isWide() const { return unit == 2; }
    // The code unit at `at` of `bytes` (a whole unit is there).
    char16_t unitAt(const char *bytes) const
    {
        if (!isWide())
            return uchar(*bytes);
        const uchar a = uchar(bytes[0]), b = uchar(bytes[1]);
        return mark == platform::ByteOrderMark::Utf16LE ? char16_t(a | b << 8) : char16_t(a << 8 | b);
    }
    QString decode(QByteArrayView bytes) const
    {
        if (!isWide())
            return platform::decodeLine(bytes);
        // A U+FEFF the line begins with is text: the file's mark is not in it.
        QStringDecoder utf16(mark == platform::ByteOrderMark::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf16.decode(bytes.first(bytes.size() & ~qsizetype(1)));
    }
    // `bytes` cut at most `limit` long, at the start of a character.
    QByteArrayView cut(QByteArrayView bytes, qint64 limit) const
    {
        if (bytes.size() <= limit)
            return bytes;
        qsizetype size = qsizetype(limit) & ~qsizetype(unit - 1);
        if (isWide()) {
            // Not between the two halves of a surrogate pair.
            if (size >= 2 && (unitAt(bytes.data() + size - 2) & 0xFC00) == 0xD800)
                size -= 2;
        } else {
            // Not inside a UTF-8 sequence.
            qsizetype back = size;
            while (back > 0 && size - back < 3 && (uchar(bytes[back]) & 0xC0) == 0x80)
                --back;
            if ((uchar(bytes[back]) & 0xC0) != 0x80)
                size = back;
        }
        return bytes.first(size);
    }
};

// Reads `size` bytes at `offset` into `buffer` (already that large); how
// many it read, fewer when the file is shorter now.
qint64 readInto(int fd, QByteArray &buffer, qint64 offset, qint64 size);

// Reads up to `size` bytes at `offset`; fewer when the file is shorter now.
QByteArray readAt(int fd, qint64 offset, qint64 size);

} // namespace library
