// Connects what the name-based wiring of the window cannot: the cells'
// clicks and focus (one routine for all twenty, given the cell's number)
// and the drawing list's focus and mouse handlers.
#include "app/quorvel.h"
#include "browse/paging.h"
#include "dwg/dwgthumbnail.h"

#include <QEvent>

namespace {

// Turns the drawing list's focus and mouse events into its handlers.
class ListEvents : public QObject {
public:
    explicit ListEvents(Quorvel *q) : QObject(q), m_q(q) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (watched == m_q->List1 && t == QEvent::FocusIn)
            m_q->List1_GotFocus();
        else if (watched == m_q->List1 && t == QEvent::FocusOut)
            m_q->List1_LostFocus();
        else if (watched == m_q->List1->viewport() && t == QEvent::MouseMove)
            m_q->List1_MouseMove();
        return QObject::eventFilter(watched, event);
    }

private:
    Quorvel *m_q;
};

} // namespace

void Quorvel::wireBrowsing()
{
    for (int n = 1; n <= browse::kCells; ++n) {
        connect(cell(n), &DwgThumbnail::clicked, this, [this, n] { DwgThumbnail_Click(n); });
        connect(cell(n), &DwgThumbnail::gotFocus, this, [this, n] { DwgThumbnail_GotFocus(n); });
    }
    auto *events = new ListEvents(this);
    List1->installEventFilter(events);
    List1->viewport()->installEventFilter(events);
    List1->viewport()->setMouseTracking(true);
    // Every label has the same height: the list lays out tens of thousands
    // of entries without measuring each.
    List1->setUniformItemSizes(true);
}
