#pragma once
// A folder reached as over a slow share: bench_slowfs (slowfs.c) shows it
// again at a mount point of its own, answering each look-up of a drawing
// (a `stat`) and each open of one that many microseconds late. Unmounted
// when destroyed. Made before anything is measured: the mount is waited for.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

class SlowMount {
public:
    struct Lateness {
        int statUs = 0;
        int openUs = 0;
    };

    // Shows `folder` at `mountPoint` (both made when missing) as `lateness` says.
    SlowMount(const QString &folder, const QString &mountPoint, Lateness lateness) : m_mountPoint(mountPoint)
    {
        QDir().mkpath(folder);
        QDir().mkpath(mountPoint);
        m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        m_daemon.start(QStringLiteral(QUORVEL_APP_DIR "/bench_slowfs"),
                       {folder, mountPoint, QStringLiteral("--stat-us"), QString::number(lateness.statUs),
                        QStringLiteral("--open-us"), QString::number(lateness.openUs)});
        const QDeadlineTimer deadline(10000);
        while (!mounted() && m_daemon.state() != QProcess::NotRunning && !deadline.hasExpired())
            QThread::msleep(10);
    }
    ~SlowMount()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        // Lazily: a file still open there does not keep the mount.
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-uz"), m_mountPoint});
        if (!m_daemon.waitForFinished(10000))
            m_daemon.kill();
    }
    SlowMount(const SlowMount &) = delete;
    SlowMount &operator=(const SlowMount &) = delete;

    // Whether the folder is shown there (no FUSE on the machine: not).
    bool mounted() const
    {
        struct stat point {}, parent {};
        const QByteArray path = QFile::encodeName(m_mountPoint);
        return ::stat(path.constData(), &point) == 0 && ::stat((path + "/..").constData(), &parent) == 0
            && point.st_dev != parent.st_dev;
    }
    QString path() const { return m_mountPoint; }
    // The daemon that answers for the share: stopped, the share answers
    // nothing until it goes on.
    qint64 daemon() const { return m_daemon.processId(); }

private:
    QString m_mountPoint;
    QProcess m_daemon;
};
