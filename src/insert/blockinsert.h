#pragma once
// The block insertion: sends the CAD program the insert command for one
// drawing, typed-scale or AutoScale, as one block or exploded at a picked
// point, with FILEDIA switched off around the command. The block mode's
// step runs it on the session the insert opened, then the final stage
// (Filedia::finish), each call once the CAD program has answered the one
// before. The caller's window makes way first, and is given back before
// any message.
#include "cad/cad.h"
#include "insert/connectacad.h"
#include "insert/filedia.h"
#include "insert/storedscale.h"

#include <QString>

#include <functional>

namespace platform {
class MakingWay;
}

namespace insert {

struct BlockInputs {
    QString path;               // the drawing, as the file system names it
    bool nameCheck = false;     // `XBcheck` not 0: refuse a name an external reference has
    bool keepFiledia = false;   // FILEDIA set to 1 before it is saved (and after the run)
    bool autoScale = false;     // AutoScale box
    bool explode = false;       // Explode box
    QString typedScale;         // the XYZ scale box's text
    // Receives the AutoScale factor as text (the caller's scale box).
    std::function<void(const QString &)> showFactor;
    // The drawing's stored scale, read before; only used for AutoScale.
    StoredScale storedScale;
    // Run around each message box (a pinned window releases its pin).
    MessageHooks hooks;
};

enum class BlockEnd {
    Sent,          // the insert command went to the CAD program
    NoDrawing,     // the CAD program has no drawing open (already told)
    Busy,          // a command still runs in the CAD program (already told)
    Clash,         // an external reference has the drawing's name (already told)
    Refused,       // a path or scale that cannot be sent, or a command the CAD program refused (already told)
    Failed,        // the CAD program refused a call
    Cancelled,     // the user cancelled the point pick
    Gone,          // the CAD program went away before the command was sent
};

} // namespace insert
