#pragma once
// Keyword matching of the search window: which drawings of a library list
// answer up to six keywords. A keyword is found in a drawing when its name
// (the file name without its four-character extension), its label or the
// keywords stored in the drawing file contain it, letter case ignored; a
// drawing is found when every keyword entered is found somewhere.
#include "library/listfile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace search {

// A drawing of a library list as the search looks at it.
struct ListLine {
    QString path;
    QString label;
    QString name;   // file name without its last four characters
};

// Nothing for an entry that cannot name a drawing: a file name shorter
// than its four-character extension.
std::optional<ListLine> searchedLine(const library::ListEntry &entry);

// The keywords stored in drawing files, read once per file version: an
// entry is good while the file keeps its size and modification time, so a
// repeated search reads no drawing again. A drawing whose properties cannot
// be read has no stored keywords.
class StoredKeywords {
public:
    QString of(const QString &path);

    int reads() const { return m_reads; }   // drawings actually opened
    void clear();

private:
    struct Entry {
        qint64 size = -1;
        qint64 modified = 0;   // nanoseconds since the epoch
        QString keywords;
    };
    // By the path as the system takes it (shorter than a QString), one
    // entry for each drawing searched: a library of 100,000 drawings keeps
    // 100,000, so an entry holds no more than it needs, and drawings that
    // store the same keywords share one copy of them.
    QHash<QByteArray, Entry> m_entries;
    QSet<QString> m_texts;
    int m_reads = 0;
};

// The keywords of one search, as typed (blanks count), upper-cased.
class KeywordMatcher {
public:
    explicit KeywordMatcher(const QStringList &keywords);

    // At least one keyword entered.
    bool hasKeywords() const { return !m_keywords.isEmpty(); }

    // Name first, then label, then the stored keywords; the drawing file is
    // opened only when the name and label have not already answered.
    bool matches(const ListLine &line, StoredKeywords &stored) const;

private:
    QStringList m_keywords;   // the non-empty ones
};

} // namespace search
