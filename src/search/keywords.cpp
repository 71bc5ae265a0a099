/*
 * Turns library list entries into searched lines, looks at one drawing's stored keywords (a stat
 * when a version is known, else a full read), and keeps what was read in StoredKeywords.
 * StoredKeywords is an open-addressed table: entryOf finds or makes a drawing's entry by path,
 * known gives its kept version for readStoredKeywords, and keep records the outcome, with equal
 * keyword texts stored once. KeywordMatcher first tests each keyword against the name and label as
 * a bit mask. Only the bits left unfound are tested against the stored keywords, so a drawing is
 * opened only when name and label fall short.
 */
#include "search/keywords.h"

#include "dwg/dwg.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>


namespace search {

std::optional<ListLine> searchedLine(const library::ListEntry &entry)
{
    ListLine out;
    out.path = entry.path;
    out.label = entry.label;
    // Lists made on Windows separate folders with "\".
    const qsizetype slash = std::max(out.path.lastIndexOf(QLatin1Char('/')), out.path.lastIndexOf(QLatin1Char('\\')));
    // Example: "lib/DOOR.dwg" has slash 3 and size 12, so nameLength is 12 - 4 - 4 = 4 and the
    // name is "DOOR". With no separator, slash is -1 and the name starts at 0.
    const qsizetype nameLength = out.path.size() - (slash + 1) - 4;   // the file name without its extension
    if (nameLength < 0)
        return std::nullopt;
    out.name = out.path.mid(slash + 1, nameLength);
    return out;
}

KeywordRead readStoredKeywords(const QString &path, const std::optional<dwg::FileStamp> &known)
{
    KeywordRead out;
    if (known) {
        struct stat st;
        // A failed stat, or anything but a regular file, returns the default NotAFile outcome.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return out;
        // The stamp is the size plus the modification time in nanoseconds. If it equals the known
        // one, the drawing is not opened.
        out.stamp = {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        if (out.stamp == *known) {
            out.outcome = KeywordRead::Unchanged;
            return out;
        }
    }
    try {
        // The reader writes out.stamp from the file it opened, so the version kept is the one
        // actually read.
        out.keywords = dwg::readProperties(path, &out.stamp).keywords;
    } catch (const dwg::Error &) {
        // An unreadable drawing has no stored keywords; its name and label
        // were searched already.
    }
    // The reader gives the version once it has the file open as a file.
    out.outcome = out.stamp.size >= 0 ? KeywordRead::Read : KeywordRead::NotAFile;
    return out;
}

namespace {
// Paths are packed in blocks of this many bytes (a longer path gets a
// block of its own).
constexpr std::size_t kPathBlock = 64 * 1024;

quint32 pathHash(QStringView path)
{
    return quint32(qHash(path, 0));
}
} // namespace

QString StoredKeywords::of(const QString &path)
{
    // One look at the drawing: a stat for one read before, else the read.
    const EntryId entry = entryOf(path);
    return keep(entry, readStoredKeywords(path, known(entry)));
}

StoredKeywords::EntryId StoredKeywords::entryOf(QStringView path)
{
    // Grows before inserting, so at most half the slots are taken. The table starts at 64 slots
    // and doubles, keeping a power of two for the mask.
    if (2 * (m_entryCount + 1) > m_slots.size())
        rehash(std::max<std::size_t>(64, 2 * m_slots.size()));
    const quint32 hash = pathHash(path);
    const std::size_t mask = m_slots.size() - 1;
    // Linear probing from the hash's slot. The half-full rule guarantees a free slot, so the loop
    // ends.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (m_slots[i] == 0) {
            const auto id = EntryId(m_entryCount++);
            // Ids are dense from 0. Crossing a block boundary adds a block; for example, id 4096
            // opens the second one.
            if (id % kEntryBlock == 0)
                m_entryBlocks.push_back(std::make_unique<Entry[]>(kEntryBlock));
            Entry &e = entry(id);
            storePath(e, path);
            e.hash = hash;
            // Slots hold id + 1 so that 0 can mean free.
            m_slots[i] = id + 1;
            return id;
        }
        const EntryId id = m_slots[i] - 1;
        // Hashes are compared first, so most probes skip the path comparison.
        if (const Entry &e = entry(id); e.hash == hash && samePath(e, path))
            return id;
    }
}

bool StoredKeywords::samePath(const Entry &e, QStringView path)
{
    if (e.wide)
        return QStringView(reinterpret_cast<const char16_t *>(e.path), e.pathBytes / 2) == path;
    return QLatin1StringView(e.path, e.pathBytes) == path;
}

