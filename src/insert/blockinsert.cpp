#include "insert/blockinsert.h"

#include "insert/blockcommand.h"
#include "insert/cadbusy.h"
#include "insert/connectacad.h"
#include "insert/insertion.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

#include <QObject>

#include <algorithm>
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

bool xrefClash(const QList<cad::Block> &blocks, const QString &name)
{
    return std::ranges::any_of(blocks, [&name](const cad::Block &b) { return b.IsXRef && b.Name.toUpper() == name; });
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

// The block insertion under way, one call to the CAD program after the
// other, each once the one before is answered. A child of the insert's
// context: it goes with the insert, answers that come later with it.
class BlockInsertion : public QObject {
public:
    explicit BlockInsertion(Run &run)
        : QObject(run.context), m_run(run), m_in(blockInputs(run.request, run.storedScale)), m_app(*run.app)
    {
    }

    void start();

private:
    void takeDocument(const cad::Document &doc);
    void noDrawing();
    void checkFree();
    void checkClash();
    void prepareCommand();
    void pick();
    void scale(const cad::Point &at);
    void send(const cad::Point &at, double scale);
    void checkTaken();
    void failedCall(BlockEnd refused);
    void done(BlockEnd end);
    void refuse(BlockEnd end, const QString &prompt, int icon, const QString &title);

    Run &m_run;
    const BlockInputs m_in;
    cad::Application m_app;
    std::optional<cad::Document> m_doc;
    Prepared m_prepared;
    Filedia m_filedia;
};

void BlockInsertion::start()
{
    m_run.window.makeWay();
    cad::onAnswer(
        m_app.ActiveDocumentAsync(), this, [this](const cad::Document &doc) { takeDocument(doc); },
        [this](const cad::Error &) { noDrawing(); });
}

void BlockInsertion::takeDocument(const cad::Document &doc)
{
    m_doc = doc;
    cad::onAnswer(
        m_app.setVisibleAsync(true), this,
        [this](const QJsonValue &) { bringCadForward(m_app, this, [this] { checkFree(); }); },
        [this](const cad::Error &) { noDrawing(); });
}

// The program is there: asking to start it would start a second one.
void BlockInsertion::noDrawing()
{
    refuse(BlockEnd::NoDrawing,
           QStringLiteral("AutoCAD has no drawing open to insert into.\r\nOpen or start a drawing, then try again."),
           platform::vbExclamation, QStringLiteral("No Drawing Open"));
}

// A command still waiting in the CAD program, for a point say, would read
// the insert text as its answers (commandRunning).
void BlockInsertion::checkFree()
{
    cad::onAnswer(
        m_doc->GetVariableAsync(QStringLiteral("CMDACTIVE")), this,
        [this](const QVariant &active) {
            if (active.toInt() == 0)
                return checkClash();
            m_run.window.giveBack();
            tellBusy(m_in.hooks);
            done(BlockEnd::Busy);
        },
        [this](const cad::Error &) { checkClash(); });
}

void BlockInsertion::checkClash()
{
    if (!m_in.nameCheck)
        return prepareCommand();
    const QString name = blockName(m_in.path);
    cad::onAnswer(
        m_doc->BlocksAsync(), this,
        [this, name](const QList<cad::Block> &blocks) {
            if (!xrefClash(blocks, name))
                return prepareCommand();
            refuse(BlockEnd::Clash, name + QStringLiteral(" Already Exists as an Xref in this Drawing!"),
                   platform::vbInformation, QStringLiteral("Can't Insert Block if Xref Exists!"));
        },
        [this](const cad::Error &) { prepareCommand(); });
}

void BlockInsertion::prepareCommand()
{
    const std::optional<Prepared> p = prepare(m_in, m_run.window);
    if (!p)
        return done(BlockEnd::Refused);
    m_prepared = *p;
    m_filedia.switchOff(*m_doc, m_in.keepFiledia, this, [this] { pick(); });
}

// Point, scale and command: a failure here ends the insertion.
void BlockInsertion::pick()
{
    if (!m_in.explode)
        return scale({});
    cad::onAnswer(
        m_doc->Utility().GetPointAsync(QStringLiteral("Specify insertion point: ")), this,
        [this](const cad::Point &at) { scale(at); }, [this](const cad::Error &) { failedCall(BlockEnd::Cancelled); });
}

void BlockInsertion::scale(const cad::Point &at)
{
    if (!m_in.autoScale)
        return send(at, m_prepared.scale);
    cad::onAnswer(
        m_doc->GetVariableAsync(QStringLiteral("dimscale")), this,
        [this, at](const QVariant &dimscale) {
            bool ok = false;
            const double d = dimscale.toDouble(&ok);
            const auto factor = ok ? autoScaleFactor(d, m_prepared.scale) : std::nullopt;
            if (!factor)
                return done(BlockEnd::Failed);
            if (m_in.showFactor)
                m_in.showFactor(cad::number(*factor));
            send(at, *factor);
        },
        [this](const cad::Error &) { failedCall(BlockEnd::Failed); });
}

void BlockInsertion::send(const cad::Point &at, double scale)
{
    const QString command = m_in.explode ? explodedInsertCommand(m_in.path, at, scale) : lispInsertCommand(m_in.path, scale);
    cad::onAnswer(
        m_doc->SendCommandAsync(command), this, [this](const QJsonValue &) { checkTaken(); },
        [this](const cad::Error &) { failedCall(BlockEnd::Failed); });
}

// A block the CAD program refused (its name is an external reference's) is
// told with its reason and not recorded. An exploded insert makes no block
// to look for; a program that cannot tell counts as having taken it.
void BlockInsertion::checkTaken()
{
    const auto sent = [this] { m_filedia.restore(this, [this] { done(BlockEnd::Sent); }); };
    if (m_in.explode)
        return sent();
    cad::onAnswer(
        cad::commandRefusalAsync(*m_doc, blockName(m_in.path), false), this,
        [this, sent](const std::optional<QString> &refusal) {
            if (!refusal)
                return sent();
            m_filedia.restore(this, [this, reason = *refusal] {
                refuse(BlockEnd::Refused, refusalText(QStringLiteral("insert"), m_in.path, reason), platform::vbExclamation,
                       QStringLiteral("Cannot Insert Drawing"));
            });
        },
        [sent](const cad::Error &) { sent(); });
}

// A call that failed: the CAD program has gone, or it refused the call
// (cancelled, for the point pick), which is its own to tell.
void BlockInsertion::failedCall(BlockEnd refused)
{
    runningCad(this, [this, refused](std::optional<cad::Application> app) { done(app ? refused : BlockEnd::Gone); });
}

// The caller's window is given back before the message.
void BlockInsertion::refuse(BlockEnd end, const QString &prompt, int icon, const QString &title)
{
    m_run.window.giveBack();
    m_in.hooks.show(prompt, platform::vbOKOnly | icon, title);
    done(end);
}

// The final stage, and the log's record when the command was sent.
void BlockInsertion::done(BlockEnd end)
{
    // The CAD program asks for the insertion point (or the rotation) now,
    // and keeps the keyboard while it asks: a key meant for it must not
    // press a button of the window coming back, nor of the window under a
    // message shown meanwhile (the log's), which gives the keyboard back to
    // the CAD program as it closes.
    if (end == BlockEnd::Sent)
        m_run.window.leaveKeyboard([app = m_app] { giveCadTheKeyboard(app); });
    const InsertRequest &r = m_run.request;
    m_filedia.finish(
        r.options.keepFiledia, r.cadSteps.filediaBeforeWindow, [this] { m_run.window.giveBack(); }, this,
        [this, end] {
            // Only an insertion that happened is recorded; the insert ends
            // once its record is written (or the user told why not).
            Run &run = m_run;
            if (end == BlockEnd::Sent)
                run.log([&run, outcome = outcomeOf(end)] { run.end(outcome); });
            else
                run.end(outcomeOf(end));
        });
}

} // namespace

// The block mode's step: the block insertion on the run's session, its
// final stage, and the log's record when the command was sent.
void blockStep(Run &run)
{
    (new BlockInsertion(run))->start();
}

} // namespace insert
