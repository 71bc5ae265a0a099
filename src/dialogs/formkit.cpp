#include "dialogs/formkit.h"

#include "platform/libraryindex.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace dialogs {

namespace {

// Sees the keys no control of the form took for itself.
class DialogKeys : public QObject {
public:
    DialogKeys(QWidget *form, QAbstractButton *enter, QAbstractButton *esc)
        : QObject(form), m_form(form), m_enter(enter), m_esc(esc)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        QAbstractButton *button = key->key() == Qt::Key_Escape ? m_esc : nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *focused = qobject_cast<QPushButton *>(m_form->focusWidget());
            button = focused ? focused : m_enter;
        }
        if (!button)
            return false;
        if (button->isEnabled())
            button->click();
        return true;
    }

private:
    QWidget *m_form;
    QAbstractButton *m_enter, *m_esc;
};

} // namespace

void setWhite(QWidget *box, bool white)
{
    QPalette p = box->palette();
    const QPalette app = QApplication::palette();
    const QColor colour = white ? app.color(QPalette::Base) : app.color(QPalette::Button);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, colour);
    box->setPalette(p);
}

bool isWhite(const QWidget *box)
{
    return box->palette().color(QPalette::Active, QPalette::Base) == QApplication::palette().color(QPalette::Base);
}

void fixedDialogFrame(QWidget *form, int widthTwips, int heightTwips, bool toolWindow)
{
    form->setWindowFlags((toolWindow ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    form->setFixedSize(platform::twips(widthTwips), platform::twips(heightTwips));
    if (toolWindow)
        platform::activateOnShow(form);
    QFont font = form->font();
    font.setPixelSize(11);
    form->setFont(font);
}

void dialogKeys(QWidget *form, QAbstractButton *enter, QAbstractButton *esc) { new DialogKeys(form, enter, esc); }

QString appIni()
{
    return platform::resolveCaseInsensitive(platform::appSettingsFile());
}

} // namespace dialogs
