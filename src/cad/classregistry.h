#pragma once
// The per-user class registry: which program provides a programmatic name
// such as "AutoCAD.Application.20". It is an initialisation file, one
// section per name (names ignore letter case):
//
//   [AutoCAD.Application.20]
//   program=/opt/quorvel/quorvel-cad
//   args=2
//   arg1=--cad-version
//   arg2=20.0
#include <QString>
#include <QStringList>

#include <optional>

namespace cad {

struct ClassEntry {
    QString program;
    QStringList arguments;
};

// The registry file: the environment variable QUORVEL_CAD_CLASSES where
// set, else "cadclasses.ini" in the user's private data folder.
QString classRegistryFile();

std::optional<ClassEntry> findClass(const QString &progId, const QString &file = classRegistryFile());

// Writes (or replaces) the entry for `progId` in `file`. Throws cad::Error
// when a value holds a line break or the file cannot be written.
void registerClass(const QString &progId, const ClassEntry &entry, const QString &file = classRegistryFile());

} // namespace cad
