#include "libedit/listsurvey.h"

#include "libedit/drawingpreview.h"
#include "platform/textwidth.h"

#include <QFile>
#include <QPointer>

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
// gone or `stop` was asked for.
int survey(const library::ListLines &lines, int from, int end, const QFont &font, ListTotals &totals,
           const ListSurvey::LineHook &beforeLine, int stretch, std::stop_token stop = {})
{
    platform::TextWidths widths(font);
    int next = from;
    lines.forEach(library::View::All, [&](int index, const library::ListEntry &entry) {
        if (index >= end || stop.stop_requested())
            return false;
        if (beforeLine)
            beforeLine(stretch, index);
        totals.kilobytes = roundHalfEven(double(totals.kilobytes) + kilobytes(fileSize(entry.path)));
        totals.widest = std::max(totals.widest, widths.width(entry.path));
        next = index + 1;
        return true;
    }, from);
    return next;
}

} // namespace

ListSurvey::ListSurvey(QObject *parent, LineHook beforeLine) : QObject(parent), m_beforeLine(std::move(beforeLine)) {}

ListSurvey::~ListSurvey()
{
    stop();
}

void ListSurvey::start(const library::ListLines &lines, const QFont &font)
{
    stop();
    m_end = lines.count(library::View::All);
    m_stretch = 0;
    if (m_end <= kAtOnce) {
        ListTotals totals;
        if (survey(lines, 0, m_end, font, totals, m_beforeLine, 0) < m_end)
            emit linesGone();
        else
            emit finished(totals);
        return;
    }
    m_lines = lines;
    m_font = font;
    m_running = true;
    run(lines, 0, {});
}

void ListSurvey::follow(const library::ListLines &lines)
{
    if (m_running)
        m_lines = lines;
}

void ListSurvey::run(const library::ListLines &lines, int from, const ListTotals &totals)
{
    QPointer<ListSurvey> self(this);
    m_thread = std::jthread([self, generation = m_generation, lines, from, end = m_end, totals = ListTotals(totals),
                             font = m_font, beforeLine = m_beforeLine, stretch = m_stretch](std::stop_token stop) mutable {
        const int next = survey(lines, from, end, font, totals, beforeLine, stretch, stop);
        if (stop.stop_requested())
            return;
        // Told on the window's thread, unless another survey started meanwhile.
        QMetaObject::invokeMethod(self, [self, generation, lines, next, end, totals] {
            if (!self)
                return;
            if (next < end)
                self->resume(generation, lines, next, totals);
            else
                self->end(generation, totals);
        }, Qt::QueuedConnection);
    });
}

void ListSurvey::resume(quint64 generation, const library::ListLines &read, int next, const ListTotals &totals)
{
    if (generation != m_generation)
        return;
    m_thread.join();
    // The version read went when lines were added after it: the lines it
    // had are read on from the version that holds them now.
    if (!m_lines.isSameVersion(read) && m_lines.extends(read)) {
        ++m_stretch;
        run(m_lines, next, totals);
        return;
    }
    m_running = false;
    m_lines = {};
    emit linesGone();
}

void ListSurvey::end(quint64 generation, const ListTotals &totals)
{
    if (generation != m_generation)
        return;
    m_running = false;
    m_lines = {};
    emit finished(totals);
}

void ListSurvey::stop()
{
    ++m_generation;
    m_running = false;
    m_lines = {};
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

} // namespace libedit
