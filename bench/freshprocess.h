#pragma once
// First use, measured as a user meets it: each repetition runs in a process
// of its own (a child of the benchmark), so nothing the program keeps or
// warms up in memory is there yet. The child does its work, prints the
// milliseconds it measured as the first line of its output, and ends.
#include "installation.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace freshprocess {

// Runs `program` with `arguments` and gives the figures it printed on its
// first line, blank-separated (none when it printed none or failed).
inline QList<double> runFigures(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, arguments);
    child.waitForFinished(60000);
    QList<double> figures;
    if (child.exitCode() != 0)
        return figures;
    const QList<QByteArray> words = child.readAllStandardOutput().split('\n').first().simplified().split(' ');
    for (const QByteArray &word : words) {
        bool ok = false;
        const double value = word.toDouble(&ok);
        if (!ok)
            return {};
        figures.append(value);
    }
    return figures;
}

// Runs `program` with `arguments` and gives the milliseconds it printed
// (negative when it printed none). With `untilOutput`, the milliseconds
// from starting the process to its first output instead.
inline double run(const QString &program, const QStringList &arguments, bool untilOutput = false)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    if (!child.waitForReadyRead(60000))
        return -1;
    const double outputAt = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(60000);
    bool ok = false;
    const double printed = child.readAllStandardOutput().split('\n').first().trimmed().toDouble(&ok);
    if (child.exitCode() != 0 || !ok)
        return -1;
    return untilOutput ? outputAt : printed;
}

// The median of `times` (negative when there are none).
inline double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? -1 : times[times.size() / 2];
}

// Times measured side by side with a reference, a pair a repetition: their
// medians, and the median and range of the ratios of the pairs.
struct SideBySide {
    QList<double> measured, reference, ratios;

    void add(double measuredMs, double referenceMs)
    {
        measured.append(measuredMs);
        reference.append(referenceMs);
        ratios.append(measuredMs / referenceMs);
    }
    double measuredMs() const { return median(measured); }
    double referenceMs() const { return median(reference); }
    double ratio() const { return median(ratios); }
    double minRatio() const { return ratios.isEmpty() ? -1 : *std::min_element(ratios.begin(), ratios.end()); }
    double maxRatio() const { return ratios.isEmpty() ? -1 : *std::max_element(ratios.begin(), ratios.end()); }
};

// One benchmark repetition a child; the median of the repetitions goes to
// `median` (milliseconds).
template <class Child> void measure(benchmark::State &state, Child child, double &median)
{
    QList<double> times;
    for (auto _ : state) {
        const double ms = child();
        if (ms < 0) {
            state.SkipWithError("the child process gave no time");
            return;
        }
        times.append(ms);
        state.SetIterationTime(ms / 1000);
    }
    median = freshprocess::median(times);
}

// Prints, as a child's output, the process's peak resident memory in MB.
// VmHWM, not getrusage(): a process's maximum from getrusage() carries over
// from the parent it was forked from, this one is its own.
inline void printPeakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("%.1f\n", line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0);
    }
}

} // namespace freshprocess
