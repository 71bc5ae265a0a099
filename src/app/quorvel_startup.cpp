// Start-up of the main window: settings files, the write probe, the user's
// own files, the library box, the options and the ribbon tab, the library
// used last. Runs at every load of the window; shows no message.
#include "app/quorvel.h"

#include "app/help.h"

#include "dwg/dwgviewx.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {
const QString kEmpty;

QString appIni() { return platform::joinPath(platform::appPath(), QStringLiteral("Quorvel.ini")); }

// The library index holds at most what a 16-bit counter can count.
constexpr int kMaxLibraries = 32767;

// Creates "$write.tmp" in the folder and removes it again; false when the
// folder cannot be written.
bool writeProbe(const QString &folder)
{
    const QString probe = platform::joinPath(folder, QStringLiteral("$write.tmp"));
    QFile f(probe);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    if (QFileInfo::exists(probe)) {
        QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(probe);
    }
    return true;
}
} // namespace

// Unloads another window by its class name; nothing when it is not loaded.
// (The windows named here are built elsewhere and need not be linked in.)
void Quorvel::unloadForm(const char *className)
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        auto *f = qobject_cast<platform::Form *>(w);
        if (f && f != this && f->isLoaded()
            && (qstrcmp(f->metaObject()->className(), className) == 0
                || f->objectName() == QLatin1String(className))) {
            platform::forms::unload(f);
            return;
        }
    }
}

void Quorvel::Form_Load()
{
    QuorvelState &v = vars();
    const QString app = platform::appPath();

    // 1. Master libraries folder.
    v.QVLpath = GetPrivateProfileString(QStringLiteral("Path"), QStringLiteral("QVLpath"), kEmpty, appIni());
    if (v.QVLpath.isEmpty()) {
        v.QVLpath = app;
        platform::WritePrivateProfileSection(QStringLiteral("Path"), kEmpty, appIni());
        WritePrivateProfileString(QStringLiteral("Path"), QStringLiteral("QVLpath"), app, appIni());
    }
    // 2. Help file.
    setAppHelpFile(helpFilePath());
    // 3-5.
    hide();
    platform::setBusy(true);
    unloadForm("PrintLib");
    unloadForm("Search");
    // 6. The insert mode selected in the design.
    for (int m = 0; m < 3; ++m) {
        if (modeButton(m)->isChecked()) {
            setBold(modeButton(m), true);
            Check4->setEnabled(m == 0);
        }
    }
    // 7. Write probe.
    bool probeOk = writeProbe(v.QVLpath);
    Command1->setEnabled(true);
    Command7->setEnabled(true);
    Command9->setEnabled(true);
    const QString shared = v.sharedIni();
    readSharedOptions(shared);
    // 9. User name.
    v.lpusername = platform::userName();
    v.options.user = v.lpusername;
    StatusBar1->setPanelText(4, QStringLiteral("MyLib Name: ") + v.lpusername);
    // 10. The user's own folder (private, not the shared temporary folder).
    v.tfolder = platform::userDataPath();
    if (!QFileInfo(v.tfolder).isDir())
        probeOk = false;
    v.tfile = platform::joinPath(v.tfolder, v.lpusername + QStringLiteral(".lst"));
    // 11-13.
    platform::createIfAbsent(v.tfile);
    v.tmpini = platform::joinPath(v.tfolder, v.lpusername + QStringLiteral(".ini"));
    prepareUserIni();
    // 14-16. The library box: the personal library, then the index.
    Combo1->addItem(v.lpusername);
    v.emode = 0;
    Labelx->hide();
    const QString last = GetPrivateProfileString(QStringLiteral("LibLoad"), QStringLiteral("LastLoad"), kEmpty, v.tmpini);
    v.library = v.libraryFile(last);
    Combo1->setEditText(last);
    const int libnum = std::min(GetPrivateProfileInt(QStringLiteral("Library"), QStringLiteral("libnum"), -1, shared), kMaxLibraries);
    for (int i = 1; i <= libnum; ++i)
        Combo1->addItem(GetPrivateProfileString(QStringLiteral("Library"), QStringLiteral("lib%1").arg(i), kEmpty, shared));
    // 17.
    Frame8->hide();
    v.panenbr = 1;
    v.grouplib = 2;
    v.fwdctr = 0;
    v.bwdctr = 0;
    Command2->setEnabled(false);
    // 18. Always on top.
    if (GetPrivateProfileInt(QStringLiteral("Settings"), QStringLiteral("AOT"), -1, v.tmpini) == 1) {
        platform::SetAlwaysOnTop(this, true);
        Check2->setChecked(true);
        v.AOT = 1;
    }
    // 19.
    Command3->setEnabled(false);
    // 20-24.
    const int mode = restoreUserOptions();
    // 25. The library used last.
    loadLastLibrary(last.isEmpty());
    // 26.
    platform::setBusy(false);
    // 27. Font folder of the viewer.
    v.Fontpath = GetPrivateProfileString(QStringLiteral("Printing"), QStringLiteral("Fontpath"), kEmpty, shared);
    if (v.Fontpath.isEmpty())
        v.Fontpath = platform::joinPath(app, QStringLiteral("fonts"));
    setViewerFontPath(v.Fontpath);
    // 28.
    if (!probeOk) {
        Command1->setEnabled(false);
        Command7->setEnabled(false);
        Command9->setEnabled(false);
    }
    syncInsertOptions();
    // 29. The first tick places and shows the window.
    Timer1->start();
    // 30.
    if (mode == 2) {
        setPicture(Command11, ImageList1, 19);
        Command11->setText(QStringLiteral("&Open"));
    }
}

