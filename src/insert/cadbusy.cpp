#include "insert/cadbusy.h"

#include "platform/messagebox.h"

namespace insert {

// A command still waiting in the CAD program, for a point say, would read
// the insert text as its answers: the insert would be lost yet logged. A
// program that cannot tell is taken as free: refused, it could never be
// inserted into at all.
QFuture<bool> commandRunning(const cad::Document &doc)
{
    return cad::commandActiveAsync(doc).onFailed([](const cad::Error &) { return false; });
}

void tellBusy(const MessageHooks &hooks)
{
    hooks.show(QStringLiteral("AutoCAD is busy with another command.\r\nFinish or cancel it in AutoCAD, then try again."),
               platform::vbOKOnly | platform::vbExclamation, QStringLiteral("AutoCAD Busy"));
}

QString refusalText(const QString &verb, const QString &path, const QString &reason)
{
    const QString said = QStringLiteral("AutoCAD did not %1 %2").arg(verb, path);
    return reason.isEmpty() ? said + QLatin1Char('.') : said + QStringLiteral(":\r\n") + reason;
}

} // namespace insert
