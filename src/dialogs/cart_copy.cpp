// The queue copy: every queued drawing copied into one folder, asking
// before a file there is replaced, then the folder shown and the user told
// what was copied and what failed before the list may be cleared.
#include "dialogs/cart.h"
#include "dialogs/filecopy.h"
#include "dialogs/folderpicker.h"
#include "dialogs/projectcopy.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QFileInfo>

namespace {

struct CopyReport {
    int copied = 0;
    int declined = 0;
    QStringList alreadyThere;   // the queued file is the one in the folder
    QStringList failed;         // "path: why"

    QString text(int total) const
    {
        QString t = QStringLiteral("%1 of %2 drawing(s) copied.").arg(copied).arg(total);
        if (declined > 0)
            t += QStringLiteral("\r\n%1 not replaced.").arg(declined);
        if (!alreadyThere.isEmpty())
            t += QStringLiteral("\r\nAlready in the folder (not copied):\r\n") + alreadyThere.join(QStringLiteral("\r\n"));
        if (!failed.isEmpty())
            t += QStringLiteral("\r\n%1 could not be copied:\r\n").arg(failed.size()) + failed.join(QStringLiteral("\r\n"));
        return t + QStringLiteral("\r\n\r\nCopy Completed, Clear Drawing Queue?");
    }
};

void copyOne(const QString &source, const QString &folder, QWidget *picker, CopyReport &report)
{
    const dialogs::DrawingSource drawing(source);
    const dialogs::PlacedCopy placed =
        dialogs::placeCopy(drawing, folder, QFileInfo(source).fileName(), picker, platform::vbQuestion);
    switch (placed.result) {
    case dialogs::PlacedCopy::Copied:
        ++report.copied;
        break;
    case dialogs::PlacedCopy::SameFile:
        report.alreadyThere << source;
        break;
    case dialogs::PlacedCopy::KeptThere:
        ++report.declined;
        break;
    case dialogs::PlacedCopy::Failed:
        // The report names the drawing already: a refused one gets only why.
        report.failed << source + QStringLiteral(": ") + (drawing.problem().isEmpty() ? placed.error : drawing.problem());
        break;
    }
}

} // namespace

void Cart::copyQueue(const QString &folder)
{
    // The questions open over this window, not over the picker released
    // from on top (which then lies beneath) nor the main window.
    const platform::BoxOwner questionsOverThis(this);
    const QStringList queued = entries();
    CopyReport report;
    for (const QString &source : queued)
        copyOne(source, folder, m_picker, report);
    // The project folder remembered is one a drawing was copied into, not
    // one every copy failed for.
    if (report.copied > 0)
        m_host.userSettings().setProjectPath(folder);

    platform::SetAlwaysOnTop(this, false);
    showCopiedFolder(folder);
    platform::SetAlwaysOnTop(this, true);
    if (platform::MessageBox(report.text(int(queued.size())), platform::vbYesNo | platform::vbQuestion,
                             QStringLiteral("Clear All Drawing Queue items?"))
        == platform::vbYes)
        queueList->clear();
}
