#include "dwg/lz77.h"

namespace dwg::detail {
namespace {

class Expander {
public:
    Expander(const QByteArray &in, qsizetype maxOut, const Source &src)
        : m_in(in), m_max(maxOut), m_src(src) {}

    QByteArray run()
    {
        m_out.reserve(qMin<qsizetype>(m_max, m_in.size() * 8));
        quint8 op = next();
        if (op < 0x10) {
            literalRun(op);
            op = next();
        }
        while (op != 0x11)
            op = match(op);
        return m_out;
    }

private:
    [[noreturn]] void damaged() const { m_src.fail(QStringLiteral("a compressed page is damaged")); }

    quint8 next()
    {
        if (m_pos >= m_in.size())
            damaged();
        return quint8(m_in[m_pos++]);
    }

    // A small count with 0 meaning "longer count follows": each 0x00 adds
    // 255, the first non-zero byte adds itself and ends it.
    qsizetype count(quint8 low, qsizetype base)
    {
        if (low)
            return low;
        qsizetype n = base;
        for (;;) {
            const quint8 b = next();
            n += b ? b : 255;
            if (n > m_max)
                damaged();
            if (b)
                return n;
        }
    }

    void literals(qsizetype n)
    {
        if (n > m_in.size() - m_pos || n > m_max - m_out.size())
            damaged();
        m_out.append(m_in.constData() + m_pos, n);
        m_pos += n;
    }

    void literalRun(quint8 b) { literals(count(b, 0x0F) + 3); }

    // Decodes one back-reference opcode and what trails it; returns the
    // next opcode.
    quint8 match(quint8 op)
    {
        qsizetype length, distance;
        int trailing;
        if (op >= 0x40) {
            length = (op >> 4) - 1;
            const quint8 b = next();
            distance = ((op >> 2) & 3) + (b << 2) + 1;
            trailing = op & 3;
        } else if (op >= 0x20) {
            length = count(op & 0x1F, 0x1F) + 2;
            const quint8 b1 = next(), b2 = next();
            distance = (b1 >> 2) + (b2 << 6) + 1;
            trailing = b1 & 3;
        } else if (op >= 0x10) {
            length = count(op & 7, 7) + 2;
            const quint8 b1 = next(), b2 = next();
            distance = 0x4000 + ((op & 8) << 11) + (b1 >> 2) + (b2 << 6);
            trailing = b1 & 3;
        } else {
            damaged();
        }
        copy(distance, length);
        if (trailing) {
            literals(trailing);
            return next();
        }
        const quint8 x = next();
        if (x >= 0x10)
            return x;
        literalRun(x);
        return next();
    }

    // Forward, byte by byte: a distance shorter than the length repeats the
    // tail. Into room made once per match, not one append per byte.
    void copy(qsizetype distance, qsizetype length)
    {
        if (distance > m_out.size() || length > m_max - m_out.size())
            damaged();
        const qsizetype at = m_out.size();
        m_out.resize(at + length);
        char *out = m_out.data();
        for (qsizetype i = 0; i < length; ++i)
            out[at + i] = out[at - distance + i];
    }

    const QByteArray &m_in;
    qsizetype m_max;
    const Source &m_src;
    QByteArray m_out;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray decompressR2004(const QByteArray &in, qsizetype maxOut, const Source &src)
{
    return Expander(in, maxOut, src).run();
}

QByteArray storeR2004(const QByteArray &in)
{
    QByteArray data = in;
    while (data.size() < 4)       // a run is at least four bytes here
        data.append('\0');
    QByteArray out;
    if (data.size() <= 18) {
        out.append(char(data.size() - 3));
    } else {
        qsizetype extra = data.size() - 3 - 0x0F;   // beyond the base of the long count
        out.append('\0');
        while (extra > 255) {
            out.append('\0');
            extra -= 255;
        }
        out.append(char(extra));
    }
    out.append(data);
    out.append("\x11\0\0", 3);
    return out;
}

} // namespace dwg::detail
