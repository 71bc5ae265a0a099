#include "insert/queuestep.h"

#include "insert/insertion.h"
#include "insert/queuelog.h"
#include "platform/lockedwrites.h"
#include "platform/messagebox.h"

namespace insert {
namespace {
using namespace platform;

// Whether `path` may go into the queue; the user is told why not.
bool queueable(const QString &path, const QueueTexts &texts)
{
    if (path.size() <= 1) {
        MessageBox(QStringLiteral("No Files Selected for the Drawing Queue"), vbOKOnly | vbInformation,
                   texts.nothingTitle);
        return false;
    }
    // One path a line: a line break would turn one drawing into two.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))) {
        MessageBox(QStringLiteral("%1 holds a line break and cannot be added to the Drawing Queue.").arg(path),
                   vbOKOnly | vbExclamation, QStringLiteral("Drawing Queue"));
        return false;
    }
    return true;
}

// Tells the user what became of the append of `path` (`why`), and whether
// it was added.
bool toldQueued(const QString &user, const QString &path, const FileFault &why, const QueueTexts &texts)
{
    if (!why.ok()) {
        MessageBox(QStringLiteral("%1 was not added to the Drawing Queue.\r\n\r\nThe queue file could not be written:\r\n%2\r\n%3")
                       .arg(path, queueFilePath(user), why.reason()),
                   vbOKOnly | vbExclamation, QStringLiteral("Drawing Queue"));
        return false;
    }
    MessageBox(QStringLiteral("Added: ") + path + QStringLiteral("\r\n") + texts.addedSecondLine, vbOKOnly | vbInformation,
               QStringLiteral("File Added to Queue"));
    return true;
}
} // namespace

bool queueDrawing(const QString &user, const QString &path, const QueueTexts &texts)
{
    if (!queueable(path, texts))
        return false;
    FileFault why;
    appendToQueue(user, path, &why);
    return toldQueued(user, path, why, texts);
}

void queueDrawingLater(LockedWrites &writes, const QString &user, const QString &path, const QueueTexts &texts,
                       std::function<void(bool added)> done)
{
    if (!queueable(path, texts))
        return done(false);
    writes.run<FileFault>(
        [user, path](const LockWait &wait) {
            FileFault why;
            appendToQueue(user, path, &why, wait);
            return why;
        },
        [user, path, texts, done = std::move(done)](const FileFault &why) { done(toldQueued(user, path, why, texts)); },
        QStringLiteral("The drawing queue"));
}

// The queue mode's step: a drawing that is selected is checked first, then
// queued as the request's wording says, off the window's thread. Queued or
// Refused, told either way.
void queueStep(Run &run)
{
    const InsertRequest &r = run.request;
    // The step says itself when nothing is selected.
    if (r.drawing.size() > 1 && !drawingLoads(r))
        return run.end(Outcome::Refused);
    queueDrawingLater(run.writes, r.options.user, r.drawing, r.texts.queue,
                      [&run](bool added) { run.end(added ? Outcome::Queued : Outcome::Refused); });
}

} // namespace insert
