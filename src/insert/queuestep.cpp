#include "insert/queuestep.h"

#include "insert/insertion.h"
#include "insert/queuelog.h"
#include "platform/messagebox.h"

namespace insert {

bool queueDrawing(const QString &user, const QString &path, const QueueTexts &texts)
{
    using namespace platform;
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
    if (FileFault why; !appendToQueue(user, path, &why)) {
        MessageBox(QStringLiteral("%1 was not added to the Drawing Queue.\r\n\r\nThe queue file could not be written:\r\n%2\r\n%3")
                       .arg(path, queueFilePath(user), why.reason()),
                   vbOKOnly | vbExclamation, QStringLiteral("Drawing Queue"));
        return false;
    }
    MessageBox(QStringLiteral("Added: ") + path + QStringLiteral("\r\n") + texts.addedSecondLine, vbOKOnly | vbInformation,
               QStringLiteral("File Added to Queue"));
    return true;
}

// The queue mode's step: a drawing that is selected is checked first, then
// queued as the request's wording says. Queued or Refused, told either way.
void queueStep(Run &run)
{
    const InsertRequest &r = run.request;
    // The step says itself when nothing is selected.
    if (r.drawing.size() > 1 && !drawingLoads(r))
        return run.end(Outcome::Refused);
    run.end(queueDrawing(r.options.user, r.drawing, r.texts.queue) ? Outcome::Queued : Outcome::Refused);
}

} // namespace insert
