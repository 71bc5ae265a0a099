#include "browse/listfile.h"

#include "platform/textfile.h"

#include <QFile>

namespace browse {
namespace {

// The decoded text of a list file, walked line by line without copying.
// Lines end with LF or CR LF; a last line without an ending still counts.
class ListText {
public:
    bool load(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        m_text = platform::decodeText(f.readAll());
        if (m_text.startsWith(QChar(0xFEFF)))
            m_text.remove(0, 1);
        return true;
    }

    // Calls fn(number, line) for each non-empty line, numbered from 1,
    // until fn returns false.
    template <class Fn> void forEachDrawing(Fn fn) const
    {
        const QStringView all(m_text);
        qsizetype from = 0;
        int number = 0;
        while (from < all.size()) {
            qsizetype end = all.indexOf(QLatin1Char('\n'), from);
            if (end < 0)
                end = all.size();
            QStringView line = all.mid(from, end - from);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            from = end + 1;
            if (!line.isEmpty() && !fn(++number, line))
                return;
        }
    }

private:
    QString m_text;
};

} // namespace

ListEntry splitListLine(QStringView line)
{
    const qsizetype semi = line.lastIndexOf(QLatin1Char(';'));
    if (semi < 0)
        return {line.toString(), QString()};
    return {line.left(semi).toString(), line.mid(semi + 1).toString()};
}

QList<ListEntry> readList(const QString &path, bool *ok)
{
    ListText text;
    const bool read = text.load(path);
    if (ok)
        *ok = read;
    QList<ListEntry> entries;
    text.forEachDrawing([&](int, QStringView line) {
        entries.append(splitListLine(line));
        return true;
    });
    return entries;
}

ListSlice readSlice(const QString &path, int first, int count)
{
    ListSlice slice;
    ListText text;
    slice.ok = text.load(path);
    const qint64 last = qint64(first) + count - 1;
    text.forEachDrawing([&](int number, QStringView line) {
        slice.total = number;
        if (number >= first && number <= last)
            slice.entries.append(splitListLine(line));
        return true;
    });
    return slice;
}

} // namespace browse
