#include "insert/queuelog.h"

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace insert {

QString queueFilePath(const QString &user)
{
    return platform::joinPath(platform::userDataPath(), user + QStringLiteral(".crt"));
}

namespace {
bool appended(const platform::FileFault &fault, platform::FileFault *why)
{
    if (fault && why)
        *why = fault;
    return !fault;
}
} // namespace

bool appendToQueue(const QString &user, const QString &path, platform::FileFault *why)
{
    return appended(platform::appendLines(queueFilePath(user), {path}), why);
}

QString csvField(const QString &text)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(special))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString logDateTime(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return date;
    // The long time format without the time zone ("t"), as a general date shows it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return date + QLatin1Char(' ') + locale.toString(when.time(), timeFormat.trimmed());
}

QString logRecord(const QDateTime &when, const QString &user, const QString &drawing, const QString &method)
{
    QString record;
    for (const QString &field : {logDateTime(when), user, drawing, method})
        record += csvField(field) + QLatin1Char(',');
    return record;
}

bool appendToLog(const QString &logFile, const QString &record, platform::FileFault *why)
{
    if (logFile.trimmed().isEmpty() || QFileInfo(logFile).isRelative())
        return false;
    static const QStringList header = {QStringLiteral("Quorvel Log File,"), QStringLiteral("Date:,Login:,DWG:,Method:,"),
                                       QString()};
    return appended(platform::appendLines(logFile, {record}, header), why);
}

void logInsertion(int writeLog, const QString &logFile, const QString &user, const QString &drawing,
                  const QString &method)
{
    if (writeLog != 1)
        return;
    platform::FileFault why;
    if (!appendToLog(logFile, logRecord(QDateTime::currentDateTime(), user, drawing, method), &why) && why)
        platform::MessageBox(QStringLiteral("The activity log could not be written:\r\n%1\r\n%2\r\n%3 is not recorded in it.")
                                 .arg(logFile, why.reason(), drawing),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Activity Log"));
}

} // namespace insert
