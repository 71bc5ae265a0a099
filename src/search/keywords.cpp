#include "search/keywords.h"

#include "dwg/dwg.h"

#include <QFile>

#include <sys/stat.h>

#include <vector>

namespace search {

std::optional<ListLine> searchedLine(const library::ListEntry &entry)
{
    ListLine out;
    out.path = entry.path;
    out.label = entry.label;
    // Lists made on Windows separate folders with "\".
    const qsizetype slash = std::max(out.path.lastIndexOf(QLatin1Char('/')), out.path.lastIndexOf(QLatin1Char('\\')));
    const QString fileName = out.path.mid(slash + 1);
    if (fileName.size() < 4)
        return std::nullopt;
    out.name = fileName.chopped(4);
    return out;
}

QString StoredKeywords::of(const QString &path)
{
    // One stat and one look-up a drawing: a repeated search over thousands
    // of drawings spends most of its time here.
    const QByteArray fileName = QFile::encodeName(path);
    struct stat st;
    if (::stat(fileName.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const qint64 size = st.st_size;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    Entry &e = m_entries[fileName];
    if (e.size == size && e.modified == modified)
        return e.keywords;
    e = {size, modified, {}};
    ++m_reads;
    try {
        e.keywords = *m_texts.insert(dwg::readProperties(path).keywords);
    } catch (const dwg::Error &) {
        // An unreadable drawing has no stored keywords; its name and label
        // were searched already.
    }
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
        if (!k.isEmpty())
            m_keywords.append(k.toUpper());
}

bool KeywordMatcher::matches(const ListLine &line, StoredKeywords &stored) const
{
    if (m_keywords.isEmpty())
        return false;
    std::vector<bool> found(std::size_t(m_keywords.size()), false);
    qsizetype left = m_keywords.size();
    // One pass over a text: true once every keyword has been found.
    const auto pass = [&](const QString &text) {
        for (qsizetype i = 0; i < m_keywords.size(); ++i) {
            if (!found[std::size_t(i)] && text.contains(m_keywords[i], Qt::CaseInsensitive)) {
                found[std::size_t(i)] = true;
                --left;
            }
        }
        return left == 0;
    };
    return pass(line.name) || pass(line.label) || pass(stored.of(line.path));
}

} // namespace search
