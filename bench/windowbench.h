#pragma once
// The main of a benchmark that drives the program's windows: offscreen
// unless a display is asked for, the build's application folder, one
// application object around the runs. `cleanup` runs while the application
// object still exists (fixtures holding windows go there).
#include "platform/drawingthreads.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

inline int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &cleanup)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUORVEL_APP_DIR"))
        qputenv("QUORVEL_APP_DIR", QUORVEL_APP_DIR);
    QApplication app(argc, argv);
    // The windows measured as the program runs them.
    platform::keepOneSharedThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cleanup();
    return 0;
}
