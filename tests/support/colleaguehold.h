#pragma once
// A colleague on another computer holding the lock of a shared file, as this
// computer sees it: only their holder file beside the file, fresh (a share
// may keep each computer's byte-range locks to itself). Let go by removing
// it, as they do when their write is over.
#include "filecore/filelock.h"
#include "filecore/lockholder.h"
#include "filecore/machine.h"

#include <QFile>
#include <QFileInfo>

class ColleagueHold {
public:
    // Holds the lock of the file at `file`; `computer` is what the colleague's
    // computer is called.
    explicit ColleagueHold(const QString &file, const QString &computer = QStringLiteral("ws7"))
        : m_path(QFileInfo(file).absolutePath() + QLatin1Char('/') + platform::FileLock::holderName(QFileInfo(file).fileName()))
    {
        platform::LockHolder holder = platform::LockHolder::thisProcess();
        holder.machine = platform::machineTag() == QLatin1String("00000000") ? QStringLiteral("11111111")
                                                                              : QStringLiteral("00000000");
        holder.machineName = computer;
        // Whole at its name, as a holder file appears.
        QFile made(m_path + QStringLiteral(".new"));
        m_held = made.open(QIODevice::WriteOnly) && made.write(holder.text()) == holder.text().size() && made.flush()
            && QFile::rename(made.fileName(), m_path);
    }
    ~ColleagueHold() { letGo(); }
    ColleagueHold(const ColleagueHold &) = delete;
    ColleagueHold &operator=(const ColleagueHold &) = delete;

    bool isHeld() const { return m_held; }
    void letGo()
    {
        if (m_held)
            QFile::remove(m_path);
        m_held = false;
    }

private:
    QString m_path;
    bool m_held = false;
};
