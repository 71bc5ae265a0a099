/*
 * Filters key presses on one window. Escape clicks the cancel button; Return or Enter clicks the
 * focused push or tool button, or else the visible default. Once a button is found the key is
 * consumed, even when that button is disabled.
 */
#include "platform/dialogkeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace platform {

DialogKeys::DialogKeys(QWidget *window, QAbstractButton *defaultButton, QAbstractButton *cancelButton)
    : QObject(window), m_window(window), m_default(defaultButton), m_cancel(cancelButton)
{
    // The filter is parented to the window, so it is deleted along with the window it watches.
    window->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier other than the keypad flag lets the key pass, so Ctrl+Enter or Shift+Esc reach
    // the window unchanged.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    QAbstractButton *button = nullptr;
    if (key->key() == Qt::Key_Escape)
        button = m_cancel;
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        button = enterButton();
    else
        return false;
    // A key whose button is null stays unhandled, and the window's own handling sees it.
    if (!button)
        return false;
    if (button->isEnabled())
        button->click();
    return true;
}

// A command button with the focus, then the default one; a check box or an
// option button with the focus does not count.
QAbstractButton *DialogKeys::enterButton() const
{
    QWidget *focused = m_window->focusWidget();
    if (qobject_cast<QPushButton *>(focused) || qobject_cast<QToolButton *>(focused))
        return static_cast<QAbstractButton *>(focused);
    // A default button that is hidden is skipped, and then Enter is left unhandled.
    return m_default && !m_default->isHidden() ? m_default : nullptr;
}

} // namespace platform
