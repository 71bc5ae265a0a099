#include "libedit/mylib_window.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace libedit {

UserWindow::UserWindow(const LibraryContext &context) : m_context(context) {}

void UserWindow::keyPressEvent(QKeyEvent *e)
{
    if (m_escape && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        m_escape->click();
        return;
    }
    Form::keyPressEvent(e);
}

void UserWindow::setDesignerNames(const char *window, std::initializer_list<std::pair<QObject *, const char *>> controls)
{
    setObjectName(QLatin1String(window));
    platform::nameControls(controls);
}

void setBoxColour(QWidget *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

} // namespace libedit
