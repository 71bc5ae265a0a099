#include "insert/queuestep.h"

#include "insert/insertion.h"
#include "insert/queuelog.h"
#include "insert/recordwrites.h"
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

void queueDrawingLater(RecordWrites &records, const QString &user, const QString &path, const QueueTexts &texts,
                       QObject *context, std::function<void(bool kept)> kept)
{
    if (!queueable(path, texts))
        return kept(false);
    RecordWrites::Record record;
    record.waiting =
        QStringLiteral("The drawing queue is in use by another user; %1 is added to it as soon as they finish.").arg(path);
    record.write = [user, path](const LockWait &wait) {
        FileFault why;
        appendToQueue(user, path, &why, wait);
        return why;
    };
    record.done = [user, path, texts](const FileFault &why) { toldQueued(user, path, why, texts); };
    records.write(std::move(record), context, [kept] { kept(true); });
}

// The queue mode's step: a drawing that is selected is checked first, then
// handed to the records of the inserts as the request's wording says, and
// the user told once it is written. Queued or Refused.
void queueStep(Run &run)
{
    const InsertRequest &r = run.request;
    // The step says itself when nothing is selected.
    if (r.drawing.size() > 1 && !drawingLoads(r))
        return run.end(Outcome::Refused);
    queueDrawingLater(*r.options.records, r.options.user, r.drawing, r.texts.queue, run.context,
                      [&run](bool kept) { run.end(kept ? Outcome::Queued : Outcome::Refused); });
}

} // namespace insert
