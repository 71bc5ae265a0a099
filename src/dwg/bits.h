#pragma once
// The bit-coded fields of R2000 objects: bits are read from the most
// significant end of each byte, multi-byte raw values are little-endian.
#include "dwg/source.h"

namespace dwg::detail {

struct HandleRef {
    int code = 0;
    quint64 value = 0;
    // The absolute handle this reference names, given the referring object's.
    quint64 resolve(quint64 own) const;
};

class BitReader {
public:
    BitReader(const Source &src, QByteArray bytes, const char *what)
        : m_src(src), m_bytes(std::move(bytes)), m_what(what) {}

    int b();
    quint32 bits(int n);
    quint8 rc() { return quint8(bits(8)); }
    quint16 rs();
    quint32 rl();
    quint16 bs();
    quint32 bl();
    HandleRef h();
    QByteArray t();
    qint64 pos() const { return m_pos; }
    void seek(qint64 bit);
    qint64 bitsLeft() const { return qint64(m_bytes.size()) * 8 - m_pos; }
    [[noreturn]] void fail() const;

private:
    const Source &m_src;
    QByteArray m_bytes;
    const char *m_what;
    qint64 m_pos = 0;
};

// Writing the same fields, for the test-drawing writer.
class BitWriter {
public:
    void bits(quint32 value, int n);
    void rc(quint8 v) { bits(v, 8); }
    void rs(quint16 v);
    void rl(quint32 v);
    void bs(quint16 v);
    void bl(quint32 v);
    void h(int code, quint64 value);
    void t(const QByteArray &s);
    qint64 pos() const { return m_pos; }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

} // namespace dwg::detail
