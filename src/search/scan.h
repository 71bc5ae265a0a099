#pragma once
// The keyword search over one or more library lists, as the window sees
// it. The work runs off the window's thread, as jobs (search/scanjob.h);
// this object lives on the window's thread, starts each step of the work
// and each batch of drawings it reads ahead, and tells what the work takes,
// in order, by its signals as the window's event loop comes to it: the
// drawings found, the drawing looked at, a list that cannot be searched.
// Nothing of the window runs inside the search: Stop, Clear, Close, clicks
// on results and typing are handled as they come, between two reports, and
// a stop ends the telling at once (the work ends at its next look, and
// nobody waits for it). A list is read as it is searched, never held whole.
//
// The search owns nothing of the window; the window holds it, and closing
// the window in the middle ends it cleanly.
#include "jobs/jobs.h"
#include "library/index.h"
#include "filecore/filefault.h"
#include "search/keywords.h"
#include "search/scanjob.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace search {

// The libraries `index` lists, in index order, with their list files in
// `master`; an empty name stays empty, a refused one has no list file.
QList<Library> indexLibraries(const library::MasterFolder &master, const library::Index &index);

class Scan : public QObject {
    Q_OBJECT
public:
    // `keywords` is asked again, on this thread, each time the work goes
    // on, where the user can type: an edit made while the search runs
    // applies from the next line it takes. `allLibraries`: the search also
    // reports before each library. `stored` keeps the drawings' stored
    // keywords across searches. The work runs as jobs of `jobs`.
    Scan(QList<Library> libraries, bool allLibraries, std::function<QStringList()> keywords,
         std::shared_ptr<KeywordShelf> stored, jobs::Jobs &jobs);
    // Stops a search under way.
    ~Scan() override;

    enum class End { Finished, Stopped };
    void start();
    // Tells nothing more of the search; ended(Stopped) comes once its work
    // has let go of what it holds.
    void stop();
    bool isRunning() const { return m_running; }

    // Called each time a report of the search has been told, numbered from
    // 1 (tests stop, clear or close the window at a chosen report).
    // `everyLine`: the search reports after every line and takes the next
    // only once the report has been told, as tests that act at a given line
    // want. Set before start().
    void setReportHook(std::function<void(int)> hook, bool everyLine = false)
    {
        m_hook = std::move(hook);
        m_everyLine = everyLine;
    }

signals:
    // At each report: the drawing of `library` looked at last.
    void scanning(const QString &library, const QString &path);
    void found(const QString &path);
    // A list file that is missing or cannot be read (`why`); the search
    // goes on with the next library once this has been told.
    void listFailed(const QString &listFile, platform::FileFault why);
    // A library whose name no list file may be made of (no list):
    // nothing is opened; the search goes on with the next library.
    void libraryRefused(const QString &name);
    // The search's work is over: it got to the end, or was stopped.
    void ended(search::Scan::End end);

private:
    using Batch = ReadAhead::Batch;

    void runStep();
    void stepDone(const ScanStep &step);
    // Reads `batches` after those before them, a few at a time.
    void read(const std::vector<std::shared_ptr<Batch>> &batches);
    void batchRead();
    // Tells one report; false when the telling is to end here (stopped,
    // or this object gone).
    bool tell(const ScanReport &report);
    // The keywords as they stand, when they changed since the work last
    // had them.
    std::optional<QStringList> typedSince();

    QList<Library> m_libraries;
    bool m_allLibraries = false;
    std::function<QStringList()> m_keywords;
    QStringList m_typed;   // the keywords the work has
    std::shared_ptr<KeywordShelf> m_stored;
    jobs::Jobs &m_jobs;
    std::function<void(int)> m_hook;
    bool m_everyLine = false;

    std::shared_ptr<ScanJob> m_work;
    bool m_stepping = false;   // a step is under way
    // The batch the work waits for, and a report due meanwhile.
    std::shared_ptr<const Batch> m_awaited;
    QTimer m_reportDue;
    std::deque<std::shared_ptr<Batch>> m_unread;   // to be read, in order
    std::vector<jobs::Job> m_reads;                // being read
    int m_reading = 0;
    int m_told = 0;   // reports told
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace search
