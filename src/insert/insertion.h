#pragma once
// The insertion engine: one routine that brings one drawing into the CAD
// program, for every window that inserts (the main window's Insert button,
// the twenty cells, the search window). The caller fills an InsertRequest:
// the drawing, the options, the window that asks, the wording of the
// messages and of the log's methods.
//
// Every insert first checks its drawing, here and nowhere else: one that
// cannot be loaded is refused, naming it and the reason, before the CAD
// program is contacted or anything is queued or logged.
//
// One insert opens one CAD session (the running program, or one start) and
// hands that session down. The insert runs in its mode as the table of
// modes says (modes.h): the mode's own step (the queue, the block
// insertion), or a hand-over, with the session, to a handler the caller
// supplies (the dialogs of the xref and open modes), so the engine opens
// no dialog itself. The drawing's stored scale is read only for a mode and
// options that use it.
//
// An insert goes on through the event loop: it waits for each answer of the
// CAD program without holding the window, which goes on answering the user.
// It acts on the request as it was when the gesture began, whenever the CAD
// program answers. One insert is under way at a time, across every window:
// a gesture that would start a second one meanwhile is told the CAD program
// is busy, and the first goes on undisturbed.
#include "cad/cad.h"
#include "insert/connectacad.h"
#include "insert/modes.h"
#include "insert/queuelog.h"
#include "insert/queuetexts.h"
#include "insert/recordwrites.h"
#include "insert/storedscale.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;
namespace platform {
class MakingWay;
}

namespace insert {

// What the user chooses on a window's insert panel (insertpanel.h).
struct PanelOptions {
    Mode mode = Mode::Xref;
    bool autoScale = false;       // scale by DIMSCALE over the drawing's stored scale
    bool explode = false;         // insert exploded, at a point picked first
    QString typedScale = QStringLiteral("1");   // the scale box's text, used without AutoScale
};

// Whether an insert is under way, shared by every copy of the options, so
// that the windows that insert take turns.
class InsertGate {
public:
    // Held by an insert until it ends.
    using Turn = std::shared_ptr<void>;
    // A turn when no insert is under way; none while one is.
    Turn take() const;
    bool underWay() const { return !m_current->expired(); }

private:
    std::shared_ptr<std::weak_ptr<void>> m_current = std::make_shared<std::weak_ptr<void>>();
};

// The insertion options: the panel's choice and what start-up and the
// options dialog set. One object, owned by the main window's kept state:
// the main window's panel and the options dialog change it, and every
// insert reads it by reference (the search window puts its own panel's
// choice over a copy).
struct Options : PanelOptions {
    bool nameCheck = false;       // refuse a block whose name an external reference has
    bool keepFiledia = true;      // leave FILEDIA at 1 around and after a block insertion
    bool activateCad = false;     // bring the CAD program's window forward on connecting
    bool writeLog = false;        // append a record to the activity log
    QString logFile;              // the activity log
    QString user;                 // owner of the drawing queue, named in log records
    ActivityLog activityLog;      // the log's folder, lock and notices, shared by the copies
    // The inserts' lines in the queue and the log, written in turn whatever
    // window asked, shared by the copies; made with the program's jobs by
    // whoever owns the options (the main window, for its kept state).
    std::shared_ptr<RecordWrites> records;
    InsertGate inserts;           // the insert under way, shared by the copies
};

// The window that asks for the insertion.
struct Caller {
    QWidget *window = nullptr;    // makes way while the CAD program works, back however the insert ends
    MessageHooks hooks;           // around each message box (a pinned window unpins)
    // Receives the AutoScale factor that was used, as text (the scale box).
    std::function<void(const QString &factor)> showFactor;
};

// What the caller's messages and log records say.
struct Texts {
    QueueTexts queue = insertButtonQueueTexts();
    QString methodPrefix;         // put before the mode's own method in the log ("Search and ")
};

// An insertion in a mode that hands over (xref, open), handed to the
// caller's dialog.
struct Handover {
    Mode mode = Mode::Xref;
    QString drawing;              // the request's drawing
    StoredScale storedScale;      // the drawing's stored scale, where the mode uses it
    cad::Application app;         // the session this insert opened
    QWidget *caller = nullptr;    // the window that asked
    // The insert's answers go with it: a handler that asks the CAD program
    // first takes its answers on this context.
    QObject *context = nullptr;
    // Writes the insert's record in the activity log. The dialog calls it
    // once the CAD program has taken its command, never for a command the
    // CAD program refused or one never sent; it works after the insert has
    // ended. A message it shows gives the keyboard back to the CAD program.
    std::function<void()> record;
};
// Opens the dialog for the hand-over and calls `opened` with whether it
// did, once it knows (the xref's name check asks the CAD program first),
// unless the insert has gone by then. The dialog opens over the caller's
// window and gives it back as it closes; a refused hand-over leaves the
// window to the insertion, which gives it back.
using HandoverHandler = std::function<void(const Handover &, std::function<void(bool opened)> opened)>;

// The calls to the CAD program in which the inserting windows' routines
// differ: the search window's double-click brings the CAD window forward
// twice on connecting, and only the main window and the cells set FILEDIA
// back before the final window step as well as after it.
struct CadSteps {
    int activations = 1;
    bool filediaBeforeWindow = true;
};

struct InsertRequest {
    explicit InsertRequest(const Options &opts) : options(opts) {}

