/*
 * Writes two shared text files. The per-user drawing queue holds one path per line, and the
 * activity log holds one CSV record per line beneath a three-line header. logRecord builds each
 * record from csvField and logDateTime, and logPathProblem checks the log path before any write.
 * Copies of an ActivityLog share one State, which holds the open folder of the last log written
 * and the log files already reported, so each failing log is reported to the user only once.
 * logInsertion writes at once, and logInsertionLater passes the write to RecordWrites.
 */
#include "insert/queuelog.h"

#include "insert/recordwrites.h"
#include "platform/messagebox.h"
#include "filecore/filereplace.h"
#include "filecore/paths.h"
#include "filecore/textfile.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace insert {

QString queueFilePath(const QString &user)
{
    // The queue file is named after the user: user `u` gives u.crt in the user data folder.
    return platform::joinPath(platform::userDataPath(), user + QStringLiteral(".crt"));
}

namespace {
bool appended(const platform::FileFault &fault, platform::FileFault *why)
{
    // Fills *why only on failure and only when it is given, so a caller's fault value is left
    // unchanged on success.
    if (!fault.ok() && why)
        *why = fault;
    return fault.ok();
}
} // namespace

bool appendToQueue(const QString &user, const QString &path, platform::FileFault *why, const platform::LockWait &wait)
{
    return appended(platform::appendLines(queueFilePath(user), {path}, {}, wait), why);
}

QString csvField(const QString &text)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(special))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the text is wrapped: a"b becomes "a""b", and a,b becomes
    // "a,b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString logDateTime(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    // A time of exactly midnight shows the date alone.
    if (when.time() == QTime(0, 0))
        return date;
    // The long time format without the time zone ("t"), as a general date shows it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removes each run of t letters that stands as its own word, along with the space before it;
    // the later trim handles a format that began with one.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return date + QLatin1Char(' ') + locale.toString(when.time(), timeFormat.trimmed());
}

QString logRecord(const QDateTime &when, const QString &user, const QString &drawing, const QString &method)
{
    QString record;
    // Every field, the last included, is followed by a comma, which matches the header's trailing
    // comma: four fields give four commas.
    for (const QString &field : {logDateTime(when), user, drawing, method})
        record += csvField(field) + QLatin1Char(',');
    return record;
}

