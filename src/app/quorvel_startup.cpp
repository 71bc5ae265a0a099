// Start-up of the main window: settings files, the write probe, the user's
// own files, the library box, the options and the ribbon tab, the library
// used last. Runs at every load of the window; shows no message.
#include "app/quorvel.h"
#include "search/search.h"

#include "app/help.h"

#include "dwg/dwgviewx.h"
#include "libedit/printlib.h"
#include "platform/forms.h"
#include "library/index.h"
#include "library/listfile.h"
#include "filecore/paths.h"
#include "platform/services.h"
#include "filecore/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The settings files' options as start-up takes them: an empty font folder
// is the application's own, and logging is only ever switched on (the
// window's state outlives a reload of the window; a stored 0 leaves it, as
// a switch that is neither 0 nor 1 does).
platform::OptionValues startUpOptions(platform::OptionValues values, const QString &appFolder)
{
    if (values.shared.fontFolder.isEmpty())
        values.shared.fontFolder = platform::joinPath(appFolder, QStringLiteral("fonts"));
    if (values.shared.writeLog == 0)
        values.shared.writeLog = -1;
    return values;
}
} // namespace

void Quorvel::Form_Load()
{
    // An insert mode selected while the window is restored (queue-only's
    // Add Queue) is shown, not stored.
    const auto restoring = m_ribbon->modes()->options()->restoring();
    const platform::AppValues appValues = openMasterFolder();
    setAppHelpFile(helpFilePath());
    hide();
    platform::setBusy(true);
    platform::forms::unload<PrintLib>();
    platform::forms::unload<Search>();
    enableSettingsButtons(true);
    const bool writable = findUserFolder();
    // The options, as the options dialog's Ok applies them. Queue-only
    // mode's selecting Add Queue here is restoring: the insert mode the
    // user chose stays stored for when queue-only mode is switched off.
    applyOptions(startUpOptions({m_state.sharedSettings().read(), appValues}, platform::appPath()));
    prepareUserFiles();
    const platform::UserValues stored = m_state.userSettings().read();
    m_ribbon->libraries()->libraries()->fill();
    const std::optional<insert::Mode> mode = showStoredChoices(stored);
    loadLastLibrary(stored);
    // The window starts with the focus in the drawing list, not on the first
    // of its buttons, so that Enter presses Insert.
    m_browser->focusList();
    platform::setBusy(false);
    if (!writable)
        enableSettingsButtons(false);
    showRestoredMode(mode);
    // Ready: placed and shown now. The first page's previews follow the
    // first paint (the browser's).
    showPlaced();
    // What the first library shown would pay once, paid while the user looks.
    m_browser->warmUpWhenIdle();
}

// Master libraries folder: opened once a run, at the first start-up (or
// when Set Path chooses another). A reload of this window after the
// library editor keeps the folder opened, even if something else stands
// at its path by now: every window goes on writing where it read. Returns
// the application settings as start-up read them.
platform::AppValues Quorvel::openMasterFolder()
{
    const platform::AppSettings appSettings = m_state.appSettings();
    const platform::AppValues appValues = appSettings.read();
    if (m_state.masterFolder.isEmpty()) {
        QString master = appValues.masterFolder;
        if (master.isEmpty()) {
            master = platform::appPath();
            appSettings.startMasterFolder(master);
        }
        m_state.openMasterFolder(master);
    }
    return appValues;
}

// The buttons that write to the master folder or the user's own files.
void Quorvel::enableSettingsButtons(bool on)
{
    m_ribbon->settings()->setWritable(on);
    m_hiddenFrame->setWritable(on);
}

