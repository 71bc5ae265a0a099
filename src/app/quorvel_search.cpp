// The main window's Search button: the search window, opened over this
// window (hidden while it is up, given back as it goes) with the library
// shown here; at Close it reports its insert mode and AutoScale, which this
// window's panel takes.
#include "app/quorvel.h"
#include "platform/openover.h"

#include "search/search.h"

search::Host Quorvel::searchHost()
{
    const MainState &k = m_state;
    search::Host h;
    h.masterFolder = k.masterFolder;
    h.userIni = k.userIni;
    h.library = k.searchLibrary;
    h.alwaysOnTop = k.alwaysOnTop ? 1 : 0;
    h.insertOptions = &k.options;
    h.dialogHost = dialogHost();
    h.showHelp = [this] { showHelp(); };
    h.jobs = &m_jobs;
    return h;
}

void Quorvel::openSearch()
{
    // The personal library is listed under the user name: it, and any name
    // inside the user name, is not handed over; the library handed over
    // last stays.
    const QString shown = m_ribbon->libraries()->shownName();
    if (!m_state.userName.contains(shown, Qt::CaseInsensitive))
        m_state.searchLibrary = shown;
    Search *search = platform::forms::getOrMake<Search>(searchHost());
    connect(search, &Search::optionsKept, this, &Quorvel::takeSearchOptions, Qt::UniqueConnection);
    openOverThis(search);
}
