#pragma once
// Test helper: a CAD call's answer waited for in place. The program itself
// takes every answer through the event loop; a test reads more plainly when
// it asks and checks in a line:
//
//   QCOMPARE(cadtest::answer(app.VersionAsync()), "16.2s");
//
// The call's failure (cad::Error) is thrown here as it would reach the
// program's own handler. User input is held back while waiting, so a test's
// own clicks are never handled inside the wait.
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>

namespace cadtest {

template <typename T>
T answer(QFuture<T> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        while (!future.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();   // throws the call's failure
    else
        return future.result();
}

} // namespace cadtest
