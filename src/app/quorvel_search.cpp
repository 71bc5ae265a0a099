// The main window's Search button: the search window, opened over this
// window (hidden while it is up, given back as it goes) with the library
// shown here; at Close it reports its insert mode and AutoScale, which this
// window's panel takes.
#include "app/quorvel.h"
#include "platform/openover.h"

#include "search/search.h"

search::Host Quorvel::searchHost()
{
    const Kept &k = kept();
    search::Host h;
    h.masterFolder = k.masterFolder;
    h.userIni = k.userIni;
    h.library = k.searchLibrary;
    h.alwaysOnTop = k.alwaysOnTop;
    h.insertOptions = &k.options;
    h.dialogHost = dialogHost();
    h.showHelp = &Quorvel::showHelp;
    return h;
}

void Quorvel::openSearch()
{
    // The personal library is listed under the user name: it, and any name
    // inside the user name, is not handed over; the library handed over
    // last stays.
    const QString shown = libraryBox->currentText();
    if (!kept().userName.contains(shown, Qt::CaseInsensitive))
        kept().searchLibrary = shown;
    Search *search = platform::forms::getOrMake<Search>(searchHost());
    connect(search, &Search::optionsKept, this, &Quorvel::takeSearchOptions, Qt::UniqueConnection);
    openOverThis(search);
}
