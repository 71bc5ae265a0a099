/*
 * Builds a throwaway installation for a GUI test inside a QTemporaryDir, with app, user and tmp
 * folders, and points the platform layer's application path, user data path, user name and
 * registry file at it. The constructor clears forms, pending deletes and window-level state before
 * setting those paths. The destructor repeats the clearing and then empties the paths, so one
 * test's settings do not carry into the next. The writers place ini, list and drawing fixtures in
 * these folders; sharedIni and writeList follow masterDir, which setMaster can move. The wait
 * helpers check the browser's "awaited" flags first and only then wait up to a minute for its
 * signals.
 */
#include "appenv.h"

#include "app/quorvel.h"
#include "mkdwg.h"
#include "platform/forms.h"
#include "filecore/paths.h"
#include "platform/profile.h"
#include "settings/registry.h"
#include "filecore/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {
// One name serves as both the demo list's file name (kDemo + ".lst") and the library name written
// as lib1 in the index.
const QString kDemo = QStringLiteral("Demo Details");

// Copies the assets the build makes, never what running the program left in
// the bin folder (its settings, libraries made there, scratch files), so a
// test starts from a fresh installation whatever was run before.
void copyAssets(const QString &from, const QString &to)
{
    // An unset or missing build folder copies nothing, leaving the application folder empty apart
    // from what a test writes itself.
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return;
    const QStringList files = {QStringLiteral("failed.dwg"), QStringLiteral("Quorvel.chm"),
                               QStringLiteral("Quorvel_Logo.avi"), QStringLiteral("Quorvel.avi"),
                               kDemo + QStringLiteral(".lst")};
    // QFile::copy returns false for a missing source, and that result is ignored, so an asset
    // absent from the build is just skipped.
    for (const QString &f : files)
        QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
    // The iterator is not recursive: only plain files directly inside demo are copied, not
    // subfolders.
    QDirIterator it(QDir(from).filePath(QStringLiteral("demo")), QDir::Files);
    QDir(to).mkpath(QStringLiteral("demo"));
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QFile::copy(fi.filePath(), QDir(to).filePath(QStringLiteral("demo/") + fi.fileName()));
    }
    // The installation's index names the demo library, as the build's does.
    if (QFileInfo::exists(QDir(to).filePath(kDemo + QStringLiteral(".lst")))) {
        const QString ini = QDir(to).filePath(QStringLiteral("Quorvel.ini"));
        // The index is written only when the demo list was copied, so it never names a library
        // whose list is absent.
        platform::WritePrivateProfileString(QStringLiteral("Library"), QStringLiteral("libnum"), QStringLiteral("1"), ini);
        platform::WritePrivateProfileString(QStringLiteral("Library"), QStringLiteral("lib1"), kDemo, ini);
    }
}
} // namespace

AppEnv::AppEnv(const QString &user) : m_user(user)
{
    // Forms are unloaded and deferred deletes delivered before resetStates, so no window is left
    // to act on the reset variables or the new paths.
    platform::forms::unloadAll();
    settle(0);
    platform::resetStates();
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("app"));
    root.mkpath(QStringLiteral("user"));
    root.mkpath(QStringLiteral("tmp"));
    copyAssets(qEnvironmentVariable("QUORVEL_APP_DIR"), appDir());
    platform::setAppPath(appDir());
    platform::setUserDataPath(userDir());
    platform::setUserName(user);
    platform::setRegistryFile(registryFile());
}

AppEnv::~AppEnv()
{
    platform::forms::unloadAll();
    settle(0);
    platform::resetStates();
    // Paths are cleared only after unloadAll and settle, so closing windows still see this
    // environment's folders.
    platform::setAppPath(QString());
    platform::setUserDataPath(QString());
    platform::setUserName(QString());
    platform::setRegistryFile(QString());
}

QString AppEnv::appDir() const { return m_root.filePath(QStringLiteral("app")); }
QString AppEnv::userDir() const { return m_root.filePath(QStringLiteral("user")); }
QString AppEnv::tempDir() const { return m_root.filePath(QStringLiteral("tmp")); }
QString AppEnv::registryFile() const { return m_root.filePath(QStringLiteral("registry.ini")); }
QString AppEnv::appIni() const { return platform::joinPath(appDir(), QStringLiteral("Quorvel.ini")); }
QString AppEnv::userIni() const { return platform::joinPath(userDir(), m_user + QStringLiteral(".ini")); }
QString AppEnv::userList() const { return platform::joinPath(userDir(), m_user + QStringLiteral(".lst")); }
// An empty m_master means the application folder, so setMaster("") reverts masterDir, though it
// still writes an empty QVLpath.
QString AppEnv::masterDir() const { return m_master.isEmpty() ? appDir() : m_master; }
QString AppEnv::sharedIni() const { return platform::joinPath(masterDir(), QStringLiteral("Quorvel.ini")); }

void AppEnv::setMaster(const QString &folder)
{
    m_master = folder;
    platform::WritePrivateProfileString(QStringLiteral("Path"), QStringLiteral("QVLpath"), folder, appIni());
}

