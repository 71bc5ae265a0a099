#include "search/scanjob.h"

#include "search/threadhandover.h"

namespace search {

void ScanControl::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

void ScanControl::shown(int count, std::optional<QStringList> typed)
{
    {
        const std::lock_guard lock(m_mutex);
        m_shown = count;
        if (typed)
            m_typed = std::move(typed);
    }
    m_changed.notify_all();
}

bool ScanControl::waitUntilShown(int count)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopped || m_shown >= count; });
    return !m_stopped;
}

std::optional<QStringList> ScanControl::takeTyped()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_typed, std::nullopt);
}

ScanJob::ScanJob(QList<Library> libraries, bool allLibraries, const QStringList &keywords, bool everyLine,
                 std::shared_ptr<ScanControl> control, std::shared_ptr<KeywordShelf> stored, QThreadPool &readers)
    : m_libraries(std::move(libraries)), m_allLibraries(allLibraries), m_everyLine(everyLine),
      m_control(std::move(control)), m_shelf(std::move(stored)), m_readers(readers),
      m_matcher(std::make_shared<const KeywordMatcher>(keywords))
{
}

namespace {
// Lines read from a list before they are taken: enough to keep every
// reader busy while the job waits for none but the next line's answer.
constexpr std::size_t kLinesAhead = 1024;

ScanReport skipping(ScanReport::Skipped why, const QString &name, platform::FileFault fault = {})
{
    ScanReport out;
    out.skipped = why;
    out.skippedName = name;
    out.why = fault;
    return out;
}
} // namespace

void ScanJob::run(QPromise<ScanReport> &promise)
{
    // The window's table, unless a search before this one still holds it.
    std::unique_lock shelf(m_shelf->inUse, std::try_to_lock);
    StoredKeywords own;
    m_stored = shelf.owns_lock() ? &m_shelf->table : &own;
    m_promise = &promise;
    m_readAhead = std::make_unique<ReadAhead>(m_readers);
    m_sinceReport.start();
    for (const Library &library : std::as_const(m_libraries))
        if ((m_allLibraries && report()) || searchList(library))
            break;
    m_readAhead.reset();   // readers still at work stop after their drawing
    m_stored = nullptr;
}

bool ScanJob::searchList(const Library &library)
{
    if (library.list.isNone())
        return report(skipping(ScanReport::Skipped::Refused, library.name));
    // A pipe in the list's place is told at once, never waited on.
    library::ListFile list = library.list;
    if (const platform::FileFault why = list.refresh(); !why.ok())
        return report(skipping(ScanReport::Skipped::ListFailed, list.path(), why));
    m_library = library.name.toUpper();
    m_stored->reserveMore(list.lines().count());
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
            line.entry = m_stored->entryOf(line.line->path);
            line.keywords = m_readAhead->ask(line.line->path, m_stored->known(line.entry), m_matcher, line.unfound);
        }
        ahead.push_back(std::move(line));
        stopped = takeLines(ahead, next, ahead.size() - next >= kLinesAhead);
        return !stopped;
    });
    stopped = stopped || takeLines(ahead, next, true);
    return stopped || report();
}

bool ScanJob::takeLines(std::vector<Ahead> &ahead, std::size_t &next, bool wait)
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
            // While a drawing is slow to answer, the window is shown where
            // the job is; a job reporting every line reports only lines.
            const qint64 left = m_everyLine ? kReportIntervalMs : kReportIntervalMs - m_sinceReport.elapsed();
            if (m_readAhead->waitFor(*line.keywords, QDeadlineTimer(std::max<qint64>(0, left))))
                continue;
            if (m_control->stopped() || (!m_everyLine && report()))
                return true;
        }
        take(line);
        if (m_control->stopped() || (reportDue() && report()))
            return true;
    }
    ahead.clear();
    next = 0;
    return false;
}

void ScanJob::take(Ahead &ahead)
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
        readAhead = m_stored->keep(ahead.entry, read);
        foundByReader = read.found;
    }
    const auto stored = [&] { return readAhead ? *readAhead : m_stored->of(line.path); };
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
        m_found.append(line.path);
    m_drawing = std::move(line.path);
}

bool ScanJob::report(ScanReport skipped)
{
    ScanReport out = std::move(skipped);
    out.found = std::exchange(m_found, {});
    out.library = m_library;
    out.drawing = m_drawing;
    const bool untilShown = m_everyLine || out.skipped != ScanReport::Skipped::None;
    handOver();
    m_promise->addResult(std::move(out));
    ++m_reports;
    // One report may wait to be shown while the job takes the lines of the
    // next; the job waits for the one before.
    if (!m_control->waitUntilShown(untilShown ? m_reports : m_reports - 1))
        return true;
    if (std::optional<QStringList> typed = m_control->takeTyped()) {
        KeywordMatcher matcher(*typed);
        if (!(matcher == *m_matcher)) {
            m_matcher = std::make_shared<const KeywordMatcher>(std::move(matcher));
            ++m_keywordsTyped;
        }
    }
    m_sinceReport.start();
    return false;
}

} // namespace search
