#include "libedit/heldcontrols.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace libedit {
namespace {

// Longer than a change that needs no wait takes, short enough to be seen
// at once as the answer to the press.
constexpr int kShownAfterMs = 250;

// What a user does to a control: pressed, clicked, typed into, scrolled,
// or reached by its shortcut.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

HeldControls::HeldControls(QObject *parent, QList<QWidget *> controls) : QObject(parent), m_controls(std::move(controls))
{
    m_showing.setSingleShot(true);
    m_showing.setInterval(kShownAfterMs);
    connect(&m_showing, &QTimer::timeout, this, [this] { showHeld(true); });
}

void HeldControls::hold(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // The input is kept from the controls by the program's own filter, which
    // sees every event before the control it is for.
    if (held) {
        QCoreApplication::instance()->installEventFilter(this);
        m_showing.start();
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    m_showing.stop();
    if (m_shown)
        showHeld(false);
}

void HeldControls::showHeld(bool shown)
{
    m_shown = shown;
    for (QWidget *control : m_controls)
        control->setEnabled(!shown);
}

bool HeldControls::isHeldControl(QObject *object) const
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(object);
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [widget](const QWidget *control) { return control == widget || control->isAncestorOf(widget); });
}

bool HeldControls::eventFilter(QObject *watched, QEvent *event)
{
    if (m_held && isInput(event->type()) && isHeldControl(watched))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace libedit
