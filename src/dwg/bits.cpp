/*
 * Reads and writes bit-packed fields through a cursor counted in bits, so any field may start
 * inside a byte. Every wider field is built from single bits through bits(). The reader stops
 * through fail() before any read past its buffer. The writer grows its buffer a byte at a time and
 * writes only the full-width form of the prefixed fields.
 */
#include "dwg/bits.h"

namespace dwg::detail {

// Codes 6 and 8 step one handle up or down from `own`, and 0xA and 0xC add or subtract `value`.
// For example, own 0x20 with code 0xC and value 3 gives 0x1D. Other codes take `value` as the
// handle itself.
quint64 HandleRef::resolve(quint64 own) const
{
    switch (code) {
    case 6: return own + 1;
    case 8: return own - 1;
    case 0xA: return own + value;
    case 0xC: return own - value;
    default: return value;
    }
}

void BitReader::fail() const
{
    m_src.fail(QStringLiteral("%1 is damaged").arg(QLatin1String(m_what)));
}

int BitReader::b()
{
    if (m_pos >= qint64(m_bytes.size()) * 8)
        fail();
    // Cursor bit 0 is the top bit of byte 0. Position 10 reads byte 1, shifted right by 5.
    const int bit = (quint8(m_bytes[m_pos >> 3]) >> (7 - (m_pos & 7))) & 1;
    ++m_pos;
    return bit;
}

quint32 BitReader::bits(int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 1 | quint32(b());
    return v;
}

quint16 BitReader::rs()
{
    const quint16 lo = rc();
    return quint16(lo | rc() << 8);
}

quint32 BitReader::rl()
{
    const quint32 lo = rs();
    return lo | quint32(rs()) << 16;
}

quint16 BitReader::bs()
{
    // The two-bit prefix picks a full short, one byte, or the constants 0 or 256, which have no
    // data after them.
    switch (bits(2)) {
    case 0: return rs();
    case 1: return rc();
    case 2: return 0;
    default: return 256;
    }
}

quint32 BitReader::bl()
{
    switch (bits(2)) {
    case 0: return rl();
    case 1: return rc();
    case 2: return 0;
    default: fail();
    }
}

HandleRef BitReader::h()
{
    HandleRef r;
    r.code = int(bits(4));
    const int count = int(bits(4));
    // The handle bytes are read high byte first, unlike the little-endian raw fields.
    if (count > 8)
        fail();
    for (int i = 0; i < count; ++i)
        r.value = r.value << 8 | rc();
    return r;
}

QByteArray BitReader::t()
{
    const quint16 n = bs();
    // The length is checked against what is left before allocating.
    if (qint64(n) * 8 > bitsLeft())
        fail();
    QByteArray s(n, Qt::Uninitialized);
    for (quint16 i = 0; i < n; ++i)
        s[i] = char(rc());
    return s;
}

void BitReader::seek(qint64 bit)
{
    if (bit < 0 || bit > qint64(m_bytes.size()) * 8)
        fail();
    m_pos = bit;
}

void BitWriter::bits(quint32 value, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        if ((m_pos >> 3) >= m_bytes.size())
            m_bytes.append('\0');
        if ((value >> i) & 1)
            m_bytes[m_pos >> 3] = char(quint8(m_bytes[m_pos >> 3]) | (0x80 >> (m_pos & 7)));
        ++m_pos;
    }
}

void BitWriter::rs(quint16 v)
{
    rc(quint8(v));
    rc(quint8(v >> 8));
}

void BitWriter::rl(quint32 v)
{
    rs(quint16(v));
    rs(quint16(v >> 16));
}

void BitWriter::bs(quint16 v)
{
    bits(0, 2);
    rs(v);
}

void BitWriter::bl(quint32 v)
{
    bits(0, 2);
    rl(v);
}

void BitWriter::h(int code, quint64 value)
{
    QByteArray be;
    // Only the bytes the value needs are written, high first. 0 writes count 0; 0x1234 writes
    // count 2, then 0x12 and 0x34.
    for (quint64 v = value; v; v >>= 8)
        be.prepend(char(v & 0xFF));
    bits(quint32(code), 4);
    bits(quint32(be.size()), 4);
    for (char c : be)
        rc(quint8(c));
}

void BitWriter::t(const QByteArray &s)
{
    bs(quint16(s.size()));
    for (char c : s)
        rc(quint8(c));
}

} // namespace dwg::detail
