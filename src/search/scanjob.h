#pragma once
// The keyword search's own work, off the window's thread: the lists read
// one line at a time, each line matched in list order with the keywords as
// typed at that moment, the drawings' stored keywords read ahead on the
// readers' threads (search/readahead.h). What it has taken goes to the
// window in reports, in order, through a QPromise; it never runs more than
// one report ahead of the window, so a Stop ends it near what the window
// shows and a slow window is not flooded. A list that cannot be searched
// is reported, and the job waits until the window has told the user before
// it goes on with the next library.
//
// The job and the window share a ScanControl: the window tells it which
// reports it has shown, the keywords typed since, and a stop.
#include "library/listfile.h"
#include "filecore/filefault.h"
#include "search/keywords.h"
#include "search/readahead.h"

#include <QElapsedTimer>
#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace search {

// A library to search: its name as shown and its list file (none for a
// name no list file may be made of).
struct Library {
    QString name;
    library::ListFile list;
};

// What the job has taken since its report before.
struct ScanReport {
    QStringList found;   // the drawings accepted, in list order
    QString library;     // the library searched, upper-cased
    QString drawing;     // the drawing looked at last; empty before the first
    // A library that was not searched, told before the next is begun.
    enum class Skipped { None, ListFailed, Refused };
    Skipped skipped = Skipped::None;
    QString skippedName;   // the list file that failed, or the refused name
    platform::FileFault why;   // why the list could not be read
};

// What the window and a running job tell each other besides the reports.
class ScanControl {
public:
    // ---- the window's side ----
    // Ends the job at its next look (a line, a report, a wait).
    void stop();
    // The window has shown `count` reports; `typed`, when given, are the
    // keywords as they stand now.
    void shown(int count, std::optional<QStringList> typed);

    // ---- the job's side ----
    bool stopped() const { return m_stopped; }
    // Waits until the window has shown `count` reports; false when stopped.
    bool waitUntilShown(int count);
    // The keywords typed since the last call, if any were.
    std::optional<QStringList> takeTyped();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_stopped{false};
    int m_shown = 0;
    std::optional<QStringList> m_typed;
};

class ScanJob {
public:
    ScanJob(QList<Library> libraries, bool allLibraries, const QStringList &keywords, bool everyLine,
            std::shared_ptr<ScanControl> control, std::shared_ptr<KeywordShelf> stored, QThreadPool &readers);

    // Searches every library in turn, on the calling thread, reporting to
    // `promise`, until the end or a stop.
    void run(QPromise<ScanReport> &promise);

    // How long the job goes on before it reports again (a drawing read in
    // the meantime can add a few milliseconds), and how many drawings found
    // it sends at most in one report (the window lists each).
    static constexpr int kReportIntervalMs = 20;
    static constexpr qsizetype kFoundPerReport = 512;

private:
    // A line read from the list and not yet taken: a drawing (nothing for a
    // line that names none), the keywords its name and label left unfound
    // by the keywords as they were then, and, when its stored keywords are
    // being read ahead, where their answer will be.
    struct Ahead {
        std::optional<ListLine> line;
        quint64 unfound = 0;
        int keywordsTyped = 0;   // m_keywordsTyped when it was read
        StoredKeywords::EntryId entry = 0;   // the drawing's, when its keywords are read ahead
        std::optional<ReadAhead::Ticket> keywords;
    };

    // Sends what was taken since the last report (with `skipped` told) and
    // waits while the window is a report behind, or, after every line and
    // after a library skipped, until it has shown this one; true when the
    // job is to end.
    bool report(ScanReport skipped = {});
    bool reportDue() const
    {
        return m_everyLine || m_sinceReport.hasExpired(kReportIntervalMs) || m_found.size() >= kFoundPerReport;
    }
    bool searchList(const Library &library);
    // Takes the lines read ahead, in order, as far as their answers are in
    // (all of them with `wait`); true when the job is to end.
    bool takeLines(std::vector<Ahead> &ahead, std::size_t &next, bool wait);
    void take(Ahead &line);

    QList<Library> m_libraries;
    bool m_allLibraries = false;
    bool m_everyLine = false;
    std::shared_ptr<ScanControl> m_control;
    std::shared_ptr<KeywordShelf> m_shelf;
    QThreadPool &m_readers;
    // Shared with the readers, which match what they read against it.
    std::shared_ptr<const KeywordMatcher> m_matcher;
    int m_keywordsTyped = 0;   // counts the changes of the keywords while the job runs

    // While the job runs:
    QPromise<ScanReport> *m_promise = nullptr;
    StoredKeywords *m_stored = nullptr;
    std::unique_ptr<ReadAhead> m_readAhead;
    QElapsedTimer m_sinceReport;
    int m_reports = 0;
    QStringList m_found;   // since the last report
    QString m_library;     // shown name of the library being searched
    QString m_drawing;     // path of the drawing looked at last
};

} // namespace search
