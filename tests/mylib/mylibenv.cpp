/*
 * Builds a test installation with a shared "Doors" library of three drawings and a "Windows"
 * library, and the context handed to the windows. It also offers byte helpers for comparing files
 * with the lines they should hold.
 */
#include "mylibenv.h"

#include <QFile>

MyLibEnv::MyLibEnv()
{
    doors = {drawing(QStringLiteral("door-01.dwg")), drawing(QStringLiteral("plan.dwg.dwg")),
             drawing(QStringLiteral("Gate.Dwg"))};
    writeIndex({QStringLiteral("Doors"), QStringLiteral("Windows")});
    writeList(QStringLiteral("Doors"), {doors[0] + ";Door", doors[1] + ";Plan", doors[2] + ";Gate"});
    writeList(QStringLiteral("Windows"), {drawing(QStringLiteral("w1.dwg")) + ";W1"});
}

libedit::LibraryContext MyLibEnv::context()
{
    libedit::LibraryContext c{jobs()};
    c.appFolder = appDir();
    c.masterFolder = library::MasterFolder(masterDir());
    c.userName = user();
    c.personalList = userList();
    c.userIni = userIni();
    return c;
}

QByteArray MyLibEnv::bytes(const QString &path)
{
    QFile f(path);
    // A failed open gives a marker rather than empty bytes, which would match an empty list.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QByteArray MyLibEnv::listBytes(const QStringList &lines)
{
    QByteArray out;
    // Every line, the last one too, ends in CR LF: {"a"} gives "a\r\n".
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}
