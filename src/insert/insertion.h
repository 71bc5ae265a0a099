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
#include "cad/cad.h"
#include "insert/connectacad.h"
#include "insert/modes.h"
#include "insert/queuelog.h"
#include "insert/queuetexts.h"
#include "insert/storedscale.h"

#include <QString>

#include <functional>
#include <optional>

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
};
// Opens the dialog for the hand-over and says whether it did; the insert
// is logged only when it did. The dialog opens over the caller's window
// and gives it back as it closes; a refused hand-over leaves the window to
// the insertion, which gives it back.
using HandoverHandler = std::function<bool(const Handover &)>;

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
    const Options &options;       // shared, read when the insert runs
    Caller caller;
    Texts texts;
    CadSteps cadSteps;
    // The modes that hand over; without one they end after connecting,
    // with the caller's window shown.
    HandoverHandler handOver;
};

enum class Outcome {   // [[nodiscard]], as modes.h first declares it
    Queued,       // added to the drawing queue (told)
    Inserted,     // the insert command went to the CAD program
    HandedOver,   // the handler opened its dialog
    Refused,      // nothing selected, a drawing that cannot be loaded, a bad scale or path, a name clash (told)
    Declined,     // the user chose not to start the CAD program
    Failed,       // the CAD program could not be started (told), or refused a call (its own to tell)
    Cancelled,    // the user cancelled the point pick in the CAD program
    Interrupted,  // the CAD program went away during the insert: not told yet (tellInterrupted)
};

// Runs one insert in the mode of its options. Every end but Interrupted
// has been told to the user as it happened, or needs no word.
Outcome insert(const InsertRequest &request);

// The Interrupted end in words: the CAD program went away before the
// drawing was inserted.
void tellInterrupted(const QString &drawing, const MessageHooks &hooks = {});

// One insert as its mode's step is given it: the request, the row of its
// mode, the caller's window (making way while the CAD program works), the
// drawing's stored scale where the mode uses it, and the session once the
// CAD program is reached.
struct Run {
    const InsertRequest &request;
    const ModeRow &row;
    platform::MakingWay &window;
    StoredScale storedScale;
    std::optional<cad::Application> app;

    // The activity log's record of this insert, under the mode's method.
    void log() const;
};

// The check every insert makes of its drawing before anything else: one
// the cells could not show is refused, naming it and the reason.
bool drawingLoads(const InsertRequest &request);

} // namespace insert
