#include "filecore/busycursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace platform {
namespace {
int g_busyDepth = 0;   // setBusy(true) requests not yet set back
int g_busyScopes = 0;  // BusyCursor scopes alive

// Only the user-interface thread of a program with windows has a pointer to
// set (a file lock is also waited for by tools and other threads).
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication *>(app) && QThread::currentThread() == app->thread();
}
} // namespace

BusyCursor::BusyCursor() : m_shown(onGuiThread())
{
    if (m_shown && g_busyScopes++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (m_shown && --g_busyScopes == 0)
        QGuiApplication::restoreOverrideCursor();
}

void setBusy(bool busy)
{
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++g_busyDepth;
        return;
    }
    // Setting the arrow back clears every busy request, as the handlers
    // expect; a BusyCursor scope keeps its own.
    while (g_busyDepth > 0) {
        QGuiApplication::restoreOverrideCursor();
        --g_busyDepth;
    }
}

} // namespace platform
