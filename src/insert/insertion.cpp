#include "insert/insertion.h"

#include "dwg/previewcache.h"
#include "insert/blockinsert.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

namespace insert {
namespace {

BlockInputs blockInputs(const InsertRequest &r)
{
    const Options &o = r.options;
    BlockInputs in;
    in.path = r.drawing;
    in.nameCheck = o.nameCheck;
    in.fds = o.keepFiledia;
    in.autoScale = o.autoScale;
    in.explode = o.explode;
    in.typedScale = o.typedScale;
    in.showFactor = r.caller.showFactor;
    in.storedScale = r.storedScale;
    in.hooks = r.caller.hooks;
    return in;
}

void log(const InsertRequest &r, const QString &method)
{
    const Options &o = r.options;
    logInsertion(o.writeLog ? 1 : 0, o.logFile, o.user, r.drawing, method, o.activityLog);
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

Outcome queue(const InsertRequest &r)
{
    return queueDrawing(r.options.user, r.drawing, r.texts.queue) ? Outcome::Queued : Outcome::Refused;
}

Outcome block(const InsertRequest &r, cad::Application &app, platform::MakingWay &window)
{
    Filedia filedia;
    const BlockEnd end = insertBlock(blockInputs(r), app, window, filedia);
    filedia.finish(r.options.keepFiledia, r.cadSteps.filediaBeforeWindow, [&window] { window.giveBack(); });
    switch (end) {
    case BlockEnd::Sent:
        // Only an insertion that happened is recorded.
        log(r, r.texts.blockMethod);
        return Outcome::Inserted;
    case BlockEnd::Failed:
        return Outcome::Failed;
    default:
        return Outcome::Refused;
    }
}

Outcome handOver(const InsertRequest &r, const cad::Application &app, platform::MakingWay &window)
{
    if (!r.handOver)
        return Outcome::Refused;
    const Mode mode = r.options.mode;
    if (!r.handOver(Handover{mode, r.drawing, r.storedScale, app, r.caller.window}))
        return Outcome::Refused;
    // The dialog opened over the window gives it back as it closes.
    window.handedOn();
    // The dialogs' modes are recorded when their dialog opens.
    log(r, mode == Mode::Xref ? r.texts.xrefMethod : r.texts.openMethod);
    return Outcome::HandedOver;
}

} // namespace

Outcome insert(const InsertRequest &r)
{
    // The caller's window makes way while the CAD program starts or inserts,
    // and is back on screen however the insertion ends, unless a dialog
    // opened over it takes it on.
    platform::MakingWay window(r.caller.window);
    if (r.options.mode == Mode::Queue) {
        // The queue step says itself when nothing is selected.
        if (r.drawing.size() > 1 && !drawingLoads(r))
            return Outcome::Refused;
        return queue(r);
    }
    // Nothing selected: refused before the CAD program is contacted.
    if (r.drawing.trimmed().isEmpty()) {
        r.caller.hooks.show(QStringLiteral("Please Select a Drawing File"), platform::vbOKOnly | platform::vbInformation,
                            QStringLiteral("No File Selected"));
        return Outcome::Refused;
    }
    if (!drawingLoads(r))
        return Outcome::Refused;
    ConnectSpec spec;
    spec.window = &window;
    spec.activate = r.options.activateCad;
    spec.activations = r.cadSteps.activations;
    Connection c = ConnectAcad(spec);
    if (c.outcome == Reached::Failed)
        return Outcome::Failed;   // told, window given back
    if (c.outcome == Reached::Declined)
        return Outcome::Declined;
    if (r.options.mode == Mode::Block)
        return block(r, *c.app, window);
    return handOver(r, *c.app, window);
}

} // namespace insert
