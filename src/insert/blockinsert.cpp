#include "insert/blockinsert.h"

#include "insert/blockcommand.h"
#include "insert/connectacad.h"
#include "insert/insertion.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

#include <optional>

namespace insert {
namespace {

const QString kScaleTitle = QStringLiteral("Invalid Scale");

// Everything the command needs that can be checked without asking the
// CAD program: the path and the scale. They are checked once the active
// drawing is taken and the name clash tested, before FILEDIA is switched
// off: a refusal then leaves FILEDIA alone and the user is not asked for a
// point that would be thrown away.
struct Prepared {
    double scale = 1;          // typed scale, or the drawing's own for AutoScale
};

std::optional<Prepared> refuse(const BlockInputs &in, platform::MakingWay &window, const QString &prompt,
                               const QString &title)
{
    window.giveBack();
    in.hooks.show(prompt, platform::vbOKOnly | platform::vbExclamation, title);
    return std::nullopt;
}

std::optional<Prepared> prepare(const BlockInputs &in, platform::MakingWay &window)
{
    if (in.explode) {
        // Checked without the "*" the command puts in front, which is safe
        // itself: the message names the drawing as the user knows it.
        try {
            cad::macroPath(in.path);
        } catch (const cad::Error &e) {
            return refuse(in, window, e.message(), QStringLiteral("Cannot Insert Drawing"));
        }
    }
    // The CAD program refuses a block without a name, and the answers that
    // follow the path (point, scale) would then be read as commands.
    if (blockName(in.path).isEmpty())
        return refuse(in, window,
                      QStringLiteral("%1 names no drawing file, so it cannot be inserted as a block.").arg(in.path),
                      QStringLiteral("Cannot Insert Drawing"));
    if (!in.autoScale) {
        if (const auto s = typedScale(in.typedScale))
            return Prepared{*s};
        return refuse(in, window, typedScaleProblem(in.typedScale), kScaleTitle);
    }
    if (!in.storedScale.error.isEmpty())
        return refuse(in, window,
                      QStringLiteral("The scale stored in %1 could not be read:\r\n%2").arg(in.path, in.storedScale.error),
                      kScaleTitle);
    const QString &property = in.storedScale.text;
    if (const auto s = drawingScale(property))
        return Prepared{*s};
    return refuse(in, window,
                  QStringLiteral("The scale stored in %1 (\"%2\") is not a positive number.\r\nNothing was inserted.")
                      .arg(in.path, property),
                  kScaleTitle);
}

std::optional<cad::Document> activeDocument(cad::Application &app)
{
    try {
        cad::Document doc = app.ActiveDocument();
        app.setVisible(true);
        return doc;
    } catch (const cad::Error &) {
        return std::nullopt;
    }
}

bool xrefClash(const cad::Document &doc, const QString &name)
{
    try {
        for (const cad::Block &b : doc.Blocks()) {
            if (b.IsXRef && b.Name.toUpper() == name)
                return true;
        }
    } catch (const cad::Error &) {
    }
    return false;
}

// A call that failed: the CAD program has gone, or it refused the call
// (cancelled, for the point pick), which is its own to tell.
BlockEnd failedCall(BlockEnd refused)
{
    return runningCad() ? refused : BlockEnd::Gone;
}

// Point, scale and command: a failure here ends the insertion.
BlockEnd sendCommand(const BlockInputs &in, const cad::Document &doc, const Prepared &p)
{
    cad::Point at;
    if (in.explode) {
        try {
            at = doc.Utility().GetPoint(QStringLiteral("Specify insertion point: "));
        } catch (const cad::Error &) {
            return failedCall(BlockEnd::Cancelled);
        }
    }
    try {
        double scale = p.scale;
        if (in.autoScale) {
            bool ok = false;
            const double dimscale = doc.GetVariable(QStringLiteral("dimscale")).toDouble(&ok);
            const auto factor = ok ? autoScaleFactor(dimscale, p.scale) : std::nullopt;
            if (!factor)
                return BlockEnd::Failed;
            scale = *factor;
            if (in.showFactor)
                in.showFactor(cad::number(scale));
        }
        doc.SendCommand(in.explode ? explodedInsertCommand(in.path, at, scale) : lispInsertCommand(in.path, scale));
        return BlockEnd::Sent;
    } catch (const cad::Error &) {
        return failedCall(BlockEnd::Failed);
    }
}

BlockInputs blockInputs(const InsertRequest &r, const StoredScale &storedScale)
{
    const Options &o = r.options;
    BlockInputs in;
    in.path = r.drawing;
    in.nameCheck = o.nameCheck;
    in.keepFiledia = o.keepFiledia;
    in.autoScale = o.autoScale;
    in.explode = o.explode;
    in.typedScale = o.typedScale;
    in.showFactor = r.caller.showFactor;
    in.storedScale = storedScale;
    in.hooks = r.caller.hooks;
    return in;
}

Outcome outcomeOf(BlockEnd end)
{
    switch (end) {
    case BlockEnd::Sent:
        return Outcome::Inserted;
    case BlockEnd::Failed:
        return Outcome::Failed;
    case BlockEnd::Cancelled:
        return Outcome::Cancelled;
    case BlockEnd::Gone:
        return Outcome::Interrupted;
    case BlockEnd::NoDrawing:
    case BlockEnd::Busy:
    case BlockEnd::Clash:
    case BlockEnd::Refused:
        break;
    }
    return Outcome::Refused;
}

} // namespace

// A command still waiting in the CAD program, for a point say, would read
// the insert text as its answers: the insert would be lost yet logged. A
// program that cannot tell is taken as free, as before the question existed.
bool commandRunning(const cad::Document &doc)
{
    try {
        return cad::commandActive(doc);
    } catch (const cad::Error &) {
        return false;
    }
}

void tellBusy(const MessageHooks &hooks)
{
    hooks.show(QStringLiteral("AutoCAD is busy with another command.\r\nFinish or cancel it in AutoCAD, then try again."),
               platform::vbOKOnly | platform::vbExclamation, QStringLiteral("AutoCAD Busy"));
}

BlockEnd insertBlock(const BlockInputs &in, cad::Application &app, platform::MakingWay &window, Filedia &filedia)
{
    window.makeWay();
    const std::optional<cad::Document> doc = activeDocument(app);
    if (!doc) {
        // The program is there: asking to start it would start a second one.
        window.giveBack();
        in.hooks.show(QStringLiteral("AutoCAD has no drawing open to insert into.\r\nOpen or start a drawing, then try again."),
                      platform::vbOKOnly | platform::vbExclamation, QStringLiteral("No Drawing Open"));
        return BlockEnd::NoDrawing;
    }
    bringCadForward(app);
    if (commandRunning(*doc)) {
        window.giveBack();
        tellBusy(in.hooks);
        return BlockEnd::Busy;
    }
    if (in.nameCheck && xrefClash(*doc, blockName(in.path))) {
        window.giveBack();
        in.hooks.show(blockName(in.path) + QStringLiteral(" Already Exists as an Xref in this Drawing!"),
                      platform::vbOKOnly | platform::vbInformation, QStringLiteral("Can't Insert Block if Xref Exists!"));
        return BlockEnd::Clash;
    }
    const std::optional<Prepared> p = prepare(in, window);
    if (!p)
        return BlockEnd::Refused;
    filedia.switchOff(*doc, in.keepFiledia);
    const BlockEnd end = sendCommand(in, *doc, *p);
    if (end == BlockEnd::Sent)
        filedia.restore();
    return end;
}

// The block mode's step: insertBlock on the run's session, the final
// stage, and the log's record when the command was sent.
Outcome blockStep(Run &run)
{
    const InsertRequest &r = run.request;
    Filedia filedia;
    const BlockEnd end = insertBlock(blockInputs(r, run.storedScale), *run.app, run.window, filedia);
    // The CAD program asks for the insertion point (or the rotation) now,
    // and keeps the keyboard while it asks: a key meant for it must not
    // press a button of the window coming back.
    if (end == BlockEnd::Sent)
        run.window.leaveKeyboard();
    filedia.finish(r.options.keepFiledia, r.cadSteps.filediaBeforeWindow, [&run] { run.window.giveBack(); });
    // Only an insertion that happened is recorded.
    if (end == BlockEnd::Sent)
        run.log();
    return outcomeOf(end);
}

} // namespace insert
