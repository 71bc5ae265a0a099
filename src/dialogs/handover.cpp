#include "dialogs/handover.h"

#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/blockcommand.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

#include <QWidget>

namespace dialogs {
namespace {

// The name is taken by a block of the drawing that is neither a layout nor
// an external reference (attaching would clash with it).
bool blockExists(const cad::Application &app, const QString &drawing)
{
    const QString name = insert::blockName(drawing);
    for (const cad::Block &b : app.ActiveDocument().Blocks()) {
        if (!b.IsLayout && !b.IsXRef && b.Name.toUpper() == name)
            return true;
    }
    return false;
}

// The drawing cannot be attached under its name: a block has it, or the
// blocks cannot be read from the CAD program. The user is told which.
bool refusedName(const cad::Application &app, const QString &drawing)
{
    try {
        if (!blockExists(app, drawing))
            return false;
    } catch (const cad::Error &e) {
        platform::MessageBox(e.message(), platform::vbOKOnly | platform::vbExclamation);
        return true;
    }
    platform::MessageBox(insert::blockName(drawing) + QStringLiteral(" Already Exists as a Block in this Drawing!"),
                         platform::vbOKOnly | platform::vbInformation, QStringLiteral("Can't Xref if Block Exists!"));
    return true;
}

// The caller's window makes way for the dialog and takes the screen back
// as it closes: the search window pinned, the main window pinned as "Always
// on top" says. A caller whose window has gone by then gives the screen to
// the main window, so a window is always left on screen.
template <class D> D *openOverCaller(D *dialog, const Caller &caller, const Host &host)
{
    const bool mainPinned = host.mainOptions().pinnedOnTop;
    const platform::Cover cover{platform::Cover::Hide, caller.code == SearchCaller || mainPinned};
    platform::openOver(caller.window, dialog, cover, [host, mainPinned] {
        if (QWidget *main = host.main())
            platform::giveBack(main, {platform::Cover::Hide, mainPinned});
    });
    return dialog;
}

// The scale part of a drawing's stored scale property ("Scale=48" -> "48";
// the whole text when it holds no "=").
QString storedScaleText(const QString &property) { return property.section(QLatin1Char('='), -1); }

} // namespace

bool handOver(const Host &host, const insert::Handover &h, const Caller &caller, bool nameCheck,
              const insert::MessageHooks &pin)
{
    // The dialog is the one the mode's row names; a dialog no case opens
    // is a warning here (-Wswitch), never another dialog.
    switch (insert::modeRow(h.mode).handsOverTo) {
    case insert::Dialog::OpenAndCopy:
        openOpenAndCopy(host, h.drawing, caller);
        return true;
    case insert::Dialog::Xref: {
        if (pin.before)
            pin.before();
        const bool opened = handOverXref(host, h.app, h.drawing, h.storedScale.text, nameCheck, caller);
        if (!opened && pin.after)
            pin.after();
        return opened;
    }
    case insert::Dialog::None:
        break;
    }
    return false;   // a mode of its own step: nothing to hand over to
}

bool handOverXref(const Host &host, const cad::Application &app, const QString &drawing, const QString &storedScale,
                  bool nameCheck, const Caller &caller)
{
    if (nameCheck && refusedName(app, drawing))
        return false;
    openXref(host, drawing, storedScaleText(storedScale), caller, app);
    return true;
}

Xattach *openXref(const Host &host, const QString &drawing, const QString &storedScale, const Caller &caller,
                  std::optional<cad::Application> session)
{
    return openOverCaller(platform::forms::getOrMake<Xattach>(Xattach::Args{host, drawing, storedScale, std::move(session)}),
                          caller, host);
}

cmode *openOpenAndCopy(const Host &host, const QString &drawing, const Caller &caller)
{
    return openOverCaller(platform::forms::getOrMake<cmode>(cmode::Args{host, drawing}), caller, host);
}

} // namespace dialogs
