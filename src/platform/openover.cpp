#include "platform/openover.h"

#include "platform/forms.h"
#include "platform/services.h"

#include <QWidget>

namespace platform {
namespace {

// Whether a window given back takes the keyboard.
enum class Keyboard { Take, Leave };
void giveBack(QWidget *opener, Cover cover, Keyboard keyboard);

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

    // The opener comes back without the keyboard.
    void leaveKeyboard() { m_leavesKeyboard = true; }

private:
    // A form unloaded while the window was up has gone, though its
    // deletion is still pending, and one whose own unload closes the window
    // is going: it is never shown again.
    bool openerGone() const
    {
        const auto *form = qobject_cast<const Form *>(m_opener.data());
        return !m_opener || (form && (!form->isLoaded() || form->isUnloading()));
    }

    void windowClosed()
    {
        if (!openerGone())
            giveBack(m_opener, m_cover, m_leavesKeyboard ? Keyboard::Leave : Keyboard::Take);
        else if (m_orElse)
            m_orElse();
    }

    QPointer<QWidget> m_opener;
    Cover m_cover;
    std::function<void()> m_orElse;
    bool m_leavesKeyboard = false;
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
        switch (cover.how) {
        case Cover::Hide: opener->hide(); break;
        case Cover::Disable: waitFor(opener, window); break;
        case Cover::Keep: break;
        }
    }
    window->show();
    window->activateWindow();
}

namespace {
void giveBack(QWidget *opener, Cover cover, Keyboard keyboard)
{
    opener->setEnabled(true);
    // Pinned before it shows: a hidden window pinned afterwards would be
    // made afresh by the window system.
    if (cover.pin)
        SetAlwaysOnTop(opener, true);
    if (keyboard == Keyboard::Leave) {
        showWithoutActivating(opener);
        opener->raise();
        return;
    }
    opener->show();
    opener->raise();
    opener->activateWindow();
}
} // namespace

void giveBack(QWidget *opener, Cover cover) { giveBack(opener, cover, Keyboard::Take); }

void unloadLeavingKeyboard(Form *window)
{
    for (OpenerLink *link : window->findChildren<OpenerLink *>(Qt::FindDirectChildrenOnly))
        link->leaveKeyboard();
    forms::unload(window);
}

MakingWay::MakingWay(QWidget *window) : m_window(window)
{
    if (window)
        m_questions.emplace(window);
}

MakingWay::~MakingWay()
{
    if (!m_handedOn)
        giveBack();
}

void MakingWay::makeWay()
{
    if (m_window && m_window->isVisible()) {
        m_window->hide();
        m_hidden = true;
    }
}

// Only what this scope hid comes back, and nothing unloaded meanwhile.
void MakingWay::giveBack()
{
    if (!m_hidden)
        return;
    m_hidden = false;
    const auto *form = qobject_cast<const Form *>(m_window.data());
    if (!m_window || (form && !form->isLoaded()))
        return;
    if (m_leavesKeyboard)
        showWithoutActivating(m_window);
    else
        m_window->show();
}

void MakingWay::leaveKeyboard(std::function<void()> giveKeyboard)
{
    m_leavesKeyboard = true;
    if (m_questions && giveKeyboard)
        m_questions->leaveKeyboardTo(std::move(giveKeyboard));
}

void MakingWay::handedOn()
{
    m_handedOn = true;
    m_questions.reset();
}

} // namespace platform

#include "openover.moc"
