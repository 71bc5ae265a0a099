#pragma once
// Keyword matching of the search window: which drawings of a library list
// answer up to six keywords. A keyword is found in a drawing when its name
// (the file name without its four-character extension), its label or the
// keywords stored in the drawing file contain it, letter case ignored; a
// drawing is found when every keyword entered is found somewhere.
#include "dwg/dwg.h"
#include "library/listfile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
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

// What a look at one drawing's stored keywords found. Made on any thread.
struct KeywordRead {
    enum Outcome {
        Unchanged,   // the file is the version known before: its keywords stand
        Read,        // the file was read (keywords empty when it is no readable drawing)
        NotAFile,    // missing, or not a plain file: no keywords, nothing to keep
    };
    Outcome outcome = NotAFile;
    dwg::FileStamp stamp;
    QString keywords;
};

// Looks at the drawing `path` (`fileName`, the same as the system takes it):
// when `known` is the version read before, one stat tells whether it still
// is; otherwise the drawing is read, and the version comes from the file
// the reader opened, so no drawing is looked at twice. Safe on any thread.
KeywordRead readStoredKeywords(const QString &path, const QByteArray &fileName, const std::optional<dwg::FileStamp> &known);

// The keywords stored in drawing files, read once per file version: an
// entry is good while the file keeps its size and modification time, so a
// repeated search reads no drawing again. A drawing whose properties cannot
// be read has no stored keywords. Used on one thread; the reads themselves
// (readStoredKeywords) may be made elsewhere and kept here.
class StoredKeywords {
public:
    QString of(const QString &path);

    // The version of the drawing kept, if one is.
    std::optional<dwg::FileStamp> known(const QByteArray &fileName) const;
    // Takes what a look at the drawing found; its keywords.
    QString keep(const QByteArray &fileName, const KeywordRead &read);

    int reads() const { return m_reads; }   // drawings actually opened
    void clear();
    // Makes room for `more` drawings besides those kept (a list about to be
    // searched), so that the table is not grown step by step.
    void reserveMore(qsizetype more) { m_entries.reserve(m_entries.size() + more); }

private:
    struct Entry {
        dwg::FileStamp stamp;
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

// The keywords of one search, as typed (blanks count), upper-cased; up to
// sixty-four of them (the window has six boxes).
class KeywordMatcher {
public:
    explicit KeywordMatcher(const QStringList &keywords);
    bool operator==(const KeywordMatcher &) const = default;

    // At least one keyword entered.
    bool hasKeywords() const { return !m_keywords.isEmpty(); }

    // The keywords entered that a drawing's name and label leave unfound,
    // bit i for the i-th of them: 0 when those two answer every one.
    quint64 unfoundInNameAndLabel(const ListLine &line) const;
    // Whether `storedKeywords` holds every keyword of `unfound`.
    bool foundIn(quint64 unfound, const QString &storedKeywords) const;

    // Name first, then label, then the stored keywords; the drawing file is
    // opened only when the name and label have not already answered.
    bool matches(const ListLine &line, StoredKeywords &stored) const;
    // The same, the stored keywords given by `storedKeywords`, asked only
    // when the name and label have not answered.
    bool matches(const ListLine &line, const std::function<QString()> &storedKeywords) const;
    // Whether the name and label leave the drawing to its stored keywords.
    bool needsStoredKeywords(const ListLine &line) const;

private:
    QStringList m_keywords;   // the non-empty ones
};

} // namespace search
