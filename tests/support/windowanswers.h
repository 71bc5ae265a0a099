#pragma once
// Whether the window's thread answers the user while work waits: a timer
// on it fires, and a button shown now takes a click as the user gives it
// (a nested event loop that shuts out user input would not take it).
#include <QPushButton>
#include <QTest>
#include <QTimer>

inline bool windowAnswers()
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    if (!QTest::qWaitFor([&ticks] { return ticks >= 3; }, 60000))
        return false;
    QPushButton other(QStringLiteral("Other"));
    other.show();
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&other, Qt::LeftButton);
    return clicks == 1;
}
