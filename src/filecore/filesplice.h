#pragma once
// A new file made from an old one in bounded memory, however large the old
// one: stretches of the old file's bytes, copied by the system
// (copyfile.h), with new bytes between them, in order. What a change of a
// large file writes when it touches a few of its lines (platform::spliceFile()).
#include <QByteArray>
#include <QList>

namespace platform {

class Splice {
public:
    // The old file's `length` bytes from `from`.
    void keep(qint64 from, qint64 length);
    // New bytes.
    void put(QByteArray bytes);

    // Whether the new file was given anything at all: one given nothing
    // leaves the old file as it is; one given only empty pieces is empty.
    bool isChange() const { return m_change; }
    // How long the new file is.
    qint64 size() const;

    // Writes the new file into `to` where it stands, reading the old one
    // from `from`: 0, or the errno of what failed. A stretch the old file no
    // longer holds whole (it was cut short meanwhile) fails with ENODATA.
    int writeTo(int from, int to) const;

private:
    struct Piece {
        qint64 from = -1;   // where in the old file; -1 for new bytes
        qint64 length = 0;
        QByteArray bytes;
    };
    QList<Piece> m_pieces;
    bool m_change = false;
};

} // namespace platform
