/*
 * Sets the application's names and window icon once, before any window. It stops Qt quitting when
 * the last window closes and quits instead when the forms report all unloaded.
 */
#include "app/program.h"

#include "app/images.h"

#include "platform/drawingthreads.h"
#include "platform/forms.h"

#include <QApplication>
#include <QIcon>

namespace program {

void prepare()
{
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setWindowIcon(QIcon(images::logo(64)));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::keepOneSharedThread();
    platform::forms::setOnAllUnloaded([] { QCoreApplication::quit(); });
}

} // namespace program