void StoredKeywords::storePath(Entry &e, QStringView path)
{
    // Most paths are all Latin-1: a byte a character.
    e.wide = !QtPrivate::isLatin1(path);
    const std::size_t bytes = std::size_t(path.size()) * (e.wide ? 2 : 1);
    // UTF-16 needs 2-byte alignment, so one padding byte is used when the block end is odd.
    const std::size_t padding = e.wide ? reinterpret_cast<std::uintptr_t>(m_blockEnd) % 2 : 0;
    // A path that does not fit starts a new block, and the old block's tail stays unused. A new
    // allocation is already aligned, so it needs no padding.
    if (bytes + padding > m_blockFree) {
        // A path longer than kPathBlock gets a block of exactly its size.
        const std::size_t size = std::max(kPathBlock, bytes);
        m_pathBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_blockEnd = m_pathBlocks.back().get();
        m_blockFree = size;
    } else {
        m_blockEnd += padding;
        m_blockFree -= padding;
    }
    e.path = m_blockEnd;
    e.pathBytes = quint32(bytes);
    if (e.wide)
        std::memcpy(m_blockEnd, path.utf16(), bytes);
    else
        std::transform(path.begin(), path.end(), m_blockEnd, [](QChar c) { return char(c.unicode()); });
    m_blockEnd += bytes;
    m_blockFree -= bytes;
}

void StoredKeywords::rehash(std::size_t slotCount)
{
    // Entry ids stay put; only their slots are placed again.
    m_slots.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (EntryId id = 0; id < m_entryCount; ++id) {
        std::size_t i = entry(id).hash & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = id + 1;
    }
}

void StoredKeywords::reserveMore(qsizetype more)
{
    // Example: 100 kept plus 200 more needs 600 slots, so 64 doubles to 1024.
    const std::size_t entries = m_entryCount + std::size_t(std::max<qsizetype>(0, more));
    std::size_t slotCount = std::max<std::size_t>(64, m_slots.size());
    while (slotCount < 2 * entries)
        slotCount *= 2;
    if (slotCount > m_slots.size())
        rehash(slotCount);
}

std::optional<dwg::FileStamp> StoredKeywords::known(EntryId entry) const
{
    const dwg::FileStamp &stamp = this->entry(entry).stamp;
    // Size -1 means no version has been kept.
    if (stamp.size < 0)
        return std::nullopt;
    return stamp;
}

QString StoredKeywords::keep(EntryId entry, const KeywordRead &read)
{
    Entry &e = this->entry(entry);
    switch (read.outcome) {
    case KeywordRead::NotAFile:
        // Leaves the entry untouched, so a version kept earlier stays.
        return {};
    case KeywordRead::Unchanged:
        // Unchanged against no kept version yields empty keywords.
        return e.stamp.size < 0 ? QString() : m_texts[e.text];
    case KeywordRead::Read:
        break;
    }
    // Counts every read, even one whose text is already stored.
    ++m_reads;
    auto text = m_textIds.constFind(read.keywords);
    if (text == m_textIds.cend()) {
        text = m_textIds.insert(read.keywords, quint32(m_texts.size()));
        m_texts.append(read.keywords);
    }
    // The stamp is kept even when the keywords are empty, so the next search only stats the file.
    e.stamp = read.stamp;
    e.text = *text;
    return m_texts[e.text];
}

void StoredKeywords::clear()
{
    m_entryBlocks.clear();
    m_entryCount = 0;
    m_slots.clear();
    m_pathBlocks.clear();
    m_blockFree = 0;
    m_blockEnd = nullptr;
    m_texts.clear();
    m_textIds.clear();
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

bool KeywordMatcher::matches(const ListLine &line, const std::function<QString()> &storedKeywords) const
{
    if (!hasKeywords())
        return false;
    const quint64 unfound = unfoundInNameAndLabel(line);
    // storedKeywords() is called only when some bit stays unfound. Example: for DOOR and STEEL,
    // the name "DOOR_01" with label "Wood" leaves unfound 0b10, so only STEEL is looked for.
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

quint64 KeywordMatcher::foundBits(quint64 unfound, const QString &storedKeywords) const
{
    quint64 found = 0;
    for (qsizetype i = 0; i < m_keywords.size(); ++i)
        if ((unfound >> i & 1) && storedKeywords.contains(m_keywords[i], Qt::CaseInsensitive))
            found |= quint64(1) << i;
    return found;
}

} // namespace search
