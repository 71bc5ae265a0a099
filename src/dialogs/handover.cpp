#include "dialogs/handover.h"

#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/blockcommand.h"
#include "platform/messagebox.h"
#include "platform/services.h"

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

// The search window is the caller only while it is there.
QWidget *searchWindow(const Caller &caller)
{
    return caller.code == SearchCaller ? caller.window.data() : nullptr;
}

void showSearchWindow(QWidget *search, const Host &host)
{
    platform::SetAlwaysOnTop(search, true);
    search->show();
    if (QWidget *main = host.main())
        main->hide();
}

// Pinned while it comes up, released again unless "Always on top" is set.
void showMainWindowPinned(const Host &host)
{
    QWidget *main = host.main();
    if (!main)
        return;
    platform::SetAlwaysOnTop(main, true);
    main->show();
    if (host.mainOptions().AOT == 0)
        platform::SetAlwaysOnTop(main, false);
}

// The search window pinned and shown with the main window hidden, or the
// main window shown; after a command carried out, pinned as "Always on
// top" says. A caller whose window has gone gives the screen to the main
// window, so a window is always left on screen.
void showCaller(const Caller &caller, const Host &host, bool commandDone)
{
    if (QWidget *search = searchWindow(caller))
        showSearchWindow(search, host);
    else if (QWidget *main = host.main())
        main->show();
    if (!commandDone)
        return;
    if (QWidget *search = searchWindow(caller))
        showSearchWindow(search, host);
    else
        showMainWindowPinned(host);
}

template <class D> D *answerCaller(D *dialog, const Caller &caller, const Host &host)
{
    QObject::disconnect(dialog, &platform::Form::closed, nullptr, nullptr);
    QObject::connect(dialog, &platform::Form::closed,
                     [dialog, caller, host] { showCaller(caller, host, dialog->commandDone()); });
    return dialog;
}

} // namespace

QString storedScaleText(const QString &property) { return property.section(QLatin1Char('='), -1); }

bool handOver(const Host &host, const insert::Handover &h, const Caller &caller, bool nameCheck,
              const insert::MessageHooks &pin)
{
    if (h.mode == insert::Mode::Open)
        return handOverOpen(host, h.drawing, caller);
    if (pin.before)
        pin.before();
    const bool opened = handOverXref(host, h.app, h.drawing, h.storedScale.text, nameCheck, caller);
    if (!opened && pin.after)
        pin.after();
    return opened;
}

bool handOverXref(const Host &host, const cad::Application &app, const QString &drawing, const QString &storedScale,
                  bool nameCheck, const Caller &caller)
{
    QWidget *window = caller.window;
    if (nameCheck) {
        bool clash = false;
        try {
            clash = blockExists(app, drawing);
        } catch (const cad::Error &e) {
            platform::MessageBox(e.message(), platform::vbOKOnly | platform::vbExclamation);
            if (window)
                window->show();
            return false;
        }
        if (clash) {
            platform::MessageBox(insert::blockName(drawing) + QStringLiteral(" Already Exists as a Block in this Drawing!"),
                                 platform::vbOKOnly | platform::vbInformation, QStringLiteral("Can't Xref if Block Exists!"));
            if (window)
                window->show();
            return false;
        }
    }
    if (window)
        window->hide();
    openXref(host, drawing, storedScaleText(storedScale), caller);
    return true;
}

bool handOverOpen(const Host &host, const QString &drawing, const Caller &caller)
{
    if (caller.window)
        caller.window->hide();
    openOpenAndCopy(host, drawing, caller);
    return true;
}

Xattach *openXref(const Host &host, const QString &drawing, const QString &storedScale, const Caller &caller)
{
    return answerCaller(Xattach::openFor({host, drawing, storedScale}), caller, host);
}

cmode *openOpenAndCopy(const Host &host, const QString &drawing, const Caller &caller)
{
    return answerCaller(cmode::openFor({host, drawing}), caller, host);
}

} // namespace dialogs
