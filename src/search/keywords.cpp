#include "search/keywords.h"

#include "dwg/dwg.h"

#include <QFile>

#include <sys/stat.h>


namespace search {

std::optional<ListLine> searchedLine(const library::ListEntry &entry)
{
    ListLine out;
    out.path = entry.path;
    out.label = entry.label;
    // Lists made on Windows separate folders with "\".
    const qsizetype slash = std::max(out.path.lastIndexOf(QLatin1Char('/')), out.path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype nameLength = out.path.size() - (slash + 1) - 4;   // the file name without its extension
    if (nameLength < 0)
        return std::nullopt;
    out.name = out.path.mid(slash + 1, nameLength);
    return out;
}

KeywordRead readStoredKeywords(const QString &path, const QByteArray &fileName, const std::optional<dwg::FileStamp> &known)
{
    KeywordRead out;
    if (known) {
        struct stat st;
        if (::stat(fileName.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return out;
        out.stamp = {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        if (out.stamp == *known) {
            out.outcome = KeywordRead::Unchanged;
            return out;
        }
    }
    try {
        out.keywords = dwg::readProperties(path, &out.stamp).keywords;
    } catch (const dwg::Error &) {
        // An unreadable drawing has no stored keywords; its name and label
        // were searched already.
    }
    // The reader gives the version once it has the file open as a file.
    out.outcome = out.stamp.size >= 0 ? KeywordRead::Read : KeywordRead::NotAFile;
    return out;
}

QString StoredKeywords::of(const QString &path)
{
    // One look at the drawing: a stat for one read before, else the read.
    const QByteArray fileName = QFile::encodeName(path);
    return keep(fileName, readStoredKeywords(path, fileName, known(fileName)));
}

std::optional<dwg::FileStamp> StoredKeywords::known(const QByteArray &fileName) const
{
    const auto it = m_entries.constFind(fileName);
    if (it == m_entries.cend())
        return std::nullopt;
    return it->stamp;
}

QString StoredKeywords::keep(const QByteArray &fileName, const KeywordRead &read)
{
    switch (read.outcome) {
    case KeywordRead::NotAFile:
        return {};
    case KeywordRead::Unchanged:
        return m_entries.value(fileName).keywords;
    case KeywordRead::Read:
        break;
    }
    ++m_reads;
    // Drawings that store the same keywords share one copy of them.
    Entry &e = m_entries[fileName];
    e = {read.stamp, *m_texts.insert(read.keywords)};
    return e.keywords;
}

void StoredKeywords::clear()
{
    m_entries.clear();
    m_texts.clear();
    m_reads = 0;
}

KeywordMatcher::KeywordMatcher(const QStringList &keywords)
{
    for (const QString &k : keywords)
        if (!k.isEmpty() && m_keywords.size() < 64)
            m_keywords.append(k.toUpper());
}

bool KeywordMatcher::matches(const ListLine &line, StoredKeywords &stored) const
{
    return matches(line, [&] { return stored.of(line.path); });
}

bool KeywordMatcher::needsStoredKeywords(const ListLine &line) const
{
    return hasKeywords() && unfoundInNameAndLabel(line) != 0;
}

bool KeywordMatcher::matches(const ListLine &line, const std::function<QString()> &storedKeywords) const
{
    if (!hasKeywords())
        return false;
    const quint64 unfound = unfoundInNameAndLabel(line);
    return unfound == 0 || foundIn(unfound, storedKeywords());
}

quint64 KeywordMatcher::unfoundInNameAndLabel(const ListLine &line) const
{
    quint64 unfound = 0;
    for (qsizetype i = 0; i < m_keywords.size(); ++i) {
        if (!line.name.contains(m_keywords[i], Qt::CaseInsensitive)
            && !line.label.contains(m_keywords[i], Qt::CaseInsensitive))
            unfound |= quint64(1) << i;
    }
    return unfound;
}

bool KeywordMatcher::foundIn(quint64 unfound, const QString &storedKeywords) const
{
    for (qsizetype i = 0; i < m_keywords.size(); ++i)
        if ((unfound >> i & 1) && !storedKeywords.contains(m_keywords[i], Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace search
