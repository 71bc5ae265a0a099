#include "dialogs/handover.h"

#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/blockcommand.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

#include <QWidget>

#include <algorithm>

namespace dialogs {
namespace {

// The name is taken by a block of the drawing that is neither a layout nor
// an external reference (attaching would clash with it).
bool blockExists(const QList<cad::Block> &blocks, const QString &name)
{
    return std::ranges::any_of(blocks, [&name](const cad::Block &b) {
        return !b.IsLayout && !b.IsXRef && b.Name.toUpper() == name;
    });
}

// Whether the drawing cannot be attached under its name: a block has it,
// or the blocks cannot be read from the CAD program. The user is told which.
void checkName(const cad::Application &app, const QString &drawing, QObject *context, Opened refused)
{
    const auto unread = [refused](const cad::Error &e) {
        platform::MessageBox(e.message(), platform::vbOKOnly | platform::vbExclamation);
        refused(true);
    };
    const QString name = insert::blockName(drawing);
    cad::onAnswer(
        app.ActiveDocumentAsync(), context,
        [context, name, refused, unread](const cad::Document &doc) {
            cad::onAnswer(
                doc.BlocksAsync(), context,
                [name, refused](const QList<cad::Block> &blocks) {
                    if (!blockExists(blocks, name))
                        return refused(false);
                    platform::MessageBox(name + QStringLiteral(" Already Exists as a Block in this Drawing!"),
                                         platform::vbOKOnly | platform::vbInformation,
                                         QStringLiteral("Can't Xref if Block Exists!"));
                    refused(true);
                },
                unread);
        },
        unread);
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

void handOver(const Host &host, const insert::Handover &h, const Caller &caller, bool nameCheck, Opened opened,
              const insert::MessageHooks &pin)
{
    // The dialog is the one the mode's row names; a dialog no case opens
    // is a warning here (-Wswitch), never another dialog.
    switch (insert::modeRow(h.mode).handsOverTo) {
    case insert::Dialog::OpenAndCopy:
        openOpenAndCopy(host, h.drawing, caller, h.record);
        return opened(true);
    case insert::Dialog::Xref:
        if (pin.before)
            pin.before();
        return handOverXref(host, h.app, h.drawing, h.storedScale.text, nameCheck, caller, h.context,
                            [after = pin.after, opened](bool xrefOpened) {
                                if (!xrefOpened && after)
                                    after();
                                opened(xrefOpened);
                            },
                            h.record);
    case insert::Dialog::None:
        break;
    }
    opened(false);   // a mode of its own step: nothing to hand over to
}

void handOverXref(const Host &host, const cad::Application &app, const QString &drawing, const QString &storedScale,
                  bool nameCheck, const Caller &caller, QObject *context, Opened opened, std::function<void()> record)
{
    const auto open = [host, app, drawing, storedScale, caller, opened, record] {
        openXref(host, drawing, storedScaleText(storedScale), caller, app, record);
        opened(true);
    };
    if (!nameCheck)
        return open();
    checkName(app, drawing, context, [open, opened](bool refused) {
        if (refused)
            return opened(false);
        open();
    });
}

Xattach *openXref(const Host &host, const QString &drawing, const QString &storedScale, const Caller &caller,
                  std::optional<cad::Application> session, std::function<void()> record)
{
    return openOverCaller(platform::forms::getOrMake<Xattach>(
                              Xattach::Args{host, drawing, storedScale, std::move(session), std::move(record)}),
                          caller, host);
}

cmode *openOpenAndCopy(const Host &host, const QString &drawing, const Caller &caller, std::function<void()> record)
{
    return openOverCaller(platform::forms::getOrMake<cmode>(cmode::Args{host, drawing, std::move(record)}), caller,
                          host);
}

} // namespace dialogs
