#include "platform/resizer.h"

#include "platform/services.h"

#include <QResizeEvent>
#include <QWidget>

#include <cmath>

namespace platform {

Resizer::Resizer(QWidget *form) : QObject(form), m_form(form) { form->installEventFilter(this); }

void Resizer::capture()
{
    m_controls.clear();
    m_design = m_form->size();
    DesignWidth = platform::toTwips(m_form->frameGeometry().width());
    DesignHeight = platform::toTwips(m_form->frameGeometry().height());
    record(m_form);
    m_captured = true;
}

void Resizer::record(QWidget *parent)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || w->objectName().isEmpty()
            || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        m_controls.emplace_back(w, w->geometry());
        record(w);
    }
}

bool Resizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Resize) {
        const auto *e = static_cast<QResizeEvent *>(event);
        if (!m_captured && e->oldSize().isValid()) {
            // The controls still stand where the old size put them.
            capture();
            m_design = e->oldSize();
        }
        // The size the form has now, not the one the event carries: a
        // resize the window system reports late (a window shown maximised
        // after being placed at its normal size) carries the size it had
        // before, and no later event comes to put the controls right.
        if (m_captured)
            scaleTo(m_form->size());
        emit AfterResize();
    }
    return QObject::eventFilter(watched, event);
}

void Resizer::scaleTo(QSize size)
{
    if (m_design.isEmpty())
        return;
    const double sx = double(size.width()) / m_design.width();
    const double sy = double(size.height()) / m_design.height();
    // Edges are scaled, not sizes, so neighbours that touched still touch.
    auto edge = [](int v, double s) { return int(std::lround(v * s)); };
    for (const auto &[control, d] : m_controls) {
        if (!control)
            continue;
        const int left = edge(d.left(), sx), top = edge(d.top(), sy);
        const int right = edge(d.left() + d.width(), sx), bottom = edge(d.top() + d.height(), sy);
        control->setGeometry(left, top, right - left, bottom - top);
    }
}

} // namespace platform
