// The main window's openers: the buttons and pictures that open another
// window. Each is one line here; a window that comes later is hooked in
// with one more. Each window is opened over the main window, which makes
// way and comes back as the window reports closed(); Help leaves it as it
// is.
#include "app/frmsplash.h"
#include "app/help.h"
#include "app/libraryeditor.h"
#include "app/options.h"
#include "app/quorvel.h"
#include "libedit/mylib.h"
#include "libedit/printlib.h"
#include "platform/openover.h"
#include "filecore/paths.h"
#include "platform/services.h"

namespace {
// `F`, handed `inputs`, opened over the main window, which comes back as it
// was (the options dialog and About pin it only by their own choice).
template <class F, class... A> F *openHidingMain(Quorvel *main, A &&...inputs)
{
    F *window = platform::forms::getOrMake<F>(std::forward<A>(inputs)...);
    platform::openOver(main, window, {platform::Cover::Hide});
    return window;
}

libedit::LibraryContext userLibraries(const MainState &kept, jobs::Jobs &jobs)
{
    libedit::LibraryContext c{jobs};
    c.appFolder = platform::appPath();
    c.masterFolder = kept.masterFolder;
    c.userName = kept.userName;
    c.personalList = kept.personalList;
    c.userIni = kept.userIni;
    c.alwaysOnTop = kept.alwaysOnTop;
    return c;
}

// The personal library and print windows: opened on the session's
// libraries; when they close by any means the main window comes back,
// pinned when "Always on top" is set.
template <class W>
W *openUserWindow(Quorvel *main, const MainState &state, jobs::Jobs &jobs, void (Quorvel::*showHelp)() const)
{
    W *window = platform::forms::getOrMake<W>(userLibraries(state, jobs));
    // A window left open by an earlier opener is linked once, not twice.
    QObject::disconnect(window, &libedit::UserWindow::helpRequested, main, nullptr);
    QObject::connect(window, &libedit::UserWindow::helpRequested, main, showHelp);
    main->openOverThis(window);
    return window;
}
} // namespace

void Quorvel::wireOpeners()
{
    const Ribbon *ribbon = m_ribbon;
    const auto about = [this] { openHidingMain<frmSplash>(this); };
    connect(ribbon->settings(), &SettingsPanel::optionsClicked, this, [this] { openOptions(); });   // Options
    connect(ribbon->libraries(), &LibrariesPanel::aboutRequested, this, about);                      // About (logo)
    connect(ribbon->search(), &SearchPanel::aboutRequested, this, about);                            // About (search panel)
    connect(ribbon, &Ribbon::helpRequested, this, &Quorvel::showHelp);                               // Help
    connect(ribbon->settings(), &SettingsPanel::libraryClicked, this, [this] { openLibraryEditor(this, m_state, m_jobs); });   // Library
    connect(ribbon->settings(), &SettingsPanel::myLibClicked, this,
            [this] { openUserWindow<MyLib>(this, m_state, m_jobs, &Quorvel::showHelp); });                 // My Lib
    // The print window's Close (and Esc) makes the hidden button the default
    // one: from then until the main window is loaded again, Enter inserts
    // nothing unless a button has the focus. Its close box leaves Insert.
    const auto openPrint = [this] {
        PrintLib *window = openUserWindow<PrintLib>(this, m_state, m_jobs, &Quorvel::showHelp);
        connect(window, &PrintLib::closed, this, [this, window] {
            if (window->closedByButton())
                setDefaultButton(m_keyButtons->idleButton());
        });
    };
    connect(ribbon->tools(), &ToolsPanel::toolClicked, this, [openPrint](ToolsPanel::Tool tool) {   // Batch Print
        if (tool == ToolsPanel::Tool::BatchPrint)
            openPrint();
    });
    connect(m_printFrame, &PrintFrame::printLibraryClicked, this, [this, openPrint] {   // Print Library
        m_ribbon->libraries()->focusBox();   // the library box has the focus when the main window comes back
        openPrint();
    });
    connect(m_hiddenFrame, &HiddenFrame::printLibClicked, this, [openPrint] {   // Print Lib, afresh
        platform::forms::unload<PrintLib>();
        openPrint();
    });
    connect(ribbon->search(), &SearchPanel::searchClicked, this, &Quorvel::openSearch);   // Search
}

// The options dialog is handed the main window's switch, the settings
// files with what they hold now, and its font folder; Ok and Cancel bring
// the main window back pinned when "Always on top" is set, the close box
// only shows it.
void Quorvel::openOptions()
{
    const MainState &k = m_state;
    const platform::OptionFiles files = k.optionFiles();
    Options *options = openHidingMain<Options>(
        this, Options::Inputs{m_jobs, k.alwaysOnTop, files, platform::readOptions(files), k.fontFolder, k.masterFolder,
                              k.waitClock});
    connect(options, &Options::closed, this, [this, options] {
        if (options->answered() && m_state.alwaysOnTop)
            platform::SetAlwaysOnTop(this, true);
    });
    connect(options, &Options::applied, this, &Quorvel::applyOptions, Qt::UniqueConnection);
}

void Quorvel::showHelp() const { ShowHelpContents(m_state.alwaysOnTop); }

void Quorvel::openOverThis(platform::Form *window)
{
    platform::openOver(this, window, {platform::Cover::Hide, m_state.alwaysOnTop});
    connect(window, &platform::Form::closed, this, &Quorvel::restoreDesignSize, Qt::UniqueConnection);
}

void Quorvel::restoreDesignSize()
{
    m_resizer->DesignWidth = 10695;
    m_resizer->DesignHeight = 9090;
}
