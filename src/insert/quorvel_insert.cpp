// The main window's insertion routine: the Insert button and, through the
// cells, every double-click on a drawing. Stages in order: the queue step,
// the connection, the mode dispatch and the final stage.
#include "app/quorvel.h"
#include "dwg/dwgpropsx.h"
#include "insert/blockinsert.h"
#include "insert/connectacad.h"
#include "insert/queuelog.h"
#include "insert/queuestep.h"
#include "platform/messagebox.h"

using insert::Reached;

namespace {

// The drawing's first stored property ("" when it has none), read through
// the window's properties object, made at its first use.
QString propertyText(const QString &path)
{
    const DwgPropsX &o = Quorvel::vars().loadProperties(path);
    return o.PropertyCount() > 0 ? o.PropertyText(0) : QString();
}

insert::BlockInputs blockInputs(Quorvel *q, const QString &path)
{
    const QuorvelState &v = Quorvel::vars();
    insert::BlockInputs in;
    in.path = path;
    in.nameCheck = v.XBcheck != 0;
    in.fds = v.fds == 1;
    in.autoScale = q->Check1->isChecked();
    in.explode = q->Check4->isChecked();
    in.typedScale = q->x->text();
    in.showFactor = [q](const QString &factor) { q->x->setText(factor); };
    in.propertyText = propertyText;
    return in;
}

QString methodText(const Quorvel *q)
{
    if (q->Option1->isChecked())
        return QStringLiteral("Insert as Block");
    if (q->Option2->isChecked())
        return QStringLiteral("Insert as Xref");
    if (q->Option3->isChecked())
        return QStringLiteral("Open/Copy");
    return {};
}

// Connection stage: the running program or a started one, then the re-check.
Reached connectStage(Quorvel *q)
{
    insert::ConnectSpec spec;
    spec.window = q;
    spec.activate = Quorvel::vars().acadver != 0;
    const insert::Connection c = insert::ConnectAcad(spec);
    if (c.outcome != Reached::Connected)
        return c.outcome;
    return insert::recheckAcad(q, q).outcome;
}

} // namespace

void Quorvel::Command11_Click()
{
    InsertDrawing(vars().vvdwg);
}

void Quorvel::InsertDrawing(const QString &drawing, bool cellTexts)
{
    // The run's own copy: `drawing` may be a window variable that a page
    // fill rewrites while the run waits for the CAD program.
    const QString path = drawing;
    QuorvelState &v = vars();
    if (v.ShopCart == 1) {
        v.ViewCart = 0;
        if (!insert::queueDrawing(v.lpusername, path,
                                  cellTexts ? insert::cellQueueTexts() : insert::insertButtonQueueTexts()))
            setEnabled(true);
        return;
    }
    // Nothing selected: refused before the CAD program is contacted.
    if (path.trimmed().isEmpty()) {
        platform::MessageBox(QStringLiteral("Please Select a Drawing File"), platform::vbOKOnly | platform::vbInformation,
                             QStringLiteral("No File Selected"));
        return;
    }
    const Reached reached = connectStage(this);
    if (reached == Reached::Failed)
        return;
    insert::Filedia filedia;
    insert::BlockEnd end = insert::BlockEnd::Declined;
    // Open/Copy and As Xref hand the drawing to their dialogs, which come
    // with those dialogs; until then these modes end here, window shown.
    if (reached == Reached::Connected && !Option2->isChecked() && !Option3->isChecked()) {
        end = insert::insertBlock(blockInputs(this, path), this, filedia);
        if (end == insert::BlockEnd::LaunchFailed)
            return;
    }
    filedia.finish(v.fds == 1, [this] { show(); });
    // Only an insertion that happened is recorded.
    if (end == insert::BlockEnd::Sent)
        insert::logInsertion(v.WriteLog, v.LogFile, v.lpusername, path, methodText(this));
}
