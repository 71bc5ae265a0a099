#pragma once
// A share that shows another computer's writes late, standing for two
// computers: one folder mounted twice with bindfs, a user-space file system
// (as sshfs and rclone are), which keeps what it learnt of a file's status
// for a while.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "bindfs.h"


// One folder mounted twice with bindfs: what one mount shows of a file's
// status it keeps for a second, whatever is written through the other.
class CachedShare {
public:
    CachedShare()
    {
        m_whyNot = whyNoBindfs();
        if (!m_whyNot.isEmpty())
            return;
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        QDir(m_dir.path()).mkpath(QStringLiteral("share"));
        for (int i = 0; i < 2 && m_whyNot.isEmpty(); ++i) {
            QDir(m_dir.path()).mkpath(mount(i));
            QProcess mounting;
            mounting.start(bindfs, {folder(), mount(i)});
            if (mounting.waitForFinished(60000) && mounting.exitCode() == 0)
                ++m_mounted;
            else
                m_whyNot = QStringLiteral("bindfs could not mount a folder here: %1")
                               .arg(QString::fromLocal8Bit(mounting.readAllStandardError()).trimmed());
        }
    }
    ~CachedShare()
    {
        for (int i = 0; i < m_mounted; ++i)
            unmountLazily(mount(i));
    }
    CachedShare(const CachedShare &) = delete;
    CachedShare &operator=(const CachedShare &) = delete;

    // Why there is no such share here; empty when there is.
    QString whyNot() const { return m_whyNot; }
    // The folder itself, and its mounts 0 and 1.
    QString folder() const { return m_dir.filePath(QStringLiteral("share")); }
    QString mount(int i) const { return m_dir.filePath(QStringLiteral("mount%1").arg(i)); }

private:
    QTemporaryDir m_dir;
    QString m_whyNot;
    int m_mounted = 0;
};