void AppEnv::writeIndex(const QStringList &libraries)
{
    // The whole section: a name left over from an earlier index would still count.
    QString section = QStringLiteral("libnum=%1").arg(libraries.size()) + QChar(u'\0');
    for (int i = 0; i < libraries.size(); ++i)
        section += QStringLiteral("lib%1=%2").arg(i + 1).arg(libraries[i]) + QChar(u'\0');
    // The index goes to masterDir's file, so setMaster must come first for the index to land in
    // the moved folder.
    platform::WritePrivateProfileSection(QStringLiteral("Library"), section, sharedIni());
}

QString AppEnv::writeList(const QString &name, const QStringList &lines)
{
    const QString path = platform::joinPath(masterDir(), name + QStringLiteral(".lst"));
    platform::writeLines(path, lines);
    return path;
}

void AppEnv::writeUserList(const QStringList &lines) { platform::writeLines(userList(), lines); }

void AppEnv::setUserSetting(const QString &section, const QString &key, const QString &value)
{
    platform::WritePrivateProfileString(section, key, value, userIni());
}

QString AppEnv::userSetting(const QString &section, const QString &key, const QString &def) const
{
    return platform::GetPrivateProfileString(section, key, def, userIni());
}

dwg::Properties AppEnv::drawingProperties()
{
    dwg::Properties p;
    p.title = QStringLiteral("Single door");
    p.subject = QStringLiteral("Doors");
    p.author = QStringLiteral("Quorvel tests");
    p.keywords = QStringLiteral("door, single, 900");
    p.comments = QStringLiteral("Single door, 900 wide, hinged on the left");
    return p;
}

QString AppEnv::drawing(const QString &name)
{
    mkdwg::Drawing d;
    // A 180 x 105 black image with a 60 x 85 white rectangle at (20, 10).
    d.preview = QImage(180, 105, QImage::Format_RGB32);
    d.preview.fill(Qt::black);
    QPainter(&d.preview).fillRect(20, 10, 60, 85, Qt::white); // something to see
    d.properties = drawingProperties();
    const QString target = QDir(tempDir()).filePath(name);
    try {
        mkdwg::write(target, d);
    } catch (const dwg::Error &e) {
        // Say so here: the test's own failure would come later and far away.
        QTest::qFail(qPrintable(QStringLiteral("AppEnv cannot write the drawing: ") + e.message()), __FILE__, __LINE__);
    }
    // The path is returned even after a failed write, when the file may not exist.
    return target;
}

QString AppEnv::brokenDrawing(const QString &name)
{
    const QString target = QDir(tempDir()).filePath(name);
    QFile f(target);
    // If the file cannot be opened, the path of a file that does not exist is returned.
    if (f.open(QIODevice::WriteOnly))
        f.write("not a drawing");
    return target;
}

Quorvel *AppEnv::mainWindow()
{
    // An existing main window is returned as is; otherwise it is made with this environment's
    // jobs.
    return platform::forms::getOrMake<Quorvel>(m_jobs);
}

Quorvel *AppEnv::startMain()
{
    Quorvel *q = mainWindow();
    // It shows as its load ends, and its first page's previews follow its
    // first paint: wait for those, however busy the machine is, and for the
    // activation that follows, which gives its controls the focus.
    const auto shown = [q] { return q->isVisible() && !q->browser()->previewsAwaited(); };
    // The two waits each get up to a minute, and activation is waited for only once the window is
    // shown.
    if (!QTest::qWaitFor(shown, 60000) || !QTest::qWaitForWindowActive(q, 60000))
        QTest::qFail("The main window did not show within a minute", __FILE__, __LINE__);
    return q;
}

bool AppEnv::previewsShown(const Quorvel *q)
{
    // The spy is attached before the flag is read, and no wait happens when nothing is awaited.
    QSignalSpy shown(q->browser(), &browse::LibraryBrowser::pagePreviewsShown);
    return !q->browser()->previewsAwaited() || shown.wait(60000);
}

bool AppEnv::selectionShown(const Quorvel *q)
{
    QSignalSpy shown(q->browser(), &browse::LibraryBrowser::selectionShown);
    return !q->browser()->selectionAwaited() || shown.wait(60000);
}

bool AppEnv::gesturesAnswered(const Quorvel *q)
{
    QSignalSpy answered(q->browser(), &browse::LibraryBrowser::gestureAnswered);
    // The loop rechecks the flag after each answer, since another gesture may still be waiting;
    // each wait has its own minute, so the whole call can take longer.
    while (q->browser()->gestureAwaited())
        if (!answered.wait(60000))
            return false;
    return true;
}

void AppEnv::settle(int ms)
{
    // Deletes queued before the wait are delivered first, so their objects are gone before timers
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(ms);
    // On a busy machine qWait can end on its sleep, before a timer that fell
    // due within `ms` was delivered: one more pass delivers it.
    QCoreApplication::processEvents();
    // Deletes queued by the handlers run during the wait are delivered before returning.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList AppEnv::lines(const QString &path) { return platform::readLines(path); }
