#include "appenv.h"

#include "app/quorvel.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Copies the built assets (not the programs) from the build's bin folder.
void copyAssets(const QString &from, const QString &to)
{
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (fi.isExecutable())
            continue;
        const QString rel = QDir(from).relativeFilePath(fi.filePath());
        const QString target = QDir(to).filePath(rel);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(fi.filePath(), target);
    }
}
} // namespace

AppEnv::AppEnv(const QString &user) : m_user(user)
{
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
QString AppEnv::masterDir() const { return m_master.isEmpty() ? appDir() : m_master; }
QString AppEnv::sharedIni() const { return platform::joinPath(masterDir(), QStringLiteral("Quorvel.ini")); }

void AppEnv::setMaster(const QString &folder)
{
    m_master = folder;
    platform::WritePrivateProfileString(QStringLiteral("Path"), QStringLiteral("QVLpath"), folder, appIni());
}

void AppEnv::writeIndex(const QStringList &libraries)
{
    const QString ini = sharedIni();
    platform::WritePrivateProfileString(QStringLiteral("Library"), QStringLiteral("libnum"),
                                        QString::number(libraries.size()), ini);
    for (int i = 0; i < libraries.size(); ++i)
        platform::WritePrivateProfileString(QStringLiteral("Library"),
                                            QStringLiteral("lib%1").arg(i + 1), libraries[i], ini);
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

QString AppEnv::drawing(const QString &name)
{
    const QString fixtures = qEnvironmentVariable("QUORVEL_FIXTURES");
    const QString target = QDir(tempDir()).filePath(name);
    QFile::remove(target);
    QFile::copy(QDir(fixtures).filePath(QStringLiteral("r2004_tika_props.dwg")), target);
    return target;
}

QString AppEnv::brokenDrawing(const QString &name)
{
    const QString target = QDir(tempDir()).filePath(name);
    QFile f(target);
    if (f.open(QIODevice::WriteOnly))
        f.write("not a drawing");
    return target;
}

Quorvel *AppEnv::startMain()
{
    Quorvel *q = platform::forms::get<Quorvel>();
    QElapsedTimer t;
    t.start();
    while (!q->isVisible() && t.elapsed() < 2000)
        settle(10);
    return q;
}

void AppEnv::settle(int ms)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList AppEnv::lines(const QString &path) { return platform::readLines(path); }
