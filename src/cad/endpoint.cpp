/*
 * Works out where the CAD socket lives, checks that the socket's folder belongs to this user
 * alone, and tells whether a process id still runs, using POSIX calls together with Qt's standard
 * paths.
 */
#include "cad/endpoint.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace cad {

QString defaultSocketPath()
{
    // A set environment variable is returned as it stands, without any checks.
    const QString fromEnv = qEnvironmentVariable("QUORVEL_CAD_SOCKET");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Qt makes sure this folder exists, is the user's own and has mode 0700.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When Qt has no runtime folder, a per-user folder under the temporary folder is used instead,
    // for example runtime-1000 for user id 1000.
    if (runtime.isEmpty())
        runtime = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(geteuid());
    return runtime + QStringLiteral("/quorvel/cad.socket");
}

bool ensurePrivateFolder(const QString &folder, QString *error)
{
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is accepted, so an existing folder still goes through the checks below.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("Cannot create the folder %1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder fails S_ISDIR and is refused.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("%1 is not a folder.").arg(folder);
        return false;
    }
    // The folder must belong to the effective user and give no write access to its group or to
    // others.
    if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        *error = QStringLiteral("The folder %1 is not private to this user.").arg(folder);
        return false;
    }
    return true;
}

bool processRunning(qint64 pid)
{
    // Signal 0 sends nothing and only probes the process. Any failure, including a lack of
    // permission, counts as not running.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    // "<pid> (<name>) <state> ...": Z is a zombie.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without /proc, the answer from kill stands.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // A process name may itself hold ')', so the last one is used. The state is the character two
    // places after it, as in "42 (a) b) Z".
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace cad
