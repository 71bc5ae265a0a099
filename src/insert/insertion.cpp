#include "insert/insertion.h"

#include "dwg/previewcache.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

namespace insert {
namespace {

// The drawing's stored scale is read only where the insert uses it: to
// work out the AutoScale factor, or to preset the xref dialog's scale.
bool usesStoredScale(const ModeRow &row, const Options &options)
{
    return row.storedScale == StoredScaleUse::Always
        || (row.storedScale == StoredScaleUse::WithAutoScale && options.autoScale);
}

Outcome handOver(Run &run)
{
    const InsertRequest &r = run.request;
    if (!r.handOver)
        return Outcome::Refused;
    if (!r.handOver(Handover{run.row.mode, r.drawing, run.storedScale, *run.app, r.caller.window}))
        return Outcome::Refused;
    // The dialog opened over the window gives it back as it closes.
    run.window.handedOn();
    // A mode that hands over is recorded when its dialog opens.
    run.log();
    return Outcome::HandedOver;
}

} // namespace

void Run::log() const
{
    const Options &o = request.options;
    logInsertion(o.writeLog ? 1 : 0, o.logFile, o.user, request.drawing,
                 request.texts.methodPrefix + QString::fromUtf8(row.method), o.activityLog);
}

// The one test every way of inserting passes: the drawing must be one the
// cells can show, that is a file the preview reader takes as a drawing (a
// drawing without a stored image passes). A drawing deleted since its
// library was loaded, an empty file or another kind of file is refused
// here, naming it and the reason, before the CAD program hears of it.
bool drawingLoads(const InsertRequest &r)
{
    const QString error = dwg::loadPreview(r.drawing).error;
    if (error.isEmpty())
        return true;
    r.caller.hooks.show(QStringLiteral("The drawing could not be loaded:\r\n") + error,
                        platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Drawing Not Loaded"));
    return false;
}

void tellInterrupted(const QString &drawing, const MessageHooks &hooks)
{
    hooks.show(QStringLiteral("AutoCAD closed before %1 could be inserted.\r\nStart AutoCAD, then try again.").arg(drawing),
               platform::vbOKOnly | platform::vbExclamation, QStringLiteral("AutoCAD Not Loaded"));
}

Outcome insert(const InsertRequest &r)
{
    // The caller's window makes way while the CAD program starts or inserts,
    // and is back on screen however the insertion ends, unless a dialog
    // opened over it takes it on.
    platform::MakingWay window(r.caller.window);
    Run run{r, modeRow(r.options.mode), window, {}, {}};
    // A mode that does without the CAD program (the queue) checks its
    // drawing in its own step, which says itself when nothing is selected.
    if (!run.row.reachesCad)
        return run.row.step(run);
    // Nothing selected: refused before the CAD program is contacted.
    if (r.drawing.trimmed().isEmpty()) {
        r.caller.hooks.show(QStringLiteral("Please Select a Drawing File"), platform::vbOKOnly | platform::vbInformation,
                            QStringLiteral("No File Selected"));
        return Outcome::Refused;
    }
    if (!drawingLoads(r))
        return Outcome::Refused;
    if (usesStoredScale(run.row, r.options))
        run.storedScale = readStoredScale(r.drawing);
    ConnectSpec spec;
    spec.window = &window;
    spec.activate = r.options.activateCad;
    spec.activations = r.cadSteps.activations;
    Connection c = ConnectAcad(spec);
    if (c.outcome == Reached::Failed)
        return Outcome::Failed;   // told, window given back
    if (c.outcome == Reached::Declined)
        return Outcome::Declined;
    run.app = std::move(c.app);
    return run.row.handsOver() ? handOver(run) : run.row.step(run);
}

} // namespace insert
