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
#include <QScopedValueRollback>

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
    const QScopedValueRollback restoring(m_restoring, true);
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
    // The insert mode selected in the design.
    for (int m = 0; m < 3; ++m) {
        if (modeButton(m)->isChecked()) {
            setBold(modeButton(m), true);
            explodeBox->setEnabled(m == 0);
        }
    }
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
    fillLibraryBox();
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
    const int mode = restoreUserOptions();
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
    syncInsertOptions();
    if (mode == 2) {
        setPicture(insertButton, insertModeImages, 19);
        insertButton->setText(QStringLiteral("&Open"));
    }
    // Ready: placed and shown now. The first page's previews follow the
    // first paint (the browser's).
    showPlaced();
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

// Insert mode, AutoScale, scale, Explode and ribbon tab. Returns the
// stored insert mode.
int Quorvel::restoreUserOptions()
{
    MainState &v = kept();
    const platform::UserSettings settings = v.userSettings();
    const int mode = settings.insertMode();
    if (QRadioButton *b = modeButton(mode)) {
        b->setChecked(true);
        const bool block = mode == 0;
        autoScaleBox->setEnabled(block);
        scaleLabel->setEnabled(block);
        if (block) {
            explodeBox->setEnabled(true);
            scaleBox->setEnabled(true);
            v.scaleBoxLocked = 1;
        }
    }
    if (settings.autoScale())
        autoScaleBox->setChecked(true);
    scaleBox->setText(settings.typedScale());
    if (settings.explode())
        explodeBox->setChecked(true);
    v.ribbonTab = settings.ribbonTab();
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
