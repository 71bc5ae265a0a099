#include "libedit/mylib_window.h"

#include "platform/services.h"

#include <QKeyEvent>
#include <QToolButton>

namespace libedit {

UserWindow::UserWindow(const LibraryContext &context) : m_context(context) {}

void UserWindow::Form_Unload(int &cancel)
{
    Q_UNUSED(cancel);
    emit closed();
}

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
    for (const auto &[control, name] : controls)
        control->setObjectName(QLatin1String(name));
}

QToolButton *pictureButton(QWidget *parent, const QString &text, QStyle::StandardPixmap icon, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(platform::twips(1000));
    return b;
}

void setBoxColour(QWidget *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

} // namespace libedit
