#pragma once
// What the file readers' fuzz targets share: a folder of the process's own
// for the file each run writes (in memory, /dev/shm, where there is one, so
// a run costs no disk), and a check that stops the run where an input breaks
// what the readers promise, so libFuzzer keeps that input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Made at the first call; removed when the process exits (a check that
// stops a run leaves it, with the input that stopped it).
inline const QString &scratchFolder()
{
    static const QString folder = [] {
        const QByteArray base = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : qgetenv("TMPDIR").isEmpty()
            ? QByteArray("/tmp") : qgetenv("TMPDIR");
        QByteArray name = base + "/quorvel-fuzz-XXXXXX";
        if (!::mkdtemp(name.data()))
            std::abort();
        static const QString made = QString::fromLocal8Bit(name);
        std::atexit([] { QDir(made).removeRecursively(); });
        return made;
    }();
    return folder;
}

// The file `name` in the scratch folder, holding `bytes`.
inline QString scratchFile(const QString &name, QByteArrayView bytes)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    return path;
}

// Stops the run, naming what did not hold, when `holds` is false.
inline void check(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
