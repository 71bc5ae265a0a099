#include "insert/insertion.h"

#include "dwg/previewcache.h"
#include "insert/cadbusy.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

#include <QObject>
#include <QWidget>

namespace insert {
namespace {

// The drawing's stored scale is read only where the insert uses it: to
// work out the AutoScale factor, or to preset the xref dialog's scale.
bool usesStoredScale(const ModeRow &row, const Options &options)
{
    return row.storedScale == StoredScaleUse::Always
        || (row.storedScale == StoredScaleUse::WithAutoScale && options.autoScale);
}

void handOver(Run &run)
{
    const InsertRequest &r = run.request;
    if (!r.handOver)
        return run.end(Outcome::Refused);
    // A mode that hands over is recorded by its dialog, once the CAD
    // program has taken the dialog's command.
    r.handOver(Handover{run.row.mode, r.drawing, run.storedScale, *run.app, r.caller.window, run.context, run.logLater()},
               [&run](bool opened) {
                   if (!opened)
                       return run.end(Outcome::Refused);
                   // The dialog opened over the window gives it back as it closes.
                   run.window.handedOn();
                   run.end(Outcome::HandedOver);
               });
}

// One insert under way: its own copy of the request, its turn, and the
// caller's window making way. A child of that window, so that it goes with
// it, answers that come later with it.
class Insertion : public QObject {
public:
    Insertion(const InsertRequest &request, InsertGate::Turn turn)
        : QObject(request.caller.window), m_options(request.options), m_request(copy(request, m_options)),
          m_turn(std::move(turn)), m_window(std::in_place, request.caller.window),
          m_run{m_request, modeRow(m_options.mode), *m_window, {}, {}, this, [this](Outcome o) { end(o); }}
    {
    }

    void start();

private:
    static InsertRequest copy(const InsertRequest &from, const Options &options);
    void reached(Connection c);
    void end(Outcome outcome);

    const Options m_options;
    const InsertRequest m_request;
    InsertGate::Turn m_turn;
    std::optional<platform::MakingWay> m_window;
    Run m_run;
};

InsertRequest Insertion::copy(const InsertRequest &from, const Options &options)
{
    InsertRequest r(options);
    r.drawing = from.drawing;
    r.caller = from.caller;
    r.texts = from.texts;
    r.cadSteps = from.cadSteps;
    r.handOver = from.handOver;
    return r;
}

void Insertion::start()
{
    const InsertRequest &r = m_request;
    // A mode that does without the CAD program (the queue) checks its
    // drawing in its own step, which says itself when nothing is selected.
    if (!m_run.row.reachesCad)
        return m_run.row.step(m_run);
    // Nothing selected: refused before the CAD program is contacted.
    if (r.drawing.trimmed().isEmpty()) {
        r.caller.hooks.show(QStringLiteral("Please Select a Drawing File"), platform::vbOKOnly | platform::vbInformation,
                            QStringLiteral("No File Selected"));
        return end(Outcome::Refused);
    }
    if (!drawingLoads(r))
        return end(Outcome::Refused);
    if (usesStoredScale(m_run.row, m_options))
        m_run.storedScale = readStoredScale(r.drawing);
    ConnectSpec spec;
    spec.window = &*m_window;
    spec.activate = m_options.activateCad;
    spec.activations = r.cadSteps.activations;
    ConnectAcad(spec, this, [this](Connection c) { reached(std::move(c)); });
}

void Insertion::reached(Connection c)
{
    if (c.outcome == Reached::Failed)
        return end(Outcome::Failed);   // told, window given back
    if (c.outcome == Reached::Declined)
        return end(Outcome::Declined);
    m_run.app = std::move(c.app);
    if (m_run.row.handsOver())
        return handOver(m_run);
    m_run.row.step(m_run);
}

// The caller's window is back on screen however the insertion ended,
// unless a dialog opened over it took it on, before the user hears that
// the CAD program went away.
void Insertion::end(Outcome outcome)
{
    m_window.reset();
    if (outcome == Outcome::Interrupted)
        tellInterrupted(m_request.drawing, m_request.caller.hooks);
    m_turn.reset();
    deleteLater();
}

} // namespace

InsertGate::Turn InsertGate::take() const
{
    if (underWay())
        return {};
    Turn turn = std::make_shared<bool>(true);
    *m_current = turn;
    return turn;
}

void Run::log(std::function<void()> then) const
{
    const Options &o = request.options;
    logInsertionLater(*o.records, o.writeLog ? 1 : 0, o.logFile, o.user, request.drawing,
                      request.texts.methodPrefix + QString::fromUtf8(row.method), o.activityLog, context, std::move(then));
}

std::function<void()> Run::logLater() const
{
    const Options &o = request.options;
    return [records = o.records, writeLog = o.writeLog ? 1 : 0, logFile = o.logFile, user = o.user,
            log = o.activityLog, drawing = request.drawing,
            method = request.texts.methodPrefix + QString::fromUtf8(row.method),
            window = QPointer<QWidget>(request.caller.window), cad = *app] {
        // The CAD program may be asking the user (the insertion point):
        // a message about the record gives it the keyboard back.
        auto questions = std::make_shared<platform::BoxOwner>(window);
        questions->leaveKeyboardTo([cad] { giveCadTheKeyboard(cad); });
        logInsertionLater(*records, writeLog, logFile, user, drawing, method, log, records.get(),
                          [questions]() mutable { questions.reset(); });
    };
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

// A gesture while another insert waits for the CAD program is told the
// program is busy; the insert under way goes on.
void insert(const InsertRequest &request)
{
    InsertGate::Turn turn = request.options.inserts.take();
    if (!turn)
        return tellBusy(request.caller.hooks);
    (new Insertion(request, std::move(turn)))->start();
}

} // namespace insert
