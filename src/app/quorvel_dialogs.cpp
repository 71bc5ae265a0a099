// What the dialogs below the main window (xref, open-and-copy, queue) are
// given of it: the main window itself, to give the screen back to, its settings,
// options and help; and its xref and open insertions, which are handed to
// those dialogs.
#include "app/help.h"
#include "app/quorvel.h"
#include "dialogs/handover.h"
#include "platform/forms.h"

// The dialogs may outlive this window (it is unloaded and made again): they
// are handed the state, which its form entry keeps, never the window.
dialogs::Host Quorvel::dialogHost() const
{
    const MainState &state = m_state;
    dialogs::Host host;
    host.mainWindow = [&jobs = m_jobs] { return platform::forms::getOrMake<Quorvel>(jobs); };
    host.loadedMainWindow = [] { return platform::forms::find<Quorvel>(); };
    host.userIni = state.userIni;
    host.userName = state.userName;
    host.settingsWriter = state.settingsWriter;
    host.inserts = state.options.inserts;
    host.jobs = &m_jobs;
    host.options = [&state] {
        return dialogs::MainOptions{state.options.keepFiledia, state.options.activateCad, state.alwaysOnTop};
    };
    host.showHelp = [&state] { ShowHelpContents(state.alwaysOnTop); };
    return host;
}

void Quorvel::linkDialogs()
{
    // The dialogs hand the screen back to the window that asked.
    m_handOver = [this](const insert::Handover &h, dialogs::Opened opened) {
        dialogs::handOver(dialogHost(), h, {h.caller, dialogs::MainCaller}, m_state.options.nameCheck, std::move(opened));
    };
}
