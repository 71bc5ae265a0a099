// Start-up of the main window: settings files, the write probe, the user's
// own files, the library box, the options and the ribbon tab, the library
// used last. Runs at every load of the window; shows no message.
#include "app/quorvel.h"
#include "search/search.h"

#include "app/help.h"

#include "dwg/dwgviewx.h"
#include "libedit/printlib.h"
#include "platform/forms.h"
#include "platform/libraryindex.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStyleOptionGroupBox>

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {
const QString kEmpty;
} // namespace

void Quorvel::Form_Load()
{
    MainState &v = kept();
    const QString app = platform::appPath();

    // Master libraries folder.
    QString master = GetPrivateProfileString(QStringLiteral("Path"), QStringLiteral("QVLpath"), kEmpty, platform::appSettingsFile());
    if (master.isEmpty()) {
        master = app;
        platform::WritePrivateProfileSection(QStringLiteral("Path"), kEmpty, platform::appSettingsFile());
        WritePrivateProfileString(QStringLiteral("Path"), QStringLiteral("QVLpath"), app, platform::appSettingsFile());
    }
    v.masterFolder = library::MasterFolder(master);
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
    // Write probe.
    bool probeOk = v.masterFolder.writable();
    libraryButton->setEnabled(true);
    printLibButton->setEnabled(true);
    optionsButton->setEnabled(true);
    const QString shared = v.sharedIni();
    readSharedOptions(shared);
    // User name.
    v.userName = platform::userName();
    v.options.user = v.userName;
    statusBar->setPanelText(4, QStringLiteral("MyLib Name: ") + v.userName);
    // The user's own folder (private, not the shared temporary folder).
    v.userFolder = platform::userDataPath();
    if (!QFileInfo(v.userFolder).isDir())
        probeOk = false;
    v.personalList = platform::libraryListFile(v.userFolder, v.userName);
    platform::createIfAbsent(v.personalList);
    v.userIni = platform::joinPath(v.userFolder, v.userName + QStringLiteral(".ini"));
    prepareUserIni();
    // The library box: the personal library, then the index.
    libraryBox->addItem(v.userName);
    emptyHint->hide();
    const QString last = v.userSettings().lastLibrary();
    libraryBox->setEditText(last);
    libraryBox->addItems(platform::readLibraryIndex(shared));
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
    platform::setBusy(false);
    // Font folder of the viewer.
    v.fontFolder = GetPrivateProfileString(QStringLiteral("Printing"), QStringLiteral("Fontpath"), kEmpty, shared);
    if (v.fontFolder.isEmpty())
        v.fontFolder = platform::joinPath(app, QStringLiteral("fonts"));
    setViewerFontPath(v.fontFolder);
    if (!probeOk) {
        libraryButton->setEnabled(false);
        printLibButton->setEnabled(false);
        optionsButton->setEnabled(false);
    }
    syncInsertOptions();
    // The first tick places and shows the window.
    startTimer->start();
    QTimer::singleShot(0, this, &Quorvel::prepareFirstShow);
    if (mode == 2) {
        setPicture(insertButton, insertModeImages, 19);
        insertButton->setText(QStringLiteral("&Open"));
    }
}

// Options from the shared settings file.
void Quorvel::readSharedOptions(const QString &shared)
{
    MainState &v = kept();
    insert::Options &o = v.options;
    o.nameCheck = GetPrivateProfileInt(QStringLiteral("libload"), QStringLiteral("xbcheck"), 0, shared) != 0;
    o.keepFiledia = GetPrivateProfileInt(QStringLiteral("libload"), QStringLiteral("fds"), 1, shared) == 1;
    const int acad = GetPrivateProfileInt(QStringLiteral("acadver"), QStringLiteral("2002"), 0, shared);
    if (acad == 0 || acad == 1)
        o.activateCad = acad == 1;
    const int cartOnly = GetPrivateProfileInt(QStringLiteral("ShopCart"), QStringLiteral("CartOnly"), 0, shared);
    if (cartOnly == 0 || cartOnly == 1)
        setQueueOnly(cartOnly == 1);
    if (cartOnly == 1)
        setBold(queueMode, true);
    const QString logPath = GetPrivateProfileString(QStringLiteral("FileLog"), QStringLiteral("LogPath"), kEmpty, shared);
    const int writeLog = GetPrivateProfileInt(QStringLiteral("FileLog"), QStringLiteral("WriteLog"), 0, shared);
    if (writeLog == 1)
        o.writeLog = true;
    if (!logPath.isEmpty() && writeLog == 1)
        o.logFile = logPath;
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

// Work the first tick and the first paint would wait for, done while the
// start timer runs: the native window (made hidden, as the tick's placement
// makes it), and the picture the style draws a group box's frame from,
// which it reads on its first use, loading every image-format plugin
// installed (about two milliseconds). One frame drawn into a scratch image
// leaves the picture ready.
void Quorvel::prepareFirstShow()
{
    winId();
    QImage scratch(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    QStyleOptionGroupBox box;
    box.initFrom(gridFrame);
    box.rect = scratch.rect();
    box.subControls = QStyle::SC_GroupBoxFrame;
    style()->drawComplexControl(QStyle::CC_GroupBox, &box, &painter, gridFrame);
}

void Quorvel::setViewerFontPath(const QString &folder) { viewer->setFontPath(folder); }
