#pragma once
// Bounded access to a drawing's bytes, shared by the readers. Every read is
// checked against the size of the file before anything is allocated, and
// every fault becomes a dwg::Error naming the file.
#include "dwg/dwg.h"

#include <QByteArray>
#include <utility>

namespace dwg::detail {

enum class Release { R13, R14, R2000, R2004, R2007, R2010, R2013, R2018 };

// A structure that runs past the bytes read for it. Where nothing tells a
// structure's length before it is parsed, a reader reads a little and reads
// more only on this.
class CutShort : public Error {
public:
    using Error::Error;
};

class Source {
public:
    // Opens a file for reading (shared, read-only); its version goes to
    // `stamp` once it is known to be a file.
    explicit Source(const QString &path, FileStamp *stamp = nullptr);
    // Reads from memory; `name` is used in messages (fuzzing, benchmarks).
    Source(const QByteArray &data, const QString &name);
    ~Source();
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    qint64 size() const { return m_size; }
    // Exactly `length` bytes at `offset`, or an Error ("cut short").
    QByteArray read(qint64 offset, qint64 length, const char *what) const;
    // Whether [offset, offset + length) lies inside the file.
    bool contains(qint64 offset, qint64 length) const;
    quint32 u32(qint64 offset, const char *what) const;
    // Says that the bytes at [offset, offset + length) will be read soon, so
    // that a file not in memory is fetched in one request ahead of the
    // reads that follow, not one request a read. Only a hint, and only once
    // a read of this source found the file not in memory: nothing is read
    // or checked here, and a range past the end is cut to the file.
    void prefetch(qint64 offset, qint64 length) const;
    Release release() const { return m_release; }

    [[noreturn]] void fail(const QString &fault) const;
    [[noreturn]] void cutShort(const QString &what) const;   // throws CutShort
    [[noreturn]] void noPreview(const QString &why) const;
    // The NoPreview that noPreview() throws, for a reader that throws it later.
    NoPreview noPreviewError(const QString &why) const;

private:
    void detectRelease();

    QString m_name;
    struct Chunk {
        qint64 offset = 0;
        QByteArray bytes;
        bool holds(qint64 at, qint64 length) const
        {
            return at >= offset && at - offset + length <= bytes.size();
        }
    };
    const Chunk &chunkFor(qint64 offset, qint64 length, const char *what) const;
    // Reads what of [at, at + size) is in memory without waiting for the
    // disk; returns how many bytes it read.
    qint64 readCached(char *into, qint64 size, qint64 at) const;
    // What chunkFor reads for [offset, offset + length).
    struct Range {
        qint64 start, size;
    };
    Range chunkRange(qint64 offset, qint64 length) const;

    // The open file, closed with the source however its construction ends.
    struct Descriptor {
        int fd = -1;
        Descriptor() = default;
        Descriptor(const Descriptor &) = delete;
        Descriptor &operator=(const Descriptor &) = delete;
        ~Descriptor();
    };
    Descriptor m_file;
    QByteArray m_data;            // a memory source's bytes
    // A file's two chunks read last: the readers go back and forth between
    // the start of the file (header, preview) and one other place.
    mutable Chunk m_chunks[2];
    mutable int m_older = 0;
    mutable bool m_fromDisk = false;   // a read found the file not in memory
    qint64 m_size = 0;
    Release m_release = Release::R13;
};

// A little-endian cursor over bytes already read; running past the end is
// reported as `what` being cut short.
class Cursor {
public:
    Cursor(const Source &src, QByteArray bytes, const char *what, qsizetype pos = 0)
        : m_src(src), m_bytes(std::move(bytes)), m_what(what), m_pos(pos) {}

    quint8 rc()
    {
        if (m_pos >= m_bytes.size())
            cutShort();
        return quint8(m_bytes.constData()[m_pos++]);
    }
    quint16 rs();
    quint32 rl();
    quint64 rll();
    double rd();
    QByteArray bytes(qint64 n);
    void skip(qint64 n);
    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos);
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    const Source &source() const { return m_src; }
    [[noreturn]] void fail(const QString &fault) const;

private:
    const char *need(qint64 n);
    [[noreturn]] void cutShort() const;

    const Source &m_src;
    QByteArray m_bytes;
    const char *m_what;
    qsizetype m_pos;
};

quint16 le16(const char *p);
quint32 le32(const char *p);
quint64 le64(const char *p);

// The readers over a source (the public functions open the file).
// `code` receives the chosen entry's kind: 2 = BMP, 6 = PNG.
QImage readPreview(const Source &src, int *code = nullptr);
Properties readProperties(const Source &src);

} // namespace dwg::detail
