#pragma once
// The keyword search's own work, off the window's thread, in steps: the
// lists read one line at a time, each line matched in list order with the
// keywords as typed at that moment, the drawings' stored keywords read
// ahead in batches (search/readahead.h). A step goes on until it has taken
// what a report is due for, or comes to a line whose stored keywords are
// not read yet, or to the end; it hands back what it took as a report, and
// the batches of drawings to read. The window starts each step once the
// one before has come back, so the work never runs more than one report
// ahead of the window: a Stop ends it near what the window shows and a
// slow window is not flooded. After a list that cannot be searched, or
// after every line for tests that act at a given line, the next step waits
// until the window has told the report.
//
// Its state belongs to the step under way, one at a time, on whichever
// thread runs it; the window only hands over the next step, or a stop.
#include "library/listfile.h"
#include "filecore/filefault.h"
#include "search/keywords.h"
#include "search/readahead.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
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

// What the work has taken since its report before.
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

// What one step hands back.
struct ScanStep {
    std::optional<ScanReport> report;
    // The next step waits until the report has been told.
    bool untilShown = false;
    // Drawings to read, in the order they were asked.
    std::vector<std::shared_ptr<ReadAhead::Batch>> reads;
    // The batch the next line waits for: the next step once it is read.
    std::shared_ptr<const ReadAhead::Batch> awaited;
    // While it waits, a report is due in this many milliseconds (none
    // when reports come only after lines).
    std::optional<int> reportDueInMs;
    // The work is over: nothing follows this step's report.
    bool last = false;
};

class ScanJob {
public:
    ScanJob(QList<Library> libraries, bool allLibraries, const QStringList &keywords, bool everyLine,
            std::shared_ptr<KeywordShelf> stored);
    ~ScanJob();
    ScanJob(const ScanJob &) = delete;
    ScanJob &operator=(const ScanJob &) = delete;

    // The window, before each step: `typed` are the keywords as they stand,
    // when they were changed since the step before. No step is under way
    // then, so this never waits.
    void handOver(std::optional<QStringList> typed);
    // Goes on where the step before ended, on the calling thread.
    ScanStep step();
    // From any thread: a step under way ends at its next look, and no
    // drawing is read ahead after the one in hand.
    void stop();

    // How long the work goes on before it reports again (a drawing read in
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
    // Where the work is.
    enum class Stage { NextLibrary, OpenList, Lines, Done };

    void begin();
    void giveBackShelf();
    void takeTyped(std::optional<QStringList> typed);
    // Each returns true when the step ends here (`out` says why).
    bool nextLibrary(ScanStep &out);
    bool openList(ScanStep &out);
    bool searchLines(ScanStep &out);
    bool takeReady(ScanStep &out);
    void readLines(ScanStep &out);
    bool endLibrary(ScanStep &out, ScanReport skipped = {});
    // The step ends at `line`, whose stored keywords are not read yet.
    void waitFor(const Ahead &line, ScanStep &out);
    bool stopped() const { return m_stopped.load(std::memory_order_relaxed); }
    bool reportDue() const
    {
        return m_everyLine || m_sinceReport.hasExpired(kReportIntervalMs) || m_found.size() >= kFoundPerReport;
    }
    // What was taken since the last report (with `skipped` told).
    void report(ScanStep &out, ScanReport skipped = {});
    void take(Ahead &line);

    // The state below is the step's under way, and the window's as it
    // hands the next step over; what the window made it with is handed
    // over with the first.
    std::mutex m_stepping;
    std::atomic<bool> m_stopped{false};
    std::optional<QStringList> m_typed;

    QList<Library> m_libraries;
    bool m_allLibraries = false;
    bool m_everyLine = false;
    std::shared_ptr<KeywordShelf> m_shelf;
    bool m_shelfHeld = false;   // the shelf's table is this work's
    StoredKeywords m_own;       // when it is not
    StoredKeywords *m_stored = nullptr;
    // Shared with the readers, which match what they read against it.
    std::shared_ptr<const KeywordMatcher> m_matcher;
    int m_keywordsTyped = 0;   // counts the changes of the keywords while the work runs
    ReadAhead m_readAhead;

    Stage m_stage = Stage::NextLibrary;
    bool m_begun = false;
    qsizetype m_libraryAt = 0;   // the library being searched, or next
    library::ListFile m_list;
    int m_nextLine = 0;           // the list's next entry to read
    bool m_listRead = false;      // every line of it is ahead or taken
    std::deque<Ahead> m_ahead;    // read and not yet taken, in order
    QElapsedTimer m_sinceReport;
    QStringList m_found;   // since the last report
    QString m_library;     // shown name of the library being searched
    QString m_drawing;     // path of the drawing looked at last
};

} // namespace search