// The user's name and own folder (private, not the shared temporary
// folder). Returns the write probe: false when the master folder takes no
// write or the user's folder is not there. A folder moved away since it was
// opened gets no write, and says so at each; its windows stay open to the
// user all the same, so that Set Path in the library editor can open the
// folder now at its path.
bool Quorvel::findUserFolder()
{
    MainState &v = m_state;
    bool probeOk = v.masterFolder.writable() || v.masterFolder.isMoved();
    v.userName = platform::userName();
    v.options.user = v.userName;
    m_status->setPanelText(4, QStringLiteral("MyLib Name: ") + v.userName);
    v.userFolder = platform::userDataPath();
    if (!QFileInfo(v.userFolder).isDir())
        probeOk = false;
    return probeOk;
}

// The personal list (made when really absent: an existing list is kept) and
// the per-user settings file.
void Quorvel::prepareUserFiles()
{
    MainState &v = m_state;
    v.personalList = platform::joinPath(v.userFolder, library::listFileName(v.userName));
    // Unsaid here: a personal list that cannot be made says why when the
    // user opens it or adds to it.
    (void)library::ListFile::atPath(v.personalList).create();
    v.userIni = platform::joinPath(v.userFolder, v.userName + QStringLiteral(".ini"));
    prepareUserIni();
}

// The per-user settings file: created with its first content when it
// is really absent (never emptied because a look-up failed). The
// drawing-properties reader is built in, so there is nothing to register;
// the one-time marker is written all the same, as one of the keys the
// user's file holds.
void Quorvel::prepareUserIni()
{
    const platform::UserSettings settings = m_state.userSettings();
    QFile f(settings.file());
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        f.close();
        settings.writeFirstContent();
        settings.markProperties();
        return;
    }
    const platform::UserValues held = settings.read();
    if (held.alwaysOnTop() == -1)
        settings.setAlwaysOnTop(true);
    if (!held.propertiesMarked())
        settings.markProperties();
}

// What the user's file holds, shown: the library used last in the library
// box, always on top, the insert panel's options and the ribbon tab.
// Returns the stored insert mode; none when the value stored names no mode.
std::optional<insert::Mode> Quorvel::showStoredChoices(const platform::UserValues &stored)
{
    m_browser->hideUntilLoaded();
    LibrariesPanel *libraries = m_ribbon->libraries();
    libraries->showName(stored.lastLibrary());
    libraries->previousButton()->setEnabled(false);
    if (stored.alwaysOnTop() == 1) {
        platform::SetAlwaysOnTop(this, true);
        m_ribbon->tickOnTop();
        m_state.alwaysOnTop = true;
    }
    libraries->nextButton()->setEnabled(false);
    const std::optional<insert::Mode> mode = m_ribbon->modes()->options()->restore(m_state.userSettings());
    // Shown as stored: written back, it would only take the file's lock.
    m_state.ribbonTab = RibbonTab(stored.ribbonTab());
    if (m_state.ribbonTab == RibbonTab::Main || m_state.ribbonTab == RibbonTab::Settings)
        m_ribbon->showTab(m_state.ribbonTab);
    return mode;
}

// Loads the library used last, unless the one-shot marker "del" says to
// start without one.
void Quorvel::loadLastLibrary(const platform::UserValues &stored)
{
    const int del = stored.libraryMarker();
    bool load = true;
    if (del == 0 && stored.lastLibrary().isEmpty()) {
        load = false;
    } else if (del == 1) {
        m_state.userSettings().setLibraryMarker(0);
        load = false;
    }
    // A list that is not there, or cannot be read, loads no library.
    if (load && loadListAtStartUp())
        return;
    m_browser->showNoLibrary();
}

// The options as this window shows them (the kept ones are those of the
// window's previous load). The design's mode restored chose no button
// anew, so no mode's work ran: the Insert button takes its caption and
// picture here (its tip stays the design's).
void Quorvel::showRestoredMode(std::optional<insert::Mode> mode)
{
    ModesPanel *modes = m_ribbon->modes();
    static_cast<insert::PanelOptions &>(m_state.options) = modes->options()->options();
    if (mode == modes->options()->designMode())
        modes->showRestoredMode(*mode);
}

