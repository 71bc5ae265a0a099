#include "insert/queuelog.h"

#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace insert {

QString queueFilePath(const QString &user)
{
    return platform::joinPath(platform::userDataPath(), user + QStringLiteral(".crt"));
}

bool appendToQueue(const QString &user, const QString &path)
{
    return platform::appendLine(queueFilePath(user), path);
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

bool appendToLog(const QString &logFile, const QString &record)
{
    if (logFile.trimmed().isEmpty() || QFileInfo(logFile).isRelative())
        return false;
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray data;
    if (file.size() == 0)
        data = "Quorvel Log File,\r\nDate:,Login:,DWG:,Method:,\r\n\r\n";
    data += record.toUtf8() + "\r\n";
    // One write: the header and the record land together or not at all.
    return file.write(data) == data.size();
}

void logInsertion(int writeLog, const QString &logFile, const QString &user, const QString &drawing,
                  const QString &method)
{
    if (writeLog == 1)
        appendToLog(logFile, logRecord(QDateTime::currentDateTime(), user, drawing, method));
}

} // namespace insert
