#include "platform/afterrepaint.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {
namespace {

// Runs its work when its event arrives, then goes; a child of the context,
// so it goes with it.
class RepaintFollower : public QObject {
public:
    RepaintFollower(QObject *context, std::function<void()> work) : QObject(context), m_work(std::move(work)) {}

    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != eventType())
            return QObject::event(event);
        deleteLater();
        m_work();
        return true;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void afterRepaint(QObject *context, std::function<void()> work)
{
    auto *follower = new RepaintFollower(context, std::move(work));
    // At the repaints' own priority, and posted after them: events of one
    // priority are handled in the order they were posted.
    QCoreApplication::postEvent(follower, new QEvent(RepaintFollower::eventType()), Qt::LowEventPriority);
}

} // namespace platform
