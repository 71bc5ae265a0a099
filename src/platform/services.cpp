#include "platform/services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QWidget>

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
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (m_shown && --g_busyScopes == 0)
        QApplication::restoreOverrideCursor();
}

void setBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++g_busyDepth;
        return;
    }
    // Setting the arrow back clears every busy request, as the handlers
    // expect; a BusyCursor scope keeps its own.
    while (g_busyDepth > 0) {
        QApplication::restoreOverrideCursor();
        --g_busyDepth;
    }
}

namespace {
const char kPinOrder[] = "pinOrder";
}

void SetAlwaysOnTop(QWidget *window, bool onTop)
{
    if (!window || isAlwaysOnTop(window) == onTop)
        return;
    static quint64 pins = 0;
    if (onTop)
        window->setProperty(kPinOrder, ++pins);
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides a shown window; put it back where it was.
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
}

bool isAlwaysOnTop(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

quint64 pinOrder(const QWidget *window) { return window->property(kPinOrder).toULongLong(); }

bool startProgram(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

bool showFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace platform