    QString drawing;              // path of the drawing, as the file system names it
    const Options &options;       // shared, copied when the insert begins
    Caller caller;
    Texts texts;
    CadSteps cadSteps;
    // The modes that hand over; without one they end after connecting,
    // with the caller's window shown.
    HandoverHandler handOver;
};

enum class Outcome {   // [[nodiscard]], as modes.h first declares it
    Queued,       // handed to the records of the inserts for the drawing queue (told once written)
    Inserted,     // the insert command went to the CAD program
    HandedOver,   // the handler opened its dialog
    Refused,      // nothing selected, a drawing that cannot be loaded, a bad scale or path, a name clash (told)
    Declined,     // the user chose not to start the CAD program
    Failed,       // the CAD program could not be started (told), or refused a call (its own to tell)
    Cancelled,    // the user cancelled the point pick in the CAD program
    Interrupted,  // the CAD program went away during the insert: not told yet (tellInterrupted)
};

// Begins one insert in the mode of its options, with a copy of `request`,
// unless one is under way (the user is told the CAD program is busy). It
// ends once the CAD program has answered; every end has then been told to
// the user as it happened (the CAD program going away midway included), or
// needs no word. An insert whose window goes first ends with it.
void insert(const InsertRequest &request);

// The Interrupted end in words: the CAD program went away before the
// drawing was inserted.
void tellInterrupted(const QString &drawing, const MessageHooks &hooks = {});

// One insert as its mode's step is given it: the request, the row of its
// mode, the caller's window (making way while the CAD program works), the
// drawing's stored scale where the mode uses it, and the session once the
// CAD program is reached. The step's answers from the CAD program are
// bound to `context`, which goes when the insert ends or its window goes.
// Its lines in the queue and the log go to the options' records, which
// write them whenever their file's lock comes, whether or not the insert
// or its window is still there.
struct Run {
    const InsertRequest &request;
    const ModeRow &row;
    platform::MakingWay &window;
    StoredScale storedScale;
    std::optional<cad::Application> app;
    QObject *context = nullptr;
    // Says how the insert ended; the step calls it once, last.
    std::function<void(Outcome)> end;

    // The activity log's record of this insert, under the mode's method;
    // `then` runs once it is written, or kept to be written when another
    // writer lets the log go, or the user told why not.
    void log(std::function<void()> then) const;
    // The same record, written when the call comes, by itself: the insert
    // may have ended by then (a dialog's command carried out later).
    std::function<void()> logLater() const;
};

// The check every insert makes of its drawing before anything else: one
// the cells could not show is refused, naming it and the reason.
bool drawingLoads(const InsertRequest &request);

} // namespace insert
