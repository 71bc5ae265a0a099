#include "search/scan.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace search {
namespace {
// Batches read at once: one a processor, leaving the rest of the program's
// pool to its other work (the preview of the result picked).
int readersAtOnce()
{
    return std::max(1, QThread::idealThreadCount());
}
} // namespace

QList<Library> indexLibraries(const library::MasterFolder &master, const library::Index &index)
{
    QList<Library> out;
    for (const QString &name : index.names())
        out.append({name, library::ListFile::ofLibrary(master, name)});
    return out;
}

Scan::Scan(QList<Library> libraries, bool allLibraries, std::function<QStringList()> keywords,
           std::shared_ptr<KeywordShelf> stored, jobs::Jobs &jobs)
    : m_libraries(std::move(libraries)), m_allLibraries(allLibraries), m_keywords(std::move(keywords)),
      m_stored(std::move(stored)), m_jobs(jobs)
{
    m_reportDue.setSingleShot(true);
    connect(&m_reportDue, &QTimer::timeout, this, &Scan::runStep);
}

Scan::~Scan()
{
    stop();
}

void Scan::start()
{
    m_running = true;
    m_typed = m_keywords();
    m_work = std::make_shared<ScanJob>(m_libraries, m_allLibraries, m_typed, m_everyLine, m_stored);
    runStep();
}

void Scan::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_stopped = true;
    m_work->stop();
    m_work.reset();
    m_awaited.reset();
    m_reportDue.stop();
    m_unread.clear();
    for (jobs::Job &read : m_reads)
        read.cancel();
    m_reads.clear();
    // A step under way tells the end as it comes back.
    if (!m_stepping)
        QMetaObject::invokeMethod(this, [this] { emit ended(End::Stopped); }, Qt::QueuedConnection);
}

void Scan::runStep()
{
    m_stepping = true;
    m_reportDue.stop();
    m_awaited.reset();
    m_work->handOver(typedSince());
    m_jobs.run(this, [work = m_work] { return work->step(); }, [this](const ScanStep &step) { stepDone(step); });
}

// The work goes on with its next step while the window tells this one's
// report, unless the report is to be told first, or the work waits for a
// drawing's read. Nothing of the search comes in while a report is told
// but that step's report (a message box's own loop may run meanwhile):
// a report that opens a box is always told first.
void Scan::stepDone(const ScanStep &step)
{
    m_stepping = false;
    if (m_stopped) {
        emit ended(End::Stopped);
        return;
    }
    read(step.reads);
    const bool alongside = !step.last && !step.awaited && !step.untilShown;
    if (alongside)
        runStep();
    if (step.report && !tell(*step.report))
        return;
    if (step.last) {
        m_running = false;
        m_work.reset();
        emit ended(End::Finished);
        return;
    }
    if (alongside)
        return;
    m_awaited = step.awaited;
    if (!m_awaited || m_awaited->isRead())
        runStep();
    else if (step.reportDueInMs)
        m_reportDue.start(*step.reportDueInMs);
}

void Scan::read(const std::vector<std::shared_ptr<Batch>> &batches)
{
    m_unread.insert(m_unread.end(), batches.begin(), batches.end());
    std::erase_if(m_reads, [](const jobs::Job &read) { return !read.isRunning(); });
    for (; m_reading < readersAtOnce() && !m_unread.empty(); m_unread.pop_front()) {
        ++m_reading;
        m_reads.push_back(m_jobs.run(
            this, [batch = m_unread.front()] {
                batch->read();
                return true;
            },
            [this](bool) { batchRead(); }));
    }
}

void Scan::batchRead()
{
    --m_reading;
    if (!m_running)
        return;
    read({});
    if (!m_stepping && m_awaited && m_awaited->isRead())
        runStep();
}

bool Scan::tell(const ScanReport &report)
{
    const QPointer<Scan> self(this);
    ++m_told;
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
    return self && m_running;
}

std::optional<QStringList> Scan::typedSince()
{
    QStringList now = m_keywords();
    if (now == m_typed)
        return std::nullopt;
    m_typed = now;
    return now;
}

} // namespace search