// 8. Options from the shared settings file.
void Quorvel::readSharedOptions(const QString &shared)
{
    QuorvelState &v = vars();
    insert::Options &o = v.options;
    o.nameCheck = GetPrivateProfileInt(QStringLiteral("libload"), QStringLiteral("xbcheck"), 0, shared) != 0;
    o.keepFiledia = GetPrivateProfileInt(QStringLiteral("libload"), QStringLiteral("fds"), 1, shared) == 1;
    const int acad = GetPrivateProfileInt(QStringLiteral("acadver"), QStringLiteral("2002"), 0, shared);
    if (acad == 0 || acad == 1)
        o.activateCad = acad == 1;
    const int cartOnly = GetPrivateProfileInt(QStringLiteral("ShopCart"), QStringLiteral("CartOnly"), 0, shared);
    if (cartOnly == 0) {
        Option1->setEnabled(true);
        Option2->setEnabled(true);
        Option3->setEnabled(true);
    } else if (cartOnly == 1) {
        Option4->setChecked(true);
        Option1->setEnabled(false);
        Option2->setEnabled(false);
        Option3->setEnabled(false);
        setBold(Option4, true);
    }
    const QString logPath = GetPrivateProfileString(QStringLiteral("FileLog"), QStringLiteral("LogPath"), kEmpty, shared);
    const int writeLog = GetPrivateProfileInt(QStringLiteral("FileLog"), QStringLiteral("WriteLog"), 0, shared);
    if (writeLog == 1)
        o.writeLog = true;
    if (!logPath.isEmpty() && writeLog == 1)
        o.logFile = logPath;
}

// 12-13. The per-user settings file: created with its first content when it
// is really absent (never emptied because a look-up failed).
void Quorvel::prepareUserIni()
{
    const QString ini = vars().tmpini;
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        f.close();
        platform::WritePrivateProfileSection(QStringLiteral("LibLoad"), kEmpty, ini);
        platform::WritePrivateProfileSection(QStringLiteral("Settings"), kEmpty, ini);
        WritePrivateProfileString(QStringLiteral("LibLoad"), QStringLiteral("LastLoad"), kEmpty, ini);
        WritePrivateProfileString(QStringLiteral("LibLoad"), QStringLiteral("del"), QStringLiteral("1"), ini);
        WritePrivateProfileString(QStringLiteral("Settings"), QStringLiteral("ProjectPath"), kEmpty, ini);
        WritePrivateProfileString(QStringLiteral("Settings"), QStringLiteral("Insertmode"), QStringLiteral("1"), ini);
        WritePrivateProfileString(QStringLiteral("Settings"), QStringLiteral("AOT"), QStringLiteral("1"), ini);
    } else if (GetPrivateProfileInt(QStringLiteral("Settings"), QStringLiteral("AOT"), -1, ini) == -1) {
        WritePrivateProfileString(QStringLiteral("Settings"), QStringLiteral("AOT"), QStringLiteral("1"), ini);
    }
    // The drawing-properties reader is built in: nothing to register, but the
    // one-time marker is kept as before.
    if (GetPrivateProfileInt(QStringLiteral("Settings"), QStringLiteral("DWGPROPS"), 0, ini) == 0)
        WritePrivateProfileString(QStringLiteral("Settings"), QStringLiteral("DWGPROPS"), QStringLiteral("1"), ini);
}

// 20-24. Insert mode, AutoScale, scale, Explode and ribbon tab. Returns the
// stored insert mode.
int Quorvel::restoreUserOptions()
{
    QuorvelState &v = vars();
    const QString ini = v.tmpini;
    const int mode = GetPrivateProfileInt(QStringLiteral("Settings"), QStringLiteral("insertmode"), 1, ini);
    if (QRadioButton *b = modeButton(mode)) {
        b->setChecked(true);
        const bool block = mode == 0;
        Check1->setEnabled(block);
        Label1->setEnabled(block);
        if (block) {
            Check4->setEnabled(true);
            x->setEnabled(true);
            v.xmode = 1;
        }
    }
    if (GetPrivateProfileInt(QStringLiteral("Settings"), QStringLiteral("autoscale"), 1, ini) == 1)
        Check1->setChecked(true);
    x->setText(GetPrivateProfileString(QStringLiteral("Settings"), QStringLiteral("XYZ"), QStringLiteral("1"), ini));
    if (GetPrivateProfileInt(QStringLiteral("settings"), QStringLiteral("XPmode"), 0, ini) == 1)
        Check4->setChecked(true);
    v.RibSet = GetPrivateProfileInt(QStringLiteral("Settings"), QStringLiteral("RibSet"), 0, ini);
    if (v.RibSet == 0)
        Picture5_Click();
    else if (v.RibSet == 2)
        Picture9_Click();
    return mode;
}

// 25. Loads the library used last, unless the one-shot marker "del" says to
// start without one.
void Quorvel::loadLastLibrary(bool lastWasEmpty)
{
    QuorvelState &v = vars();
    const int del = GetPrivateProfileInt(QStringLiteral("LibLoad"), QStringLiteral("del"), -1, v.tmpini);
    bool load = true;
    if (del == 0 && lastWasEmpty) {
        load = false;
    } else if (del == 1) {
        WritePrivateProfileString(QStringLiteral("LibLoad"), QStringLiteral("del"), QStringLiteral("0"), v.tmpini);
        load = false;
    } else if (!QFileInfo(v.library).isFile()) {
        load = false;
    }
    if (load && loadListAtStartUp())
        return;
    // No library.
    for (int n = 1; n <= 20; ++n)
        cellWidget(n)->hide();
    Labelx->show();
}

void Quorvel::setViewerFontPath(const QString &folder) { DwgViewX1->setFontPath(folder); }
