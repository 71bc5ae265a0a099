#pragma once
// The two small files the insertion routines write: the user's drawing
// queue ("<user>.crt", one drawing path a line) and the activity log (a CSV
// file: three header lines when new, then one record per insertion).
#include "filecore/filefault.h"
#include "filecore/filelock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace insert {

class RecordWrites;

// "<user>.crt" in the user's private data folder.
QString queueFilePath(const QString &user);

// Adds `path` as one line at the end of the user's queue, creating the file
// when it is absent; never rewrites what is there. False on failure, with
// the queue as it was and `why` saying what happened. `wait` says how it
// waits while another process holds the queue's lock.
bool appendToQueue(const QString &user, const QString &path, platform::FileFault *why = nullptr,
                   const platform::LockWait &wait = {});

// A CSV field: as it is, or in double quotes (inner quotes doubled) when it
// holds a comma, a double quote or a line break.
QString csvField(const QString &text);

// The date and time as the log shows them: the locale's short date, a
// blank and its time with seconds; at midnight exactly the date alone.
QString logDateTime(const QDateTime &when);

// One record: date and time, user, drawing, method, each followed by ",".
QString logRecord(const QDateTime &when, const QString &user, const QString &drawing, const QString &method);

// Why records cannot be appended at `logFile` ("" when they can be tried):
// no path, a relative one, a folder that does not exist, or a folder in the
// file's place. The options dialog keeps logging on only without one.
QString logPathProblem(const QString &logFile);

// Appends `record` to the log at `logFile`; a new or empty file gets the
// header lines first. Nothing that was there is ever lost: a record that
// cannot be written whole is taken out again. A path logPathProblem()
// finds fault with writes nothing (false, `why` untouched); a failed write
// gives false and `why`.
bool appendToLog(const QString &logFile, const QString &record, platform::FileFault *why = nullptr);

// The activity log as this run of the program writes it. The insertion
// options own it; their copies share it (the search window inserts with a
// copy of the main window's options).
// - The log's folder is opened once, when the first record of a log file is
//   written, and every record of that file goes beneath that handle: a
//   folder swapped for a link afterwards (the log folder is often shared)
//   takes no record.
// - A record takes the log's lock and holder file as every writer of a
//   shared file does (filereplace.h), so a colleague's write from another
//   computer is waited for too.
// - The user is told once for each log file that cannot be written.
// Its copies may write from any thread, one record at a time.
class ActivityLog {
public:
    ActivityLog() : ActivityLog(platform::FileLock::kWaitMs) {}
    // `waitMs`: how long one try of a record waits for a lock another
    // process holds, before it ends in use (RecordWrites tries it again).
    explicit ActivityLog(int waitMs);

    // appendToLog() to `logFile`, as above; `wait` is told whom a record
    // waits for, and may give it up.
    bool append(const QString &logFile, const QString &record, platform::FileFault *why = nullptr,
                const platform::LockWait &wait = {}) const;
    // True the first time `logFile` is asked about.
    bool firstTime(const QString &logFile) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The log step of an insertion: when `writeLog` is 1 the record for now. A
// record that cannot be written is reported: the insertion happened, but
// the log the administrator relies on does not show it. The user is told
// once for each log file `log` has not yet told of.
void logInsertion(int writeLog, const QString &logFile, const QString &user, const QString &drawing,
                  const QString &method, const ActivityLog &log);
// The same, the record taken now and written by `records`, after the
// records asked before it, whenever the log's lock comes; the user is told
// of a record that could not be written (once for each log file), whatever
// window asked. `kept` runs once the record is written or waits, unless
// `context` is gone by then (RecordWrites::write()).
void logInsertionLater(RecordWrites &records, int writeLog, const QString &logFile, const QString &user,
                       const QString &drawing, const QString &method, const ActivityLog &log, QObject *context,
                       std::function<void()> kept);

} // namespace insert
