#include "dialogs/handover.h"

#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/blockcommand.h"
#include "platform/messagebox.h"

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

} // namespace

QString storedScaleText(const QString &property) { return property.section(QLatin1Char('='), -1); }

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
    Xattach::openFor(host, drawing, storedScaleText(storedScale), caller);
    return true;
}

bool handOverOpen(const Host &host, const QString &drawing, const Caller &caller)
{
    if (caller.window)
        caller.window->hide();
    cmode::openFor(host, drawing, caller);
    return true;
}

} // namespace dialogs
