#pragma once
// A file's bytes as they are on disk, and a file made of given bytes: what
// tests of file writers compare and start from.
#include <QByteArray>
#include <QFile>
#include <QString>

// "<missing>" when the file cannot be read, so a comparison says so.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool putBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
