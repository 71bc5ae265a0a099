#pragma once
// The insertion engine: one routine that brings one drawing into the CAD
// program, for every window that inserts (the main window's Insert button,
// the twenty cells, the search window). The caller fills an InsertRequest:
// the drawing, its stored scale (read beforehand), the options, the window
// that asks, the wording of the messages and the log's method texts.
//
// Every insert first checks its drawing, here and nowhere else: one that
// cannot be loaded is refused, naming it and the reason, before the CAD
// program is contacted or anything is queued or logged.
//
// One insert opens one CAD session (the running program, or one start) and
// hands that session down. Block insertion is done here; the xref and open
// modes are handed, with the session, to a handler the caller supplies
// (the dialogs), so the engine opens no dialog itself.
#include "cad/cad.h"
#include "insert/connectacad.h"
#include "insert/queuelog.h"
#include "insert/queuestep.h"
#include "insert/storedscale.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace insert {

// The insert modes, numbered as the stored "insertmode" numbers them.
enum class Mode { Block = 0, Xref = 1, Open = 2, Queue = 3 };

// The insertion options. One object, owned by the main window's kept state:
// start-up fills it from the settings files, the main window's toggles and
// the options dialog change it, and every insert reads it by reference.
struct Options {
    Mode mode = Mode::Xref;
    bool autoScale = false;       // scale by DIMSCALE over the drawing's stored scale
    bool explode = false;         // insert exploded, at a point picked first
    QString typedScale = QStringLiteral("1");   // the scale box's text, used without AutoScale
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
    QString blockMethod = QStringLiteral("Insert as Block");
    QString xrefMethod = QStringLiteral("Insert as Xref");
    QString openMethod = QStringLiteral("Open/Copy");
};

// An xref or open insertion, handed to the caller's dialog.
struct Handover {
    Mode mode = Mode::Xref;       // Xref or Open
    QString drawing;              // the request's drawing
    StoredScale storedScale;      // the request's stored scale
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
    StoredScale storedScale;      // read before the request (readStoredScale)
    const Options &options;       // shared, read when the insert runs
    Caller caller;
    Texts texts;
    CadSteps cadSteps;
    // Xref and open modes; without one those modes end after connecting,
    // with the caller's window shown.
    HandoverHandler handOver;
};

enum class Outcome {
    Queued,       // added to the drawing queue
    Inserted,     // the insert command went to the CAD program
    HandedOver,   // the handler opened its dialog
    Refused,      // nothing selected, a drawing that cannot be loaded, a bad scale or path, a name clash (told)
    Declined,     // the user chose not to start the CAD program
    Failed,       // the CAD program could not be reached or failed a call
};

Outcome insert(const InsertRequest &request);

} // namespace insert
