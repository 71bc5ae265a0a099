#include "browse/listfile.h"

#include "platform/textcodec.h"

#include <QFile>

#include <optional>

namespace browse {
namespace {

// A list file opened for one walk through its drawings. The file is mapped,
// not copied, and a line is decoded only when its drawing is asked for.
class ListText {
public:
    bool open(const QString &path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        if (m_file.size() > 0) {
            if (uchar *p = m_file.map(0, m_file.size()))
                m_lines.emplace(QByteArrayView(p, m_file.size()));
            else
                m_lines.emplace(m_copy = m_file.readAll());
        }
        return true;
    }

    qsizetype lineEstimate() const { return m_lines ? m_lines->lineEstimate() : 0; }

    // fn(number, entry-maker) for each drawing, numbered from 1, until fn
    // returns false. Empty lines are not drawings; the entry is only built
    // when asked for.
    template <class Fn> void forEachDrawing(Fn fn) const
    {
        if (!m_lines)
            return;
        int number = 0;
        m_lines->forEach([&](const platform::EncodedLines::Line &line) {
            return line.isEmpty() || fn(++number, [&line] { return splitListLine(line.text()); });
        });
    }

private:
    QFile m_file;
    QByteArray m_copy;
    std::optional<platform::EncodedLines> m_lines;
};

} // namespace

ListEntry splitListLine(QStringView line)
{
    const qsizetype semi = line.lastIndexOf(QLatin1Char(';'));
    if (semi < 0)
        return {line.toString(), QString()};
    return {line.first(semi).toString(), line.sliced(semi + 1).toString()};
}

QList<ListEntry> readList(const QString &path, bool *ok)
{
    ListText text;
    const bool opened = text.open(path);
    if (ok)
        *ok = opened;
    QList<ListEntry> entries;
    // Room made once: growing a list of tens of thousands of entries step by
    // step moved them over and over into memory touched for the first time.
    entries.reserve(text.lineEstimate());
    text.forEachDrawing([&](int, auto entry) {
        entries.append(entry());
        return true;
    });
    return entries;
}

ListSlice readSlice(const QString &path, int first, int count)
{
    ListSlice slice;
    ListText text;
    slice.ok = text.open(path);
    const qint64 last = qint64(first) + count - 1;
    text.forEachDrawing([&](int number, auto entry) {
        slice.total = number;
        if (number >= first && number <= last)
            slice.entries.append(entry());
        return true;
    });
    return slice;
}

} // namespace browse
