#include "library/linetable.h"

#include "library/listbytes.h"

#include <algorithm>
#include <cstring>

namespace library {

// Up to kBlockLines lines: each line's start as a step from the first's,
// shifted left by 3 over the bytes of its ending (0 to 4). The steps fit 32
// bits unless the block spans 512 MiB or more (a line that long), and then
// take 64.
struct LineTable::Block {
    qint64 base = 0;
    int drawingsBefore = 0;   // the lines not empty in the blocks before it
    int drawings = 0;         // ... and in it
    std::vector<quint32> narrow;
    std::vector<quint64> wide;
    // Where some line of it is empty: the lines of it that are not (none
    // when every line is).
    std::vector<quint16> drawingLines;

    int count() const { return int(wide.empty() ? narrow.size() : wide.size()); }
    quint64 entry(int i) const { return wide.empty() ? narrow[std::size_t(i)] : wide[std::size_t(i)]; }
    qint64 start(int i) const { return base + qint64(entry(i) >> 3); }
    int endingBytes(int i) const { return int(entry(i) & 7); }
};

qint64 LineTable::start(int line) const
{
    if (line >= m_lines)
        return m_end;
    return blockOf(line).start(line % kBlockLines);
}

int LineTable::endingBytes(int line) const
{
    return blockOf(line).endingBytes(line % kBlockLines);
}

int LineTable::lineOfDrawing(int drawing) const
{
    if (!hasEmptyLines())
        return drawing;
    // The first block whose drawings reach past `drawing`.
    const auto at = std::partition_point(m_blocks.begin(), m_blocks.end(), [drawing](const auto &block) {
        return block->drawingsBefore + block->drawings <= drawing;
    });
    const Block &block = **at;
    const int inBlock = drawing - block.drawingsBefore;
    const int first = int(at - m_blocks.begin()) * kBlockLines;
    return first + (block.drawings == block.count() ? inBlock : int(block.drawingLines[std::size_t(inBlock)]));
}

bool LineTable::extends(const LineTable &base) const
{
    if (base.m_lines > m_lines || base.m_blocks.size() > m_blocks.size())
        return false;
    for (std::size_t b = 0; b < base.m_blocks.size(); ++b) {
        if (m_blocks[b] == base.m_blocks[b])
            continue;
        // Only a last block, not full, is copied when lines are added.
        const Block &mine = *m_blocks[b], &theirs = *base.m_blocks[b];
        if (b + 1 != base.m_blocks.size() || theirs.count() > mine.count())
            return false;
        for (int i = 0; i < theirs.count(); ++i) {
            if (mine.start(i) != theirs.start(i) || mine.endingBytes(i) != theirs.endingBytes(i))
                return false;
        }
    }
    return start(base.m_lines) == base.m_end;
}

std::size_t LineTable::memory() const
{
    std::size_t bytes = m_blocks.capacity() * sizeof(m_blocks[0]);
    for (const auto &block : m_blocks)
        bytes += sizeof(Block) + block->narrow.capacity() * 4 + block->wide.capacity() * 8 + block->drawingLines.capacity() * 2;
    return bytes;
}

LineTable::Builder::Builder(qint64 from) : m_table(from), m_lineStart(from)
{
    m_entries.reserve(kBlockLines);
    m_drawingLines.reserve(kBlockLines);
}

LineTable::Builder::Builder(const LineTable &base) : Builder(base.m_end)
{
    m_table = base;
    if (m_table.m_blocks.empty() || m_table.m_blocks.back()->count() == kBlockLines)
        return;
    // The last block, not full, is taken up again as the block under way.
    const std::shared_ptr<const Block> last = std::move(m_table.m_blocks.back());
    m_table.m_blocks.pop_back();
    m_table.m_lines -= last->count();
    m_table.m_drawings -= last->drawings;
    for (int i = 0; i < last->count(); ++i)
        m_entries.push_back(quint64(last->start(i)) << 3 | quint64(last->endingBytes(i)));
    if (last->drawings < last->count()) {
        m_drawingLines = last->drawingLines;
    } else {
        for (int i = 0; i < last->count(); ++i)
            m_drawingLines.push_back(quint16(i));
    }
}

void LineTable::Builder::endLine(qint64 next, int endingBytes)
{
    if (next - endingBytes > m_lineStart)
        m_drawingLines.push_back(quint16(m_entries.size()));
    m_entries.push_back(quint64(m_lineStart) << 3 | quint64(endingBytes));
    m_lineStart = next;
    if (m_entries.size() == std::size_t(kBlockLines))
        closeBlock();
}

void LineTable::Builder::closeBlock()
{
    auto block = std::make_shared<Block>();
    block->base = qint64(m_entries.front() >> 3);
    block->drawingsBefore = m_table.m_drawings;
    block->drawings = int(m_drawingLines.size());
    const quint64 baseBits = quint64(block->base) << 3;
    if (m_entries.back() - baseBits <= UINT32_MAX) {
        block->narrow.resize(m_entries.size());
        std::transform(m_entries.begin(), m_entries.end(), block->narrow.begin(),
                       [baseBits](quint64 e) { return quint32(e - baseBits); });
    } else {
        block->wide.resize(m_entries.size());
        std::transform(m_entries.begin(), m_entries.end(), block->wide.begin(), [baseBits](quint64 e) { return e - baseBits; });
    }
    if (block->drawings < int(m_entries.size()))
        block->drawingLines = m_drawingLines;
    m_table.m_lines += int(m_entries.size());
    m_table.m_drawings += block->drawings;
    m_table.m_blocks.push_back(std::move(block));
    m_entries.clear();
    m_drawingLines.clear();
}

LineTable LineTable::Builder::finish(qint64 end)
{
    if (m_lineStart < end)
        endLine(end, 0);
    if (!m_entries.empty())
        closeBlock();
    m_table.m_end = std::max(end, m_lineStart);
    LineTable table = std::move(m_table);
    m_table = LineTable(m_lineStart);
    return table;
}

namespace {

// Bytes read at once: a buffer this small is used again and again, not
// touched afresh.
constexpr qint64 kPiece = qint64(1) << 16;

// The CR and LF code units of one piece of the file, found in order; each
// search runs once over the piece (memchr over the bytes of an 8-bit file).
class Endings {
public:
    Endings(const Encoding &encoding, const char *end) : m_encoding(encoding), m_end(end) {}
    // The next CR or LF at or after `p`; the piece's end when there is none.
    const char *next(const char *p)
    {
        if (m_cr < p)
            m_cr = find(p, '\r');
        if (m_lf < p)
            m_lf = find(p, '\n');
        return std::min(m_cr, m_lf);
    }

private:
    const char *find(const char *p, char c) const
    {
        if (!m_encoding.isWide()) {
            const void *at = std::memchr(p, c, size_t(m_end - p));
            return at ? static_cast<const char *>(at) : m_end;
        }
        for (; p + 2 <= m_end; p += 2) {
            if (m_encoding.unitAt(p) == char16_t(c))
                return p;
        }
        return m_end;
    }

