#pragma once
// What a member of a shared folder may leave where a drawing was, for the
// copies' tests: a pipe, a link to a device, a folder, an empty file. A pipe
// opened for reading the ordinary way waits for a writer that never comes,
// so the copy under test runs in a child process that ends itself: a copy
// that blocks fails the test instead of hanging the suite.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The kinds of non-drawing, each with the reason a copy gives for it.
struct NonDrawing {
    const char *kind;
    const char *why;
};
inline constexpr NonDrawing nonDrawingKinds[] = {
    {"pipe", "it is a pipe, not a drawing"},
    {"link to /dev/zero", "it is a device, not a drawing"},
    {"folder", "it is a folder, not a drawing"},
    {"empty file", "it is empty"},
};

// Replaces the file at `path` by a non-drawing of `kind`.
inline bool putNonDrawing(const QString &path, const QString &kind)
{
    QFile::remove(path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
    if (kind == QLatin1String("link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path + QStringLiteral("/inside"));
    QFile empty(path);
    return empty.open(QIODevice::WriteOnly);
}

// Runs `check` in a forked child of this test that is ended after a minute
// at the latest; true when it returned true.
inline bool finishesInChild(const std::function<bool()> &check)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In the child: `got` compared with `expected`, what differs said on stderr.
inline bool sameLines(const QStringList &got, const QStringList &expected)
{
    if (got == expected)
        return true;
    qWarning("got:      %s\nexpected: %s", qPrintable(got.join(QLatin1String(" / "))),
             qPrintable(expected.join(QLatin1String(" / "))));
    return false;
}
