/*
 * Reads and writes the drawing-properties block: eight strings in kFields order, 24 bytes of
 * times, a 16-bit count of custom name/value pairs, then eight trailing bytes. Each string is
 * UTF-16LE or single-byte and carries a 16-bit length that counts its terminating NUL.
 * parseSummary and writeSummary both walk kFields, which keeps their field order the same. Reading
 * skips the times; writing fills them and the trailing bytes with zeros.
 */
#include "dwg/summary.h"

#include "dwg/text.h"

#include <QStringEncoder>
#include <QtEndian>

namespace dwg::detail {
namespace {

QString readString(Cursor &c, bool wide, int codePage)
{
    const quint16 n = c.rs();    // counts the terminating NUL
    if (wide) {
        const QByteArray raw = c.bytes(qint64(n) * 2);
        // n counts UTF-16 units, so 2n bytes are read, and each unit is then converted from
        // little-endian in place.
        QString s(reinterpret_cast<const QChar *>(raw.constData()), n);
        for (QChar &ch : s)
            ch = QChar(qFromLittleEndian<quint16>(&ch));
        if (s.endsWith(QChar(0)))
            s.chop(1);
        return s;
    }
    QByteArray raw = c.bytes(n);
    if (raw.endsWith('\0'))
        raw.chop(1);
    // Narrow strings are decoded in the caller's code page, while writeString always encodes
    // windows-1252.
    return decodeCodePage(raw, codePage);
}

void writeString(QByteArray &out, const QString &s, bool wide)
{
    QByteArray raw;
    if (wide) {
        for (QChar ch : s + QChar(0)) {
            raw.append(char(ch.unicode() & 0xFF));
            raw.append(char(ch.unicode() >> 8));
        }
    } else {
        QStringEncoder enc("windows-1252");
        raw = QByteArray(enc.encode(s)) + '\0';
    }
    // The length counts units including the NUL: "ab" gives 3 either way, from 6 bytes wide or 3
    // bytes narrow.
    const quint16 n = quint16(wide ? raw.size() / 2 : raw.size());
    out.append(char(n & 0xFF));
    out.append(char(n >> 8));
    out.append(raw);
}

// The strings in stored order.
QString Properties::*const kFields[] = {
    &Properties::title,       &Properties::subject,        &Properties::author,
    &Properties::keywords,    &Properties::comments,       &Properties::lastSavedBy,
    &Properties::revisionNumber, &Properties::hyperlinkBase,
};

constexpr int kTimesSize = 3 * 8;   // editing time, created, modified

} // namespace

Properties parseSummary(Cursor &c, bool wide, int codePage, bool strict)
{
    Properties p;
    for (auto field : kFields)
        p.*field = readString(c, wide, codePage);
    c.skip(kTimesSize);
    const quint16 count = c.rs();
    for (quint16 i = 0; i < count; ++i) {
        const QString name = readString(c, wide, codePage);
        p.custom.append({name, readString(c, wide, codePage)});
    }
    // In strict mode the eight trailing bytes must be two zero RLs. The || stops at a nonzero
    // first RL without reading the second.
    if (strict && (c.rl() != 0 || c.rl() != 0))
        c.fail(QStringLiteral("the drawing properties are damaged"));
    return p;
}

QByteArray writeSummary(const Properties &p, bool wide)
{
    QByteArray out;
    for (auto field : kFields)
        writeString(out, p.*field, wide);
    out.append(kTimesSize, '\0');
    // The count goes out as two little-endian bytes, read back by parseSummary as an RS.
    out.append(char(p.custom.size() & 0xFF));
    out.append(char(p.custom.size() >> 8));
    for (const auto &[name, value] : p.custom) {
        writeString(out, name, wide);
        writeString(out, value, wide);
    }
    out.append(8, '\0');
    return out;
}

} // namespace dwg::detail
