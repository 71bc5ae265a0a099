#include "filecore/machine.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <climits>
#include <csignal>

#include <unistd.h>

namespace platform {
namespace {

// The first line of a small system file; empty when it cannot be read.
QByteArray firstLine(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine(256).trimmed();
}

// The system's machine id; empty where it has none (a host name would not
// do: clones share it, and it may change while a lock is held).
QByteArray systemMachineId()
{
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (const QByteArray id = firstLine(path); !id.isEmpty())
            return id;
    }
    return {};
}

} // namespace

QString machineTag()
{
    static const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(systemMachineId() + '\n' + bootId() + '\n' + processSpace(), QCryptographicHash::Sha256)
            .toHex()
            .left(8));
    return tag;
}

bool isThisBoot(const QString &tag)
{
    return !bootId().isEmpty() && !processSpace().isEmpty() && tag == machineTag();
}

QString machineName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return QStringLiteral("localhost");
    return QString::fromLocal8Bit(name);
}

QByteArray bootId()
{
    static const QByteArray id = firstLine("/proc/sys/kernel/random/boot_id");
    return id;
}

QByteArray processSpace()
{
    static const QByteArray space = [] {
        char link[64];
        const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link);
        return n > 0 ? QByteArray(link, int(n)) : QByteArray();
    }();
    return space;
}

bool processGone(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

qint64 processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (command) state ppid ...": the command may hold blanks and
    // parentheses, so the fields are counted after its last ")". The start
    // time is field 22, the 20th after the command.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    bool ok = false;
    const qint64 start = fields.value(19).toLongLong(&ok);
    return ok ? start : -1;
}

} // namespace platform
