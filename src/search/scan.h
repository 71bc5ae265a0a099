#pragma once
// The keyword search over one or more library lists, as the window sees
// it. The work runs off the window's thread (search/scanjob.h); this object
// lives on the window's thread, starts the work and tells what it takes, in
// order, by its signals as the window's event loop comes to it: the drawings
// found, the drawing looked at, a list that cannot be searched. Nothing of
// the window runs inside the search: Stop, Clear, Close, clicks on results
// and typing are handled as they come, between two reports, and a stop ends
// the telling at once (the work ends at its next look, and nobody waits
// for it). A list is read as it is searched, never held whole.
//
// The search owns nothing of the window; the window holds it, and closing
// the window in the middle ends it cleanly.
#include "library/index.h"
#include "filecore/filefault.h"
#include "search/keywords.h"
#include "search/scanjob.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThreadPool;

namespace search {

// The libraries `index` lists, in index order, with their list files in
// `master`; an empty name stays empty, a refused one has no list file.
QList<Library> indexLibraries(const library::MasterFolder &master, const library::Index &index);

// The threads a search works on: its own, from `scans`, and those that read
// drawings ahead of it, from `readers` (two pools, so that no search waits
// for readers queued behind itself).
struct ScanThreads {
    QThreadPool &scans;
    QThreadPool &readers;
};

class Scan : public QObject {
    Q_OBJECT
public:
    // `keywords` is asked again, on this thread, each time what the search
    // sent has been told, where the user can type: an edit made while the
    // search runs applies from the next line it takes. `allLibraries`: the
    // search also reports before each library. `stored` keeps the drawings'
    // stored keywords across searches.
    Scan(QList<Library> libraries, bool allLibraries, std::function<QStringList()> keywords,
         std::shared_ptr<KeywordShelf> stored, ScanThreads threads);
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
    // Tells the reports in, in order, as far as they have come.
    void tellReports();
    // Tells one; false when the telling is to end here (stopped, or this
    // object gone).
    bool tell(const ScanReport &report);
    void workEnded();

    QList<Library> m_libraries;
    bool m_allLibraries = false;
    std::function<QStringList()> m_keywords;
    QStringList m_typed;   // the keywords the work has
    std::shared_ptr<KeywordShelf> m_stored;
    ScanThreads m_threads;
    std::function<void(int)> m_hook;
    bool m_everyLine = false;

    std::shared_ptr<ScanControl> m_control = std::make_shared<ScanControl>();
    QFutureWatcher<ScanReport> m_watcher;
    int m_told = 0;           // reports told
    bool m_telling = false;   // a report is being told
    bool m_running = false;
    bool m_stopped = false;
    bool m_workEnded = false;
    bool m_endTold = false;
};

} // namespace search
