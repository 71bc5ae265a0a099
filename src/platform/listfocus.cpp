#include "platform/listfocus.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace platform {

namespace {

class QuietFocusIn : public QObject {
public:
    explicit QuietFocusIn(QAbstractItemView *view) : QObject(view), m_view(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event's type first: the view is asked nothing while it is
        // being torn down, when it still sends its last events here.
        if (watched != m_view || event->type() != QEvent::FocusIn || m_inside)
            return false;
        QItemSelectionModel *selection = m_view->selectionModel();
        if (!selection || m_view->currentIndex().isValid())
            return false;
        // The view handles the focus as it always does, its selection model
        // silent meanwhile, and the row it made current is let go again.
        const QScopedValueRollback inside(m_inside, true);
        const QSignalBlocker quiet(selection);
        QCoreApplication::sendEvent(m_view, event);
        selection->clearCurrentIndex();
        return true;
    }

private:
    QAbstractItemView *m_view;
    bool m_inside = false;
};

} // namespace

void keepRowChoiceToUser(QAbstractItemView *view)
{
    new QuietFocusIn(view);
}

} // namespace platform