    const Encoding &m_encoding;
    const char *m_end;
    const char *m_cr = nullptr;
    const char *m_lf = nullptr;
};

} // namespace

// One pass over the file in pieces read into one small buffer: memory
// touched for the first time is what a first load pays for most.
LineTable LineTable::scan(int fd, qint64 size, const Encoding &encoding)
{
    Builder table(encoding.body);
    QByteArray buffer(kPiece, Qt::Uninitialized);
    const int unit = encoding.unit;
    bool afterCr = false;
    qint64 offset = encoding.body;
    while (offset < size) {
        const qint64 want = std::min(kPiece, size - offset) & ~qint64(unit - 1);
        const qint64 got = readInto(fd, buffer, offset, want) & ~qint64(unit - 1);
        if (got <= 0)
            break;
        const char *begin = buffer.constData(), *end = begin + got;
        Endings endings(encoding, end);
        for (const char *p = begin; p < end;) {
            if (afterCr) {
                afterCr = false;
                const qint64 at = offset + (p - begin);
                if (encoding.unitAt(p) == '\n') {
                    table.endLine(at + unit, 2 * unit);
                    p += unit;
                    continue;
                }
                table.endLine(at, unit);
            }
            const char *ending = endings.next(p);
            if (ending == end)
                break;
            if (encoding.unitAt(ending) == '\n')
                table.endLine(offset + (ending - begin) + unit, unit);
            else
                afterCr = true;
            p = ending + unit;
        }
        offset += got;
        if (got < want)
            break;   // cut short since it was looked at
    }
    // The lines end where the whole code units read end: the odd last byte
    // of a UTF-16 file is half a unit, no character, and in no line.
    if (afterCr)
        table.endLine(offset, unit);
    return table.finish(offset);
}

std::shared_ptr<const LineTable> LineTables::find(const platform::FileStamp &stamp) const
{
    const std::lock_guard lock(m_mutex);
    for (const auto &[kept, table] : m_tables) {
        if (kept == stamp)
            return table.lock();
    }
    return {};
}

void LineTables::keep(const platform::FileStamp &stamp, const std::shared_ptr<const LineTable> &table)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_tables, [&stamp](const auto &kept) { return kept.first == stamp || kept.second.expired(); });
    m_tables.emplace_back(stamp, table);
}

} // namespace library
