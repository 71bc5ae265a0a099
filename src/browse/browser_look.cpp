// A gesture's look at the list file, made as a job: the window answers
// while a share is slow to, and the gesture goes on with what the look
// found once it is back, after the gestures made before it.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "platform/displaytext.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QTimer>

#include <algorithm>

namespace browse {

namespace {
// An answer slower than this is waited for in the open.
constexpr std::chrono::milliseconds kWaitNoticeAfter{500};

// What a look found: the list file as it is now, the lines of the page the
// gesture may show read from it.
library::ListFile look(library::ListFile file, int first, const PagePreviews::BeforeRead &beforeLook)
{
    if (beforeLook)
        beforeLook(file.path());
    if (!file.refresh().ok())
        return file;
    const library::ListLines &lines = file.lines();
    const library::ListLines::Page page(lines);
    const int from = std::clamp(first, 0, lines.count());
    for (int entry = from; entry < std::min(from + kCells, lines.count()); ++entry)
        (void)lines.bytes(entry);
    return file;
}
} // namespace

void LibraryBrowser::afterLook(int first, std::function<void()> step, bool aimed)
{
    m_looks.push_back({first, std::move(step), m_w.drawingList->lines(), aimed});
    if (m_looks.size() == 1)
        startLook();
}

void LibraryBrowser::startLook()
{
    if (m_looks.empty())
        return;
    m_waitNotice->start(kWaitNoticeAfter);
    m_jobs.run(this, [file = m_library.file, first = m_looks.front().first,
                      beforeLook = m_beforeLook](QPromise<library::ListFile> &promise) {
        promise.addResult(look(file, first, beforeLook));
    }, [this](const library::ListFile &looked) { onLooked(looked); });
}

// The gesture is spent when the list it was aimed at is no longer the one
// shown (a gesture before it, or a paint, showed it afresh meanwhile): told,
// as a step that finds the list changed is.
void LibraryBrowser::onLooked(const library::ListFile &looked)
{
    const Look gesture = std::move(m_looks.front());
    m_looks.pop_front();
    endWaiting();
    if (looked.isSameFile(m_library.file))
        m_library.file = looked;
    if (gesture.aimed && !gesture.shown.isSameVersion(m_w.drawingList->lines())) {
        emit checkingForChanges();
        m_gesture.spent = true;
        tellShownAfresh();
    } else {
        const library::ListLines::Page asLooked(m_library.file.lines(), library::ListLines::Page::JustLooked{});
        m_looked = true;
        gesture.step();
        m_looked = false;
    }
    emit gestureAnswered();
    startLook();
}

void LibraryBrowser::showWaiting()
{
    if (m_looks.empty())
        return;
    QWidget *window = m_w.grid->window();
    window->setCursor(Qt::BusyCursor);
    m_captionBeforeWait = m_w.grid->title();
    const QString folder = QDir::toNativeSeparators(QFileInfo(m_library.file.path()).absolutePath());
    m_w.grid->setTitle(platform::literalCaption(QStringLiteral("Waiting for %1…").arg(folder)));
}

void LibraryBrowser::endWaiting()
{
    m_waitNotice->stop();
    if (m_captionBeforeWait.isEmpty())
        return;
    m_w.grid->window()->unsetCursor();
    m_w.grid->setTitle(std::exchange(m_captionBeforeWait, QString()));
}

} // namespace browse
