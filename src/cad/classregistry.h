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

// The registry file: "cadclasses.ini" in the user's private data folder
// unless set here (tests point it at a folder of their own). Empty restores
// the default.
void setClassRegistryFile(const QString &file);
QString classRegistryFile();

std::optional<ClassEntry> findClass(const QString &progId);

// Writes (or replaces) the entry for `progId`. Throws cad::Error when a
// value holds a line break or the file cannot be written.
void registerClass(const QString &progId, const ClassEntry &entry);

} // namespace cad
