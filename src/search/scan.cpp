#include "search/scan.h"


#include <QCoreApplication>

#include <memory>

namespace search {

QList<Library> indexLibraries(const library::MasterFolder &master, const library::Index &index)
{
    QList<Library> out;
    for (const QString &name : index.names())
        out.append({name, library::ListFile::ofLibrary(master, name)});
    return out;
}

Scan::Scan(QList<Library> libraries, bool allLibraries, std::function<QStringList()> keywords,
           StoredKeywords &stored, QThreadPool &readers)
    : m_libraries(std::move(libraries)), m_allLibraries(allLibraries), m_keywords(std::move(keywords)),
      m_matcher(std::make_shared<const KeywordMatcher>(m_keywords())), m_stored(stored), m_readers(readers)
{
}

namespace {
// Lines read from a list before they are taken: enough to keep every
// reader busy while the search waits for none but the next line's answer.
constexpr std::size_t kLinesAhead = 1024;
} // namespace

Scan::End Scan::run()
{
    m_running = true;
    m_readAhead = std::make_unique<ReadAhead>(m_readers);
    m_sinceYield.start();
    bool ended = false;
    for (const Library &library : std::as_const(m_libraries)) {
        if ((m_allLibraries && yield()) || searchList(library)) {
            ended = true;
            break;
        }
    }
    m_readAhead.reset();   // readers still at work stop after their drawing
    m_running = false;
    return ended || m_stop ? End::Stopped : End::Finished;
}

bool Scan::searchList(const Library &library)
{
    if (library.list.isNone()) {
        emit libraryRefused(library.name);
        return yield();
    }
    // A pipe in the list's place is told at once, never waited on.
    library::ListFile list = library.list;
    if (const platform::FileFault why = list.refresh(); !why.ok()) {
        emit listFailed(list.path(), why);
        return yield();
    }
    m_library = library.name.toUpper();
    m_stored.reserveMore(list.lines().count());
    std::vector<Ahead> ahead;   // taken from `next` on
    ahead.reserve(2 * kLinesAhead);
    std::size_t next = 0;
    bool stopped = false;
    list.lines().forEach(library::View::Drawings, [&](int, const library::ListEntry &entry) {
        // A line that names no drawing is passed over; the rest of the list
        // is still searched.
        Ahead line{searchedLine(entry), 0, m_keywordsTyped, 0, std::nullopt};
        if (line.line && m_matcher->hasKeywords())
            line.unfound = m_matcher->unfoundInNameAndLabel(*line.line);
        if (line.unfound) {
            line.entry = m_stored.entryOf(line.line->path);
            line.keywords = m_readAhead->ask(line.line->path, m_stored.known(line.entry), m_matcher, line.unfound);
        }
        ahead.push_back(std::move(line));
        stopped = takeLines(ahead, next, ahead.size() - next >= kLinesAhead);
        return !stopped;
    });
    stopped = stopped || takeLines(ahead, next, true);
    return stopped || yield();
}

bool Scan::takeLines(std::vector<Ahead> &ahead, std::size_t &next, bool wait)
{
    for (; next < ahead.size(); ++next) {
        Ahead &line = ahead[next];
        while (line.keywords && !m_readAhead->ready(*line.keywords)) {
            if (!wait) {
                // The lines taken go, so that those ahead keep to their room.
                if (next >= kLinesAhead) {
                    ahead.erase(ahead.begin(), ahead.begin() + qsizetype(next));
                    next = 0;
                }
                return false;
            }
            // The window is handled while the answer is awaited; a test
            // counting a yield a line waits without yielding.
            const QDeadlineTimer deadline(m_everyLine ? QDeadlineTimer::Forever
                                                      : QDeadlineTimer(std::max<qint64>(0, kYieldIntervalMs - m_sinceYield.elapsed())));
            if (!m_readAhead->waitFor(*line.keywords, deadline) && yield())
                return true;
        }
        take(line);
        if (yieldDue() && yield())
            return true;
    }
    ahead.clear();
    next = 0;
    return false;
}

void Scan::take(Ahead &ahead)
{
    if (!ahead.line)
        return;
    ListLine &line = *ahead.line;
    // An answer read ahead is kept, whether or not the keywords as they are
    // now still ask for it.
    std::optional<QString> readAhead;
    std::optional<quint64> foundByReader;
    if (ahead.keywords) {
        const KeywordRead read = m_readAhead->take(*ahead.keywords);
        readAhead = m_stored.keep(ahead.entry, read);
        foundByReader = read.found;
    }
    const auto stored = [&] { return readAhead ? *readAhead : m_stored.of(line.path); };
    // The name and label were searched as the line was read, with the
    // keywords as they are still; so were the stored keywords, by the
    // reader, when it read them.
    bool accepted = false;
    if (ahead.keywordsTyped != m_keywordsTyped)
        accepted = m_matcher->matches(line, stored);
    else if (m_matcher->hasKeywords())
        accepted = ahead.unfound == 0
            || (foundByReader ? (ahead.unfound & ~*foundByReader) == 0 : m_matcher->foundIn(ahead.unfound, stored()));
    if (accepted)
        emit found(line.path);
    m_drawing = std::move(line.path);
}

bool Scan::yield()
{
    if (!m_drawing.isEmpty())
        emit scanning(m_library, m_drawing);
    QCoreApplication::processEvents();
    if (m_yieldHook)
        m_yieldHook(++m_yields);
    if (!m_stop) {
        KeywordMatcher typed(m_keywords());
        if (!(typed == *m_matcher)) {
            m_matcher = std::make_shared<const KeywordMatcher>(std::move(typed));
            ++m_keywordsTyped;
        }
    }
    m_sinceYield.start();
    return m_stop;
}

} // namespace search
