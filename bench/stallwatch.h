#pragma once
// How long the window's thread stops answering while an action runs: the
// action is begun from the event loop, as a click's handler is, and its
// result awaited from the loop too, asked at every tick of a 5 ms timer on
// the window's thread, never waited for in a blocking call.
//
// Two figures: the longest gap between two ticks (work that keeps the
// thread to itself shows whole), and the longest the thread went without
// coming back to this loop (a tick served inside a loop of the action's
// own, a nested loop, serves timers but not the user's clicks and keys,
// which such a loop leaves out or runs inside the action).
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

struct Stall {
    double longestMs = 0;          // between two ticks of the timer
    double outsideLoopMs = 0;      // between two ticks served by this loop
    bool done = false;             // the result came within the limit
};

// Runs the event loop from `begin` until `done` says so, or `limitMs` pass.
inline Stall watchStall(const std::function<void()> &begin, const std::function<bool()> &done, int limitMs = 120000)
{
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QElapsedTimer sinceTick, sinceOwnTick;
    Stall stall;
    qint64 longest = 0, outside = 0;
    int ownLevel = 0;
    bool begun = false;
    QDeadlineTimer limit;
    const auto tick = [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.start();
        if (QThread::currentThread()->loopLevel() == ownLevel) {
            outside = std::max(outside, sinceOwnTick.nsecsElapsed());
            sinceOwnTick.start();
        }
        // Ended only back in this loop, so that the last stretch outside it
        // is counted.
        if (!begun || QThread::currentThread()->loopLevel() != ownLevel)
            return;
        stall.done = done();
        if (stall.done || limit.hasExpired())
            loop.quit();
    };
    QObject::connect(&ticks, &QTimer::timeout, &loop, tick);
    QTimer::singleShot(0, &loop, [&] {
        ownLevel = QThread::currentThread()->loopLevel();
        limit.setRemainingTime(limitMs);
        sinceTick.start();
        sinceOwnTick.start();
        ticks.start();
        begin();
        begun = true;
        tick();
    });
    loop.exec();
    stall.longestMs = longest / 1e6;
    stall.outsideLoopMs = outside / 1e6;
    return stall;
}
