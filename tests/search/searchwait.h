#pragma once
// A search runs on while the window's event loop turns; tests wait for its
// end as the window tells it (or for the window to go).
#include "search/search.h"

#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

// Waits until the search under way in `window` has ended, or the window
// has gone; false when neither came within `timeoutMs` (a bound against a
// hang, not a pace).
inline bool waitForSearch(Search *window, int timeoutMs = 300000)
{
    const QPointer<Search> watched(window);
    if (!watched || !watched->searching())
        return true;
    QEventLoop loop;
    QObject::connect(window, &Search::searchEnded, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !watched || !watched->searching();
}

// Waits until the preview of the result picked in `window` is shown (it is
// read on a thread of its own); false when it did not come within a minute.
inline bool waitForPreview(Search *window)
{
    QSignalSpy shown(window, &Search::previewShown);
    return !window->previewAwaited() || shown.wait(60000);
}
