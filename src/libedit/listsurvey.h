#pragma once
// The totals of a list the library editor shows: the sizes of its drawings
// added up, and its widest path (the list's horizontal range). Each drawing
// is looked up on the disk, one `stat` a drawing, which on a team's share
// or for a library of a million drawings takes seconds: every list is
// surveyed as a job off the window's thread while the window goes on.
//
// The job reads one version of the list (library/listfile.h), which nothing
// changes while it reads: an addition to the list makes another version.
// It holds copies of what it reads (jobs/jobs.h): a survey stopped or
// destroyed drops its job and returns at once; the job sees the cancel at
// its next line and ends by itself.
#include "jobs/jobs.h"
#include "library/listfile.h"

#include <QFont>
#include <QObject>

#include <functional>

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
    // the job's thread, for a test to hold it at a line (a drawing that
    // answers late) and to see where it read on; nothing else is to wait
    // in it. The job holds a copy of it, which may outlive the survey.
    using LineHook = std::function<void(int stretch, int line)>;

    // Surveys as jobs of `jobs`.
    explicit ListSurvey(jobs::Jobs &jobs, QObject *parent = nullptr, LineHook beforeLine = {});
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
    // Abandons a survey under way: finished() is not emitted for it. Never
    // waits for the job.
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void finished(libedit::ListTotals totals);
    // The list under survey was changed by someone else (not by lines
    // added after it here): the survey ended without totals.
    void linesGone();

private:
    // Where a job ended: the line it came to (the end of the lines, or the
    // one where it found the version it read gone) and the totals so far.
    struct Reached {
        int next = 0;
        ListTotals totals;
    };
    // Surveys `lines` from line `from` to line m_end as a job, on top of
    // `totals`.
    void run(const library::ListLines &lines, int from, const ListTotals &totals);
    // The job over `read` ended: the survey ends, or goes on over the
    // version the list is now where that one extends `read`.
    void reached(const library::ListLines &read, const Reached &where);

    jobs::Jobs &m_jobs;
    jobs::Job m_job;            // the job under way, or the last one
    bool m_running = false;     // a survey is under way: its totals not told yet
    library::ListLines m_lines; // the version to read: the one begun with, or one that extends it
    int m_end = 0;              // the lines of the version begun with
    int m_stretch = 0;          // the versions read on over since
    QFont m_font;
    LineHook m_beforeLine;
};

} // namespace libedit
