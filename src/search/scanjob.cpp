#include "search/scanjob.h"

#include <algorithm>
#include <utility>

namespace search {
namespace {
// Lines read from a list before they are taken: enough to keep the readers
// busy while the work waits for none but the next line's answer. More are
// read once half of them are taken, in one pass over the file.
constexpr std::size_t kLinesAhead = 1024;
constexpr std::size_t kReadMoreAt = kLinesAhead / 2;

ScanReport skipping(ScanReport::Skipped why, const QString &name, platform::FileFault fault = {})
{
    ScanReport out;
    out.skipped = why;
    out.skippedName = name;
    out.why = fault;
    return out;
}
} // namespace

ScanJob::ScanJob(QList<Library> libraries, bool allLibraries, const QStringList &keywords, bool everyLine,
                 std::shared_ptr<KeywordShelf> stored)
    : m_libraries(std::move(libraries)), m_allLibraries(allLibraries), m_everyLine(everyLine),
      m_shelf(std::move(stored)), m_matcher(std::make_shared<const KeywordMatcher>(keywords))
{
}

ScanJob::~ScanJob()
{
    giveBackShelf();
}

void ScanJob::giveBackShelf()
{
    if (std::exchange(m_shelfHeld, false))
        m_shelf->inUse.store(false, std::memory_order_release);
}

void ScanJob::stop()
{
    m_stopped.store(true, std::memory_order_relaxed);
    m_readAhead.cancel();
}

void ScanJob::handOver(std::optional<QStringList> typed)
{
    const std::lock_guard lock(m_stepping);
    m_typed = std::move(typed);
}

ScanStep ScanJob::step()
{
    const std::lock_guard lock(m_stepping);
    if (!m_begun)
        begin();
    takeTyped(std::exchange(m_typed, std::nullopt));
    ScanStep out;
    bool ends = false;
    while (!ends && !stopped()) {
        switch (m_stage) {
        case Stage::NextLibrary:
            ends = nextLibrary(out);
            break;
        case Stage::OpenList:
            ends = openList(out);
            break;
        case Stage::Lines:
            ends = searchLines(out);
            break;
        case Stage::Done:
            out.last = ends = true;
            break;
        }
    }
    out.reads = m_readAhead.takeClosed();
    // What the work kept goes before the window hears that it ended.
    if (out.last || stopped())
        giveBackShelf();
    return out;
}

void ScanJob::begin()
{
    m_begun = true;
    // The window's table, unless a search before this one still holds it.
    m_shelfHeld = !m_shelf->inUse.exchange(true, std::memory_order_acquire);
    m_stored = m_shelfHeld ? &m_shelf->table : &m_own;
    m_sinceReport.start();
}

void ScanJob::takeTyped(std::optional<QStringList> typed)
{
    if (!typed)
        return;
    KeywordMatcher matcher(*typed);
    if (matcher == *m_matcher)
        return;
    m_matcher = std::make_shared<const KeywordMatcher>(std::move(matcher));
    ++m_keywordsTyped;
}

bool ScanJob::nextLibrary(ScanStep &out)
{
    if (m_libraryAt >= m_libraries.size()) {
        m_stage = Stage::Done;
        return false;
    }
    m_stage = Stage::OpenList;
    if (!m_allLibraries)
        return false;
    report(out);
    return true;
}

bool ScanJob::openList(ScanStep &out)
{
    const Library &library = m_libraries[m_libraryAt];
    if (library.list.isNone())
        return endLibrary(out, skipping(ScanReport::Skipped::Refused, library.name));
    // A pipe in the list's place is told at once, never waited on.
    m_list = library.list;
    if (const platform::FileFault why = m_list.refresh(); !why.ok())
        return endLibrary(out, skipping(ScanReport::Skipped::ListFailed, m_list.path(), why));
    m_library = library.name.toUpper();
    m_stored->reserveMore(m_list.lines().count());
    m_nextLine = 0;
    m_listRead = false;
    m_stage = Stage::Lines;
    return false;
}

bool ScanJob::endLibrary(ScanStep &out, ScanReport skipped)
{
    ++m_libraryAt;
    m_stage = Stage::NextLibrary;
    m_list = {};
    report(out, std::move(skipped));
    out.last = m_libraryAt >= m_libraries.size();
    if (out.last)
        m_stage = Stage::Done;
    return true;
}

bool ScanJob::searchLines(ScanStep &out)
{
    if (takeReady(out))
        return true;
    if (m_ahead.empty() && m_listRead)
        return endLibrary(out);
    if (m_listRead || m_ahead.size() > kReadMoreAt) {
        waitFor(m_ahead.front(), out);
        return true;
    }
    readLines(out);
    return out.report.has_value();
}

bool ScanJob::takeReady(ScanStep &out)
{
    while (!m_ahead.empty()) {
        Ahead &line = m_ahead.front();
        if (line.keywords && !ReadAhead::ready(*line.keywords))
            return false;
        take(line);
        m_ahead.pop_front();
        if (stopped())
            return true;
        if (reportDue()) {
            report(out);
            return true;
        }
    }
    return false;
}

void ScanJob::readLines(ScanStep &out)
{
    bool cut = false;
    m_list.lines().forEach(library::View::Drawings, [&](int index, const library::ListEntry &entry) {
        m_nextLine = index + 1;
        // A line that names no drawing is passed over; the rest of the list
        // is still searched.
        Ahead line{searchedLine(entry), 0, m_keywordsTyped, 0, std::nullopt};
        if (line.line && m_matcher->hasKeywords())
            line.unfound = m_matcher->unfoundInNameAndLabel(*line.line);
        if (line.unfound) {
            line.entry = m_stored->entryOf(line.line->path);
            line.keywords = m_readAhead.ask(line.line->path, m_stored->known(line.entry), m_matcher, line.unfound);
        }
        m_ahead.push_back(std::move(line));
        cut = takeReady(out) || m_ahead.size() >= kLinesAhead;
        return !cut;
    }, m_nextLine);
    // Read to its end, or found to be another version meanwhile: what was
    // read is searched.
    m_listRead = !cut;
}

void ScanJob::waitFor(const Ahead &line, ScanStep &out)
{
    m_readAhead.close(*line.keywords);
    out.awaited = line.keywords->batch;
    // While a drawing is slow to answer, the window is shown where the work
    // is; work reporting every line reports only lines.
    if (m_everyLine)
        return;
    if (reportDue())
        report(out);
    out.reportDueInMs = int(std::max<qint64>(0, kReportIntervalMs - m_sinceReport.elapsed()));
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
        const KeywordRead read = ReadAhead::take(*ahead.keywords);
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

void ScanJob::report(ScanStep &out, ScanReport skipped)
{
    ScanReport report = std::move(skipped);
    report.found = std::exchange(m_found, {});
    report.library = m_library;
    report.drawing = m_drawing;
    out.untilShown = m_everyLine || report.skipped != ScanReport::Skipped::None;
    out.report = std::move(report);
    m_sinceReport.start();
}

} // namespace search
