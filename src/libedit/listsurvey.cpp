#include "libedit/listsurvey.h"

#include "libedit/drawingpreview.h"
#include "platform/textwidth.h"

#include <QFile>

#include <memory>

#include <sys/stat.h>

namespace libedit {
namespace {

// The size of the plain file at `path`; 0 for anything else.
qint64 fileSize(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

// Adds the lines of `lines` from `from` to before `end` to `totals`; the
// line it stopped at: `end`, or an earlier one where the version was found
// gone or the job was cancelled.
template<typename Promise>
int survey(const library::ListLines &lines, int from, int end, const QFont &font, ListTotals &totals,
           const ListSurvey::LineHook &beforeLine, int stretch, const Promise &promise)
{
    platform::TextWidths widths(font);
    int next = from;
    lines.forEach(library::View::All, [&](int index, const library::ListEntry &entry) {
        if (index >= end || promise.isCanceled())
            return false;
        if (beforeLine)
            beforeLine(stretch, index);
        const qint64 size = fileSize(entry.path);
        // Stopped while the drawing answered: nothing more is measured, as
        // what measures may be going (the fonts, with the application).
        if (promise.isCanceled())
            return false;
        totals.kilobytes = roundHalfEven(double(totals.kilobytes) + kilobytes(size));
        totals.widest = std::max(totals.widest, widths.width(entry.path));
        next = index + 1;
        return true;
    }, from);
    return next;
}

} // namespace

ListSurvey::ListSurvey(jobs::Jobs &jobs, QObject *parent, LineHook beforeLine)
    : QObject(parent), m_jobs(jobs), m_beforeLine(std::move(beforeLine))
{
}

ListSurvey::~ListSurvey()
{
    stop();
}

void ListSurvey::start(const library::ListLines &lines, const QFont &font)
{
    stop();
    m_end = lines.count(library::View::All);
    m_stretch = 0;
    m_lines = lines;
    m_font = font;
    run(lines, 0, {});
}

void ListSurvey::follow(const library::ListLines &lines)
{
    if (isRunning())
        m_lines = lines;
}

void ListSurvey::run(const library::ListLines &lines, int from, const ListTotals &totals)
{
    m_running = true;
    // The job holds the version read through a pointer of its own, made
    // here: the pool moves the job to its thread, and a move of it copies
    // nothing the window's thread shares.
    m_job = m_jobs.run(
        this,
        [read = std::make_shared<const library::ListLines>(lines), from, end = m_end, totals, font = m_font,
         beforeLine = m_beforeLine, stretch = m_stretch](QPromise<Reached> &promise) {
            Reached where{from, totals};
            where.next = survey(*read, from, end, font, where.totals, beforeLine, stretch, promise);
            promise.addResult(where);
        },
        [this, lines](const Reached &where) { reached(lines, where); });
}

void ListSurvey::reached(const library::ListLines &read, const Reached &where)
{
    m_running = false;
    if (where.next >= m_end) {
        m_lines = {};
        emit finished(where.totals);
        return;
    }
    // The version read went when lines were added after it: the lines it
    // had are read on from the version that holds them now.
    if (!m_lines.isSameVersion(read) && m_lines.extends(read)) {
        ++m_stretch;
        run(m_lines, where.next, where.totals);
        return;
    }
    m_lines = {};
    emit linesGone();
}

void ListSurvey::stop()
{
    m_job.cancel();
    m_running = false;
    m_lines = {};
}

} // namespace libedit
