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
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // Of the keywords asked about, those `keywords` holds (KeywordMatcher::
    // foundIn's bits), when the reader matched them: a read drawing.
    std::optional<quint64> found;
};

// Looks at the drawing `path`: when `known` is the version read before, one
// stat tells whether it still is; otherwise the drawing is read, and the
// version comes from the file the reader opened, so no drawing is looked at
// twice. Safe on any thread.
KeywordRead readStoredKeywords(const QString &path, const std::optional<dwg::FileStamp> &known);

// The keywords stored in drawing files, read once per file version: an
// entry is good while the file keeps its size and modification time, so a
// repeated search reads no drawing again. A drawing whose properties cannot
// be read has no stored keywords. Used on one thread; the reads themselves
// (readStoredKeywords) may be made elsewhere and kept here.
//
// A search puts a drawing to the table as it reads the line and keeps what
// was read under the same entry: one look-up a drawing. The table is flat
// (the entries in one array, the paths packed in large blocks, each text
// once), so that a list of 100,000 drawings costs no allocation a drawing.
class StoredKeywords {
public:
    using EntryId = quint32;

    QString of(const QString &path);

    // The entry of `path`, made empty (no version kept) the first time.
    EntryId entryOf(QStringView path);
    // The version of the drawing kept in `entry`, if one is.
    std::optional<dwg::FileStamp> known(EntryId entry) const;
    // Takes what a look at the drawing of `entry` found; its keywords.
    QString keep(EntryId entry, const KeywordRead &read);

    int reads() const { return m_reads; }   // drawings actually opened
    // Forgets every drawing; the entries given before name none.
    void clear();
    // Makes room for `more` drawings besides those kept (a list about to be
    // searched), so that the table is not grown step by step.
    void reserveMore(qsizetype more);

private:
    struct Entry {
        dwg::FileStamp stamp;   // size -1 until a version is kept
        const char *path = nullptr;   // Latin-1, or UTF-16 when `wide`
        quint32 pathBytes = 0;
        quint32 hash = 0;
        quint32 text = 0;   // in m_texts
        bool wide = false;
    };
    // Entries are made in blocks, never moved: a list of 100,000 drawings
    // copies none of them as the table grows.
    static constexpr std::size_t kEntryBlock = 4096;
    Entry &entry(EntryId id) { return m_entryBlocks[id / kEntryBlock][id % kEntryBlock]; }
    const Entry &entry(EntryId id) const { return m_entryBlocks[id / kEntryBlock][id % kEntryBlock]; }
    static bool samePath(const Entry &e, QStringView path);
    void storePath(Entry &e, QStringView path);
    void rehash(std::size_t slotCount);

    std::vector<std::unique_ptr<Entry[]>> m_entryBlocks;
    std::size_t m_entryCount = 0;
    // Open addressing: an entry + 1 a slot, 0 for a free one; at most half
    // of them taken.
    std::vector<quint32> m_slots;
    // The paths, back to back; a block is never moved, so entries point in.
    std::vector<std::unique_ptr<char[]>> m_pathBlocks;
    std::size_t m_blockFree = 0;
    char *m_blockEnd = nullptr;
    // Drawings that store the same keywords share one copy of them.
    QList<QString> m_texts;
    QHash<QString, quint32> m_textIds;
    int m_reads = 0;
};

// The stored keywords a window's searches share. One search at a time
// keeps what it reads in them, setting `inUse` while it runs; a search that
// finds them taken (one before it still ending on a drawing that does not
// answer) keeps its own for its run rather than wait. `table` is read
// elsewhere only while no search runs.
struct KeywordShelf {
    std::atomic<bool> inUse{false};
    StoredKeywords table;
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
    // Those of the keywords of `unfound` that `storedKeywords` holds.
    quint64 foundBits(quint64 unfound, const QString &storedKeywords) const;

    // Name first, then label, then the stored keywords; the drawing file is
    // opened only when the name and label have not already answered.
    bool matches(const ListLine &line, StoredKeywords &stored) const;
    // The same, the stored keywords given by `storedKeywords`, asked only
    // when the name and label have not answered.
    bool matches(const ListLine &line, const std::function<QString()> &storedKeywords) const;

private:
    QStringList m_keywords;   // the non-empty ones
};

} // namespace search
