#include "platform/openover.h"

#include "platform/forms.h"
#include "platform/services.h"

#include <QWidget>

namespace platform {
namespace {

// The link from a window to the opener it gives back to, owned by the
// window: a new opening replaces it, so the window answers its newest
// opener only.
class OpenerLink : public QObject {
    Q_OBJECT
public:
    OpenerLink(QWidget *opener, Form *window, Cover cover, std::function<void()> orElse)
        : QObject(window), m_opener(opener), m_cover(cover), m_orElse(std::move(orElse))
    {
        connect(window, &Form::closed, this, &OpenerLink::windowClosed);
    }

private:
    // A form unloaded while the window was up has gone, though its
    // deletion is still pending: it is never shown again.
    bool openerGone() const
    {
        const auto *form = qobject_cast<const Form *>(m_opener.data());
        return !m_opener || (form && !form->isLoaded());
    }

    void windowClosed()
    {
        if (!openerGone())
            giveBack(m_opener, m_cover);
        else if (m_orElse)
            m_orElse();
    }

    QPointer<QWidget> m_opener;
    Cover m_cover;
    std::function<void()> m_orElse;
};

} // namespace

void openOver(QWidget *opener, Form *window, Cover cover, std::function<void()> orElse)
{
    for (OpenerLink *old : window->findChildren<OpenerLink *>(Qt::FindDirectChildrenOnly))
        delete old;
    new OpenerLink(opener, window, cover, std::move(orElse));
    // Window managers map a tool window without the focus, which would
    // leave the keys with the window it was opened from.
    activateOnShow(window);
    if (opener && opener != window) {
        if (cover.how == Cover::Disable)
            waitFor(opener, window);
        else
            opener->hide();
    }
    window->show();
    window->activateWindow();
}

void giveBack(QWidget *opener, Cover cover)
{
    opener->setEnabled(true);
    // Pinned before it shows: a hidden window pinned afterwards would be
    // made afresh by the window system.
    if (cover.pin)
        SetAlwaysOnTop(opener, true);
    opener->show();
    opener->activateWindow();
}

} // namespace platform

#include "openover.moc"
