#include "search/scan.h"

#include "search/threadhandover.h"

#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <functional>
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
           std::shared_ptr<KeywordShelf> stored, ScanThreads threads)
    : m_libraries(std::move(libraries)), m_allLibraries(allLibraries), m_keywords(std::move(keywords)),
      m_stored(std::move(stored)), m_threads(threads)
{
    connect(&m_watcher, &QFutureWatcherBase::resultsReadyAt, this, &Scan::tellReports);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &Scan::workEnded);
}

Scan::~Scan()
{
    stop();
}

void Scan::start()
{
    m_running = true;
    m_typed = m_keywords();
    auto promise = std::make_shared<QPromise<ScanReport>>();
    m_watcher.setFuture(promise->future());
    auto job = std::make_shared<ScanJob>(m_libraries, m_allLibraries, m_typed, m_everyLine, m_control, m_stored,
                                         m_threads.readers);
    // The task is made whole before it is handed over: the pool moves it
    // on without copying what it holds.
    std::function<void()> task = [job, promise]() mutable {
        takeOver();
        promise->start();
        job->run(*promise);
        // What the job held goes before the window hears that it ended.
        job.reset();
        promise->finish();
    };
    handOver();
    m_threads.scans.start(std::move(task));
}

void Scan::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_stopped = true;
    m_control->stop();
    // Reports not yet told are dropped with the future's.
    m_watcher.cancel();
}

void Scan::tellReports()
{
    // A report told in a message box: those after it are told once the box
    // is gone, by the telling that showed it.
    if (m_telling)
        return;
    const QPointer<Scan> self(this);
    m_telling = true;
    while (m_running && m_told < m_watcher.future().resultCount()) {
        takeOver();
        const ScanReport report = m_watcher.future().resultAt(m_told++);
        if (!tell(report) && !self)
            return;
    }
    m_telling = false;
    if (m_workEnded && !m_endTold && (!m_running || m_told >= m_watcher.future().resultCount())) {
        m_endTold = true;
        m_running = false;
        emit ended(m_stopped ? End::Stopped : End::Finished);
    }
}

bool Scan::tell(const ScanReport &report)
{
    const QPointer<Scan> self(this);
    for (const QString &path : report.found)
        emit found(path);
    switch (report.skipped) {
    case ScanReport::Skipped::None:
        break;
    case ScanReport::Skipped::ListFailed:
        emit listFailed(report.skippedName, report.why);
        break;
    case ScanReport::Skipped::Refused:
        emit libraryRefused(report.skippedName);
        break;
    }
    if (!self || !m_running)
        return false;
    if (!report.drawing.isEmpty())
        emit scanning(report.library, report.drawing);
    if (m_hook)
        m_hook(m_told);
    if (!self || !m_running)
        return false;
    std::optional<QStringList> typed;
    if (QStringList now = m_keywords(); now != m_typed)
        typed = m_typed = std::move(now);
    m_control->shown(m_told, std::move(typed));
    return true;
}

void Scan::workEnded()
{
    m_workEnded = true;
    tellReports();
}

} // namespace search
