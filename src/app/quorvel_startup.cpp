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
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/textfile.h"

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
    const auto restoring = optionsPanel->restoring();
    MainState &v = kept();
    const QString app = platform::appPath();

    // Master libraries folder: opened once a run, at the first start-up (or
    // when Set Path chooses another). A reload of this window after the
    // library editor keeps the folder opened, even if something else stands
    // at its path by now: every window goes on writing where it read.
    const platform::AppSettings appSettings = MainState::appSettings();
    const platform::AppValues appValues = appSettings.read();
    if (v.masterFolder.isEmpty()) {
        QString master = appValues.masterFolder;
        if (master.isEmpty()) {
            master = app;
            appSettings.startMasterFolder(app);
        }
        v.openMasterFolder(master);
    }
    // Help file.
    setAppHelpFile(helpFilePath());
    hide();
    platform::setBusy(true);
    platform::forms::unload<PrintLib>();
    platform::forms::unload<Search>();
    // Write probe. A folder moved away since it was opened gets no write,
    // and says so at each; its windows stay open to the user all the same,
    // so that Set Path in the library editor can open the folder now at
    // its path.
    bool probeOk = v.masterFolder.writable() || v.masterFolder.isMoved();
    libraryButton->setEnabled(true);
    printLibButton->setEnabled(true);
    optionsButton->setEnabled(true);
    // User name.
    v.userName = platform::userName();
    v.options.user = v.userName;
    statusBar->setPanelText(4, QStringLiteral("MyLib Name: ") + v.userName);
    // The user's own folder (private, not the shared temporary folder).
    v.userFolder = platform::userDataPath();
    if (!QFileInfo(v.userFolder).isDir())
        probeOk = false;
    const QString userIni = platform::joinPath(v.userFolder, v.userName + QStringLiteral(".ini"));
    // The options, as the options dialog's Ok applies them. Queue-only
    // mode's selecting Add Queue here is restoring: the insert mode the
    // user chose stays stored for when queue-only mode is switched off.
    applyOptions(startUpOptions({v.sharedSettings().read(), appValues}, app));
    v.personalList = platform::joinPath(v.userFolder, library::listFileName(v.userName));
    library::ListFile::atPath(v.personalList).create();   // when really absent: an existing list is kept
    v.userIni = userIni;
    prepareUserIni();
    // The library box: the personal library, then the index.
    m_libraries->fill();
    emptyHint->hide();
    const QString last = v.userSettings().lastLibrary();
    libraryBox->setEditText(last);
    enlargeFrame->hide();
    previousButton->setEnabled(false);
    // Always on top.
    if (v.userSettings().alwaysOnTop() == 1) {
        platform::SetAlwaysOnTop(this, true);
        onTopBox->setChecked(true);
        v.alwaysOnTop = 1;
    }
    nextButton->setEnabled(false);
    const std::optional<insert::Mode> mode = restoreUserOptions();
    // The library used last.
    loadLastLibrary(last.isEmpty());
    // The window starts with the focus in the drawing list, not on the first
    // of its buttons, so that Enter presses Insert.
    drawingList->setFocus();
    platform::setBusy(false);
    if (!probeOk) {
        libraryButton->setEnabled(false);
        printLibButton->setEnabled(false);
        optionsButton->setEnabled(false);
    }
    // The options as this window shows them (the kept ones are those of
    // the window's previous load).
    static_cast<insert::PanelOptions &>(v.options) = optionsPanel->options();
    // The design's mode restored chose no button anew, so no mode's work
    // ran: the Insert button takes its caption and picture here (its tip
    // stays the design's).
    if (mode == optionsPanel->designMode()) {
        const insert::ModeRow &row = insert::modeRow(*mode);
        images::setPicture(insertButton, insertModeImages, row.insertPicture);
        insertButton->setText(QString::fromUtf8(row.insertCaption));
    }
    // Ready: placed and shown now. The first page's previews follow the
    // first paint (the browser's).
    showPlaced();
    // What the first library shown would pay once, paid while the user looks.
    m_browser->warmUpWhenIdle();
}

// The per-user settings file: created with its first content when it
// is really absent (never emptied because a look-up failed).
void Quorvel::prepareUserIni()
{
    const platform::UserSettings settings = kept().userSettings();
    QFile f(settings.file());
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        f.close();
        settings.writeFirstContent();
    } else if (settings.alwaysOnTop() == -1) {
        settings.setAlwaysOnTop(true);
    }
    // The drawing-properties reader is built in: nothing to register, but the
    // one-time marker is kept as before.
    if (!settings.propertiesMarked())
        settings.markProperties();
}

// Insert mode, AutoScale, scale, Explode (the insert panel's) and ribbon
// tab. Returns the stored insert mode; none when the value stored names no
// mode.
std::optional<insert::Mode> Quorvel::restoreUserOptions()
{
    MainState &v = kept();
    const std::optional<insert::Mode> mode = optionsPanel->restore(v.userSettings());
    v.ribbonTab = v.userSettings().ribbonTab();
    if (v.ribbonTab == 0)
        showMainTab();
    else if (v.ribbonTab == 2)
        showSettingsTab();
    return mode;
}

// Loads the library used last, unless the one-shot marker "del" says to
// start without one.
void Quorvel::loadLastLibrary(bool lastWasEmpty)
{
    MainState &v = kept();
    const int del = v.userSettings().libraryMarker();
    bool load = true;
    if (del == 0 && lastWasEmpty) {
        load = false;
    } else if (del == 1) {
        v.userSettings().setLibraryMarker(0);
        load = false;
    }
    // A list that is not there, or cannot be read, loads no library.
    if (load && loadListAtStartUp())
        return;
    m_browser->showNoLibrary();
}

void Quorvel::setViewerFontPath(const QString &folder) { viewer->setFontPath(folder); }
