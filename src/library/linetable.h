#pragma once
// Where the lines of one version of a list file lie: each line's start and
// the bytes of its ending, found in one pass over the file.
//
// A table never changes once it is made, so any number of windows and
// threads may read it at once. It is kept in blocks of kBlockLines lines,
// each a base offset and 32-bit steps from it (the ending's bytes in the low
// three bits), and a table holds its blocks shared: the table of a version
// that adds lines after another is that table's blocks, the last one copied
// if it was not full, and new blocks for the lines added. An addition copies
// no more than a block, and never moves or writes what a reader of the
// version before is reading.
#include "filecore/filestamp.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace library {

struct Encoding;

class LineTable {
public:
    static constexpr int kBlockLines = 4096;

    // No lines, ending at `end`.
    explicit LineTable(qint64 end = 0) : m_end(end) {}

    // The lines of the open file `fd`, `size` bytes long, in `encoding`:
    // a line ends with CR LF, LF or a lone CR, and nothing follows the last
    // ending. A file cut short since it was looked at ends where its bytes do.
    static LineTable scan(int fd, qint64 size, const Encoding &encoding);

    int lines() const { return m_lines; }
    // The lines that are not empty: the drawings.
    int drawings() const { return m_drawings; }
    bool hasEmptyLines() const { return m_drawings < m_lines; }
    // Where `line` starts; for lines(), where the table ends.
    qint64 start(int line) const;
    // Where `line` ends, before its ending.
    qint64 end(int line) const { return start(line + 1) - endingBytes(line); }
    qint64 end() const { return m_end; }
    int endingBytes(int line) const;
    // The line of drawing `drawing` (0 to drawings() - 1).
    int lineOfDrawing(int drawing) const;

    // Whether this table holds `base`'s lines and more after them, as a
    // table made from it for lines added at the end does.
    bool extends(const LineTable &base) const;
    // The memory its blocks take, in bytes.
    std::size_t memory() const;

    class Builder;

private:
    struct Block;
    const Block &blockOf(int line) const { return *m_blocks[std::size_t(line / kBlockLines)]; }

    std::vector<std::shared_ptr<const Block>> m_blocks;
    int m_lines = 0;
    int m_drawings = 0;
    qint64 m_end = 0;
};

// Makes a table line by line; each line starts where the one before ended.
class LineTable::Builder {
public:
    // A table whose first line starts at `from`.
    explicit Builder(qint64 from);
    // `base`'s lines followed by those added now.
    explicit Builder(const LineTable &base);

    // Ends the line under way before `next`, `endingBytes` of it its ending.
    void endLine(qint64 next, int endingBytes);
    // Where the line under way starts.
    qint64 lineStart() const { return m_lineStart; }
    // The table, ending at `end`: bytes before it after the last ending are
    // a last line without one.
    LineTable finish(qint64 end);

private:
    void closeBlock();

    LineTable m_table;                   // its blocks so far
    std::vector<quint64> m_entries;      // the block under way: start << 3 | ending bytes
    std::vector<quint16> m_drawingLines; // the block under way's lines that are not empty
    qint64 m_lineStart;
};

// The tables of the list versions that some window holds, by version: a
// window that reads a version another window holds takes its table instead
// of finding the lines again and keeping a second copy. A table no version
// holds any more is not kept. Safe to use from any thread.
class LineTables {
public:
    std::shared_ptr<const LineTable> find(const platform::FileStamp &stamp) const;
    // `table` is the one to give for `stamp` from now on.
    void keep(const platform::FileStamp &stamp, const std::shared_ptr<const LineTable> &table);

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<platform::FileStamp, std::weak_ptr<const LineTable>>> m_tables;
};

} // namespace library
