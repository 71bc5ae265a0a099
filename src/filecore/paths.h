#pragma once
// Where the program's files live.
#include <QString>

namespace platform {

// The executable's folder (the build copies the assets there).
QString appPath();
void setAppPath(const QString &path);   // tests point it at a folder of their own

// The user's private data folder (mode 0700), created on first use and made
// again when it has been removed: home of "<user>.ini", "<user>.lst" and
// "<user>.crt".
QString userDataPath();
// The same folder's path, without making it.
QString userDataLocation();
void setUserDataPath(const QString &path);   // tests

// The logged-in account's name, made safe for a file name; "User" if empty.
QString userName();
void setUserName(const QString &name);   // tests; a null string restores the account

// <folder>/Quorvel.ini: the application settings file in the application
// folder, the shared settings file in a master folder.
QString settingsFile(const QString &folder);
// The application settings file, in the application folder.
QString appSettingsFile();

// Joins a folder and a name with exactly one separator.
QString joinPath(const QString &folder, const QString &name);

// `path` itself when it exists; otherwise the entry of its folder whose name
// matches ignoring letter case ("quorvel.ini" and "Quorvel.ini" are one file);
// otherwise `path` unchanged.
QString resolveCaseInsensitive(const QString &path);

// The name a drawing file goes by: its file name (after the last "/" or
// "\"), upper-cased, with the first two ".DWG" taken out ("A.DWG.DWG" ->
// "A"). A drawing inserted as a block takes it, and a drawing added to a
// list is labelled with it.
QString drawingName(const QString &path);

} // namespace platform
