/*
 * Appends JSON records to an optional log file, one compact object per line. With no file named,
 * open succeeds and later writes do nothing; a named file must open, and `error` must then be
 * non-null.
 */
#include "calllog.h"

#include <QJsonDocument>

namespace cadhost {

bool CallLog::open(const QString &file, QString *error)
{
    if (file.isEmpty())
        return true;
    m_file.setFileName(file);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("Cannot write the call log %1.").arg(file);
        return false;
    }
    return true;
}

void CallLog::write(const QJsonObject &record)
{
    if (!m_file.isOpen())
        return;
    m_file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
    // Flushed so a reader sees the line at once.
    m_file.flush();
}

} // namespace cadhost
