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

// The totals of `lines`; an empty answer when `stop` is asked for meanwhile.
ListTotals survey(const library::ListLines &lines, const QFont &font, std::stop_token stop = {})
{
    ListTotals totals;
    platform::TextWidths widths(font);
    lines.forEach(library::View::All, [&](int, const library::ListEntry &entry) {
        totals.kilobytes = roundHalfEven(double(totals.kilobytes) + kilobytes(fileSize(entry.path)));
        totals.widest = std::max(totals.widest, widths.width(entry.path));
        return !stop.stop_requested();
    });
    return totals;
}

} // namespace

ListSurvey::~ListSurvey()
{
    stop();
}

void ListSurvey::start(const library::ListLines &lines, const QFont &font)
{
    stop();
    const quint64 generation = ++m_generation;
    if (lines.count(library::View::All) <= kAtOnce) {
        emit finished(survey(lines, font));
        return;
    }
    m_running = true;
    QPointer<ListSurvey> self(this);
    m_thread = std::jthread([self, generation, lines, font](std::stop_token stop) {
        const ListTotals totals = survey(lines, font, stop);
        if (stop.stop_requested())
            return;
        // Told on the window's thread, unless another survey started meanwhile.
        QMetaObject::invokeMethod(self, [self, generation, totals] {
            if (!self || self->m_generation != generation)
                return;
            self->m_running = false;
            emit self->finished(totals);
        }, Qt::QueuedConnection);
    });
}

void ListSurvey::stop()
{
    ++m_generation;
    m_running = false;
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

} // namespace libedit
