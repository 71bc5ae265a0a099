#pragma once
// Small desktop services: busy pointer, always-on-top, starting programs,
// form geometry in twips.
#include "filecore/busycursor.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// Geometry of the form designs is in twips: 15 twips = 1 pixel.
constexpr int twips(int t) { return t / 15; }
constexpr int toTwips(int px) { return px * 15; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Pins a window above all others or releases it; position and size stay.
void SetAlwaysOnTop(QWidget *window, bool onTop);
bool isAlwaysOnTop(const QWidget *window);
// When the window was last pinned, as a count: a window pinned later lies
// above one pinned before (0: never pinned by SetAlwaysOnTop).
quint64 pinOrder(const QWidget *window);
// Makes a window take the keyboard each time it shows, as a dialog the user
// has just opened does: window managers map a tool window without the
// focus, which would leave the keys with the window it was opened from.
void activateOnShow(QWidget *window);
// Shows a window without taking the keyboard from the window that has it,
// of this program or another (the CAD program asking the user for a
// point): the window manager puts it up without the focus.
void showWithoutActivating(QWidget *window);

// Starts a program with an argument list, never through a shell; not waited for.
bool startProgram(const QString &program, const QStringList &args = {});
// Shows a folder in the desktop's file manager.
bool showFolder(const QString &folder);

} // namespace platform