QString logPathProblem(const QString &logFile)
{
    // The checks run in this order, and the first one that fails names the problem; an empty
    // result means the path passed them all.
    if (logFile.trimmed().isEmpty())
        return QStringLiteral("No Log Path is set.");
    const QFileInfo file(logFile);
    if (file.isRelative())
        return QStringLiteral("\"%1\" is not a full path: it must begin with \"/\".").arg(logFile);
    if (file.isDir())
        return QStringLiteral("%1 is a folder, not a file.").arg(logFile);
    // Only the parent folder must exist already; appendRecord creates the log file itself.
    if (!QFileInfo(file.absolutePath()).isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(file.absolutePath());
    return {};
}

namespace {
const QStringList &logHeader()
{
    // The empty last line puts a blank line between the header and the first record, and lineBytes
    // ends each line in CRLF.
    static const QStringList header = {QStringLiteral("Quorvel Log File,"), QStringLiteral("Date:,Login:,DWG:,Method:,"),
                                       QString()};
    return header;
}
} // namespace

bool appendToLog(const QString &logFile, const QString &record, platform::FileFault *why)
{
    // A new ActivityLog serves this one record, so no folder stays open afterwards and no state is
    // shared with other calls.
    return ActivityLog().append(logFile, record, why);
}

namespace {
QByteArray lineBytes(const QString &line)
{
    return line.toUtf8() + "\r\n";
}

// Adds `record` at the end of the log `name` in `folder`, under the lock and
// holder file that every writer of a shared file takes, so a colleague's
// write on another computer is waited for; a new or empty log gets the
// header first. The log is a plain file: a link at its name is refused, as
// a pipe or a device is.
platform::FileFault appendRecord(const platform::Folder &folder, const QString &name, const QByteArray &record,
                                 const platform::LockWait &wait)
{
    using platform::FileFault;
    QString written;
    if (const FileFault fault = platform::fileWritten(folder, name, written); !fault.ok())
        return fault;
    // A name that comes back different is refused as not a plain file, with ELOOP as its error
    // number.
    if (written != name)
        return {FileFault::NotAFile, ELOOP};
    QByteArray header;
    for (const QString &line : logHeader())
        header += lineBytes(line);
    FileFault fault = platform::appendFile(
        folder, name,
        [&](int, const struct stat &status, QByteArray &added) {
            // The size is checked on the file as it was found, so an existing but empty log still
            // gets the header.
            added = status.st_size == 0 ? header + record : record;
            return FileFault{};
        },
        &platform::TempName::hiddenBeside, wait);
    // Only a missing file goes on to creation; success and every other fault are returned as they
    // are.
    if (fault.kind != FileFault::Missing)
        return fault;
    // The first record makes the log; one another writer made meanwhile is
    // left as it is and added to.
    bool made = false;
    fault = platform::changeFile(
        folder, name,
        [&](QByteArray &content, bool exists) {
            // made is true only when this call created the file; a file that exists already is
            // left unchanged here.
            if ((made = !exists))
                content = header + record;
            return FileFault{};
        },
        &platform::TempName::hiddenBeside, wait);
    // If another writer created the log between the two steps, the record is appended by running
    // again, now against an existing file.
    return fault.ok() && !made ? appendRecord(folder, name, record, wait) : fault;
}
} // namespace

struct ActivityLog::State {
    // The copies write from the threads of the windows that insert; held
    // for the state alone, never while a record waits for its lock.
    std::mutex mutex;
    int waitMs = platform::FileLock::kWaitMs;
    QString file;               // the log file whose folder is open
    std::shared_ptr<const platform::Folder> folder;   // that folder, opened when its first record was written
    QStringList told;
};

// The state is shared by pointer, so copies of a log, such as those the delayed writes capture,
// see the same folder and the same list of logs already reported.
ActivityLog::ActivityLog(int waitMs) : m_state(std::make_shared<State>())
{
    m_state->waitMs = waitMs;
}

bool ActivityLog::append(const QString &logFile, const QString &record, platform::FileFault *why,
                         const platform::LockWait &wait) const
{
    // A bad path fails without filling why; callers run logPathProblem themselves to report it.
    if (!logPathProblem(logFile).isEmpty())
        return false;
    State &log = *m_state;
    const QFileInfo file(logFile);
    std::shared_ptr<const platform::Folder> folder;
    platform::LockWait waiting = wait;
    {
        const std::lock_guard hold(log.mutex);
        // The folder is reopened when the log file has changed or the folder held has closed.
        if (log.file != logFile || !log.folder || !log.folder->isOpen()) {
            log.file = logFile;
            log.folder = std::make_shared<const platform::Folder>(file.absolutePath());
        }
        // This copy of the pointer keeps the folder alive for the write, even if another thread
        // replaces it once the mutex is released.
        folder = log.folder;
        // The wait is the shorter of the two: a caller asking 20000 ms of a log made with 5000 ms
        // waits at most 5000 ms.
        waiting.ms = std::min(wait.ms, log.waitMs);
    }
    return appended(appendRecord(*folder, file.fileName(), lineBytes(record), waiting), why);
}

bool ActivityLog::firstTime(const QString &logFile) const
{
    const std::lock_guard hold(m_state->mutex);
    // Logs are told apart by their exact path string, so this returns true once per string for as
    // long as the state lives.
    if (m_state->told.contains(logFile))
        return false;
    m_state->told.append(logFile);
    return true;
}

namespace {
void tell(const QString &logFile, const QString &problem, const QString &drawing)
{
    QStringList lines{QStringLiteral("The activity log could not be written:")};
    if (!logFile.trimmed().isEmpty())
        lines << logFile;
    lines << problem << drawing + QStringLiteral(" is not recorded in it.") << QString()
          << QStringLiteral("This is said once while Quorvel runs. The Log Path is set in the Administrative Options.");
    platform::MessageBox(lines.join(QStringLiteral("\r\n")), platform::vbOKOnly | platform::vbExclamation,
                         QStringLiteral("Activity Log"));
}

void tellOnce(const ActivityLog &log, const QString &logFile, const QString &problem, const QString &drawing)
{
    if (!problem.isEmpty() && log.firstTime(logFile))
        tell(logFile, problem, drawing);
}
} // namespace

void logInsertion(int writeLog, const QString &logFile, const QString &user, const QString &drawing,
                  const QString &method, const ActivityLog &log)
{
    // Only a setting of exactly 1 writes; any other value skips the log and reports nothing.
    if (writeLog != 1)
        return;
    QString problem = logPathProblem(logFile);
    platform::FileFault why;
    // A path problem is reported without attempting the write; otherwise the reason a write failed
    // becomes the problem.
    if (problem.isEmpty() && !log.append(logFile, logRecord(QDateTime::currentDateTime(), user, drawing, method), &why))
        problem = why.reason();
    tellOnce(log, logFile, problem, drawing);
}

void logInsertionLater(RecordWrites &records, int writeLog, const QString &logFile, const QString &user,
                       const QString &drawing, const QString &method, const ActivityLog &log, QObject *context,
                       std::function<void()> kept)
{
    // Without logging, kept runs at once, so the caller's continuation also runs when nothing is
    // written.
    if (writeLog != 1)
        return kept();
    if (const QString problem = logPathProblem(logFile); !problem.isEmpty()) {
        tellOnce(log, logFile, problem, drawing);
        return kept();
    }
    RecordWrites::Record record;
    record.waiting =
        QStringLiteral("The activity log %1 is in use by another user; %2 is recorded in it as soon as they finish.")
            .arg(logFile, drawing);
    // The line, including its time, is built now, so it records the time of the insert rather than
    // the time of the write.
    record.write = [log, logFile, line = logRecord(QDateTime::currentDateTime(), user, drawing, method)](
                       const platform::LockWait &wait) {
        platform::FileFault why;
        log.append(logFile, line, &why, wait);
        return why;
    };
    // The outcome is reported at most once per log file, and only when the write failed.
    record.done = [log, logFile, drawing](const platform::FileFault &why) {
        tellOnce(log, logFile, why.ok() ? QString() : why.reason(), drawing);
    };
    records.write(std::move(record), context, std::move(kept));
}

} // namespace insert
