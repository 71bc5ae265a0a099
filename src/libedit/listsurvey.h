#pragma once
// The totals of a list the library editor shows: the sizes of its drawings
// added up, and its widest path (the list's horizontal range). Each drawing
// is looked up on the disk, which for a library of a million drawings takes
// seconds, so a long list is surveyed on a thread of its own while the
// window goes on; a short one at once, before start() returns.
//
// The thread reads one version of the list (library/listfile.h), which
// nothing changes while it reads: an addition to the list makes another
// version. The thread and the window share nothing else; what the thread
// finds comes back to the window's thread as an event.
#include "library/listfile.h"

#include <QFont>
#include <QObject>

#include <functional>
#include <stop_token>
#include <thread>

namespace libedit {

struct ListTotals {
    qint64 kilobytes = 0;   // each drawing's size in kilobytes, added up rounding as it goes
    int widest = 0;         // pixels of the widest path
};

class ListSurvey : public QObject {
    Q_OBJECT
public:
    // Called where the survey reads, before each line is added up: `line`
    // of the version that is the survey's `stretch`th (0: the one it began
    // with; 1, 2, ...: those it read on over after lines were added). On
    // the survey's thread, for a test to hold it at a line until the list
    // has changed and to see where it read on; nothing else is to wait in it.
    using LineHook = std::function<void(int stretch, int line)>;

    explicit ListSurvey(QObject *parent = nullptr, LineHook beforeLine = {});
    ~ListSurvey() override;

    // Surveys every line of `lines`, measuring paths in `font`; a survey
    // under way is abandoned. finished() tells the totals.
    void start(const library::ListLines &lines, const QFont &font);
    // The list under survey is now `lines`: the version surveyed with lines
    // added after it (ListLines::extends()). The survey goes on over it
    // from where it is, to the end of the lines it began with: the lines
    // added are the caller's to count, one by one as it adds them. Nothing
    // when no survey is under way.
    void follow(const library::ListLines &lines);
    // Abandons a survey under way: finished() is not emitted for it.
    void stop();
    bool isRunning() const { return m_running; }

    // Lists up to this many lines are surveyed at once.
    static constexpr int kAtOnce = 20000;

signals:
    void finished(libedit::ListTotals totals);
    // The list under survey was changed by someone else (not by lines
    // added after it here): the survey ended without totals.
    void linesGone();

private:
    // Surveys `lines` from line `from` to line m_end on the thread, on top
    // of `totals`.
    void run(const library::ListLines &lines, int from, const ListTotals &totals);
    // The thread found the version it read gone at line `next`: it goes on
    // over the version the list is now, where that one extends it.
    void resume(quint64 generation, const library::ListLines &read, int next, const ListTotals &totals);
    void end(quint64 generation, const ListTotals &totals);

    std::jthread m_thread;
    quint64 m_generation = 0;   // the survey whose totals are awaited
    bool m_running = false;
    library::ListLines m_lines; // the version to read: the one begun with, or one that extends it
    int m_end = 0;              // the lines of the version begun with
    int m_stretch = 0;          // the versions read on over since
    QFont m_font;
    LineHook m_beforeLine;
};

} // namespace libedit
