#include "platform/services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
const char kPinOrder[] = "pinOrder";
// The native window's request to be shown without the focus: Qt's window
// systems read it there, and take it from the widget's attribute only when
// they make the native window.
const char kShowWithoutActivating[] = "_q_showWithoutActivating";
}

void SetAlwaysOnTop(QWidget *window, bool onTop)
{
    if (!window || isAlwaysOnTop(window) == onTop)
        return;
    static quint64 pins = 0;
    if (onTop)
        window->setProperty(kPinOrder, ++pins);
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    QWindow *native = window->windowHandle();
    if (!native) {
        window->setWindowFlags(flags);   // nothing made yet to take down
        return;
    }
    // Told to the window system as it is, never through the widget's own
    // flag change: that takes the window down and makes it afresh, which
    // flickers and, hidden at the time, brings it back higher by its title
    // bar on X11, a little more each time.
    // A hidden window is still made afresh as it shows again (X11 takes no
    // such change on a withdrawn window); it keeps the place it had rather
    // than being placed anew by the window manager.
    if (window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide))
        native->setPosition(native->position());
    window->overrideWindowFlags(flags);
    native->setFlags(flags);
}

bool isAlwaysOnTop(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

quint64 pinOrder(const QWidget *window) { return window->property(kPinOrder).toULongLong(); }

namespace {
class ActivateOnShow : public QObject {
public:
    explicit ActivateOnShow(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && !window->testAttribute(Qt::WA_ShowWithoutActivating))
            window->activateWindow();
        return false;
    }
};
} // namespace

void activateOnShow(QWidget *window)
{
    // Once per window, however often it is opened.
    static const char *const kActivates = "quorvelActivatesOnShow";
    if (window->property(kActivates).toBool())
        return;
    window->setProperty(kActivates, true);
    new ActivateOnShow(window);
}

void showWithoutActivating(QWidget *window)
{
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    if (QWindow *native = window->windowHandle())
        native->setProperty(kShowWithoutActivating, true);
    window->show();
    // Only this show is quiet: a window that activated on show does so again.
    if (QWindow *native = window->windowHandle())
        native->setProperty(kShowWithoutActivating, quiet ? QVariant(true) : QVariant());
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

bool startProgram(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

bool showFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace platform
