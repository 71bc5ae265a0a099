/*
 * Runs a callback after a widget's first paint: a helper object parented to the widget filters its
 * events, and on the first paint queues the callback on the widget's context and schedules its own
 * deletion.
 */
#include "browse/firstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace browse {
namespace {
// Watches `widget` for its first paint, hands `then` on, and goes.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *widget, std::function<void()> then) : QObject(widget), m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at once because deleteLater() is deferred, so paints arriving before
            // deletion would queue the callback again.
            watched->removeEventFilter(this);
            // The widget is the context, so the call runs on a later event-loop turn and is
            // dropped if the widget is destroyed first.
            QTimer::singleShot(0, watched, m_then);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};
} // namespace

void afterFirstPaint(QWidget *widget, std::function<void()> then)
{
    new FirstPaint(widget, std::move(then));
}

} // namespace browse
