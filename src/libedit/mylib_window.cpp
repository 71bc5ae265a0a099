/*
 * Keeps each window's session context and Esc key handler, lets a window choose the button Esc
 * presses, and recolours a box's background.
 */
#include "libedit/mylib_window.h"

#include "platform/dialogkeys.h"

#include <QAbstractButton>

namespace libedit {

UserWindow::UserWindow(const LibraryContext &context)
    : m_context(context), m_keys(new platform::DialogKeys(this, nullptr, nullptr))
{
}

void UserWindow::setEscapeButton(QAbstractButton *button) { m_keys->setCancelButton(button); }

void setBoxColour(QWidget *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

} // namespace libedit
