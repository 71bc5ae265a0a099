#pragma once
// Has the CAD program edit a drawing's stored properties: finds it (or,
// with the user's consent, starts it), opens the drawing there, runs the
// properties command and then the save command, each only once the CAD
// program is idle, and closes the drawing again only after both have
// finished and only when this edit opened it. The window that asked makes
// way while the CAD program has the drawing, and is back on screen when
// the edit ends, however it ends.
#include <QString>

class QWidget;

namespace libedit {

enum class PropertiesEdit {
    NotStarted,   // the user declined, or the CAD program could not be started (said so)
    Refused,      // the drawing could not be opened, the CAD program was busy or refused a command: said so
    Interrupted,  // the CAD program went away before the commands finished: not said yet
    Done,
};

PropertiesEdit editPropertiesInCad(const QString &drawing, QWidget *window);

} // namespace libedit
