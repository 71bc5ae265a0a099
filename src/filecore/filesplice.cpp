/*
 * Records a new file as ordered pieces, either stretches of the old file or new bytes, then writes
 * them in turn: stretches through copyRange(), new bytes through writeAll().
 */
#include "filecore/filesplice.h"

#include "filecore/copyfile.h"
#include "filecore/writeall.h"

#include <cerrno>

namespace platform {

void Splice::keep(qint64 from, qint64 length)
{
    // Even an empty piece counts as a change, so a splice given only empty pieces makes an empty
    // file.
    m_change = true;
    // Two stretches that meet are one copy.
    if (!m_pieces.isEmpty() && m_pieces.last().from >= 0 && m_pieces.last().from + m_pieces.last().length == from) {
        m_pieces.last().length += length;
        return;
    }
    if (length > 0)
        m_pieces.append({from, length, {}});
}

void Splice::put(QByteArray bytes)
{
    m_change = true;
    if (!bytes.isEmpty())
        m_pieces.append({-1, bytes.size(), std::move(bytes)});
}

qint64 Splice::size() const
{
    qint64 total = 0;
    for (const Piece &piece : m_pieces)
        total += piece.length;
    return total;
}

int Splice::writeTo(int from, int to) const
{
    for (const Piece &piece : m_pieces) {
        if (piece.from < 0) {
            if (!writeAll(to, piece.bytes))
                return errno;
            continue;
        }
        const CopiedBytes copied = copyRange(from, piece.from, piece.length, to);
        if (!copied.ok())
            return copied.readError ? copied.readError : copied.writeError;
        // A short copy means the old file was cut short meanwhile.
        if (copied.bytes != piece.length)
            return ENODATA;
    }
    return 0;
}

} // namespace platform
