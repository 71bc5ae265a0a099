#pragma once
// The hand-over from an insertion routine to the xref and open-and-copy
// dialogs: the caller's window makes way and the dialog opens on the
// drawing. The hand-over is the dialog's opener: when the dialog closes,
// whatever closed it, the hand-over gives the screen back to the caller.
#include "cad/cad.h"
#include "dialogs/host.h"
#include "insert/connectacad.h"
#include "insert/insertion.h"

#include <QString>

#include <functional>

#include <optional>

class QWidget;
class Xattach;
class cmode;

namespace dialogs {

// The hand-over of an insertion in a mode that hands over, to the dialog
// its row names (insert::ModeRow::handsOverTo), for every window that
// inserts: each passes only what differs, who it is (`caller`),
// whether the xref checks the drawing's name against the blocks, and
// `pin`, run around the xref's dialog for a window pinned on top: `before`
// as the xref is handed over, `after` when it is refused. `opened` says
// whether the dialog opened, on the hand-over's context.
using Opened = std::function<void(bool opened)>;
void handOver(const Host &host, const insert::Handover &h, const Caller &caller, bool nameCheck, Opened opened,
              const insert::MessageHooks &pin = {});

// Xref: with `nameCheck`, a drawing whose name is an ordinary block of the
// active drawing is refused with a message (the insertion gives the
// caller's window back); a drawing that cannot be read from the CAD program
// is told.
// Otherwise openXref follows, on the insertion's session. `opened` says
// whether it did, once the CAD program has answered, unless `context` has
// gone by then.
void handOverXref(const Host &host, const cad::Application &app, const QString &drawing, const QString &storedScale,
                  bool nameCheck, const Caller &caller, QObject *context, Opened opened,
                  std::function<void()> record = {});

// Xattach opened over `caller` on the drawing, its scale preset from
// `storedScale`, its drawing scale read through `session` (the insertion's
// own, when it has one): when it closes the caller gets the screen back. An
// open dialog opened again answers its newest caller only. `record` writes
// the insertion's record once the CAD program has taken the dialog's
// command (insert::Handover::record).
Xattach *openXref(const Host &host, const QString &drawing, const QString &storedScale, const Caller &caller,
                  std::optional<cad::Application> session = {}, std::function<void()> record = {});
// cmode opened on the drawing, answering `caller` as openXref does.
cmode *openOpenAndCopy(const Host &host, const QString &drawing, const Caller &caller,
                       std::function<void()> record = {});

} // namespace dialogs
