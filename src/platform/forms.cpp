#include "platform/forms.h"

#include "platform/onscreen.h"
#include "platform/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

namespace platform {
namespace {
std::map<forms::Key, Form *> &loaded()
{
    static std::map<forms::Key, Form *> m;
    return m;
}
std::map<std::type_index, std::shared_ptr<void>> &keptStates()
{
    static std::map<std::type_index, std::shared_ptr<void>> m;
    return m;
}
std::function<void()> g_onAllUnloaded;

// The visible windows kept in front of `window` (the dialogs it waits for)
// come forward, and so on along the chain: a dialog that waits for a dialog
// of its own (the queue behind its copy picker) cannot take a key, so the
// last one of the chain ends on top with the keyboard. `depth` stops a loop
// of transients, which no window here makes, short of a stack overflow.
void raiseDialogsOf(const QWidget *window, int depth = 0)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || depth > 16)
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && w->windowHandle()->transientParent() == handle) {
            w->raise();
            if (w->isEnabled())
                w->activateWindow();
            raiseDialogsOf(w, depth + 1);
        }
}
} // namespace

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    keepOnScreen(this);
}

bool Form::isLoaded() const
{
    for (const auto &[t, f] : loaded())
        if (f == this)
            return true;
    return false;
}

void Form::closeEvent(QCloseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        raiseDialogsOf(this);
        return;
    }
    if (!isLoaded()) {
        event->accept();
        return;
    }
    if (forms::unload(this))
        event->accept();
    else
        event->ignore();
}

void waitFor(QWidget *window, QWidget *dialog)
{
    window->setEnabled(false);
    // The disabled window would keep the keys.
    activateOnShow(dialog);
    // winId() makes the native windows of one not yet shown, so the window
    // manager hears of the pair before the dialog is mapped.
    window->winId();
    dialog->winId();
    dialog->windowHandle()->setTransientParent(window->windowHandle());
}

namespace forms {
namespace detail {
Form *lookup(const Key &key)
{
    auto it = loaded().find(key);
    return it == loaded().end() ? nullptr : it->second;
}
void remember(const Key &key, Form *f) { loaded()[key] = f; }
} // namespace detail

bool unload(Form *f)
{
    auto &m = loaded();
    auto it = std::find_if(m.begin(), m.end(), [f](const auto &p) { return p.second == f; });
    if (it == m.end())
        return true;
    int cancel = 0;
    f->m_unloading = true;
    f->Form_Unload(cancel);
    if (cancel) {
        f->m_unloading = false;
        return false;
    }
    emit f->closed();
    // Form_Unload may have touched the registry; find the entry again.
    it = std::find_if(m.begin(), m.end(), [f](const auto &p) { return p.second == f; });
    if (it != m.end())
        m.erase(it);
    f->hide();
    f->Form_Terminate();
    f->deleteLater();
    if (m.empty() && g_onAllUnloaded)
        g_onAllUnloaded();
    return true;
}

int loadedCount() { return int(loaded().size()); }

void unloadAll()
{
    while (!loaded().empty()) {
        Form *f = loaded().begin()->second;
        if (!unload(f)) {
            // A refusing form is dropped anyway: the program is ending.
            loaded().erase(loaded().begin());
            f->deleteLater();
        }
    }
}

void setOnAllUnloaded(std::function<void()> fn) { g_onAllUnloaded = std::move(fn); }
} // namespace forms

std::shared_ptr<void> &detail::keptSlot(std::type_index form) { return keptStates()[form]; }

void resetStates() { keptStates().clear(); }

} // namespace platform
