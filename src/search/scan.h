#pragma once
// The keyword search over one or more library lists. It runs on the
// user-interface thread and hands control back to the event loop every few
// milliseconds (a drawing takes microseconds, so a yield after every line
// cost more than the search), after each list and before each library, so
// the window stays live: Stop, Clear, Close, clicks on results and typing
// all run at those yields, and a stop asked for there ends the scan before
// another line is taken. A list is read as it is searched, never held whole.
//
// The drawings' stored keywords are read ahead on several threads
// (search/readahead.h), up to a thousand lines ahead; the lines are still
// taken one by one in list order on this thread, each with the keywords as
// typed at that moment, so results come in list order and what the window
// shows (the drawing looked at, the count) is what has been taken.
//
// The scan owns nothing of the window; the window holds it by a shared
// pointer and the running scan keeps itself alive, so closing the window
// in the middle ends the scan cleanly.
#include "library/index.h"
#include "library/listfile.h"
#include "platform/filefault.h"
#include "search/keywords.h"
#include "search/readahead.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace search {

// A library to search: its name as shown and its list file (none for a
// name no list file may be made of).
struct Library {
    QString name;
    library::ListFile list;
};

// The libraries `index` lists, in index order, with their list files in
// `master`; an empty name stays empty, a refused one has no list file.
QList<Library> indexLibraries(const library::MasterFolder &master, const library::Index &index);

class Scan : public QObject {
    Q_OBJECT
public:
    // `keywords` is asked again after every yield, where the user can type:
    // an edit made while the scan runs applies from the next line on.
    // `allLibraries`: the scan also yields before each library.
    Scan(QList<Library> libraries, bool allLibraries, std::function<QStringList()> keywords,
         StoredKeywords &stored, QThreadPool &readers);

    enum class End { Finished, Stopped };
    // Searches every library in turn. Stopped when stop() was asked.
    End run();
    // Ends the scan at its next yield.
    void stop() { m_stop = true; }
    bool isRunning() const { return m_running; }

    // How long the scan goes on before it yields again (a drawing read in
    // the meantime can add a few milliseconds).
    static constexpr int kYieldIntervalMs = 20;

    // Called after each yield's events, numbered from 1 (tests stop, clear
    // or close the window at a chosen yield). `everyLine`: yield after every
    // line, as tests that act at a given line want.
    void setYieldHook(std::function<void(int)> hook, bool everyLine = false)
    {
        m_yieldHook = std::move(hook);
        m_everyLine = everyLine;
    }

signals:
    // Before each yield: the drawing of `library` looked at last.
    void scanning(const QString &library, const QString &path);
    void found(const QString &path);
    // A list file that is missing or cannot be read (`why`); the scan goes
    // on with the next library.
    void listFailed(const QString &listFile, platform::FileFault why);
    // A library whose name no list file may be made of (no list):
    // nothing is opened; the scan goes on with the next library.
    void libraryRefused(const QString &name);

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

    // Lets the event loop run; true when the scan is to end.
    bool yield();
    // Whether it is time to yield within a list.
    bool yieldDue() const { return m_everyLine || m_sinceYield.hasExpired(kYieldIntervalMs); }
    bool searchList(const Library &library);
    // Takes the lines read ahead, in order, as far as their answers are in
    // (all of them with `wait`); true when the scan is to end.
    bool takeLines(std::vector<Ahead> &ahead, std::size_t &next, bool wait);
    void take(Ahead &line);

    QList<Library> m_libraries;
    bool m_allLibraries = false;
    std::function<QStringList()> m_keywords;
    // Shared with the readers, which match what they read against it.
    std::shared_ptr<const KeywordMatcher> m_matcher;
    int m_keywordsTyped = 0;   // counts the changes of the keywords while the scan runs
    StoredKeywords &m_stored;
    QThreadPool &m_readers;
    std::function<void(int)> m_yieldHook;
    bool m_everyLine = false;
    QElapsedTimer m_sinceYield;
    QString m_library;   // shown name of the library being searched
    QString m_drawing;   // path of the drawing looked at last
    std::unique_ptr<ReadAhead> m_readAhead;   // while the scan runs
    int m_yields = 0;
    bool m_stop = false;
    bool m_running = false;
};

} // namespace search
