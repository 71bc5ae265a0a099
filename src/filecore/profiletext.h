#pragma once
// Initialisation files ("key=value" under "[section]") with the rules the
// program's settings rely on: section and key names match ignoring case, the
// first match wins, an absent key gives the caller's default, and every write
// replaces the file atomically so a crash never leaves half a file.
//
// Several processes share some of these files (the master folder's
// "Quorvel.ini" holds the library index and the shared settings): every
// write is a read-modify-write under the file's lock (filelock.h), so no
// write loses another's. A file that is there but cannot be read is never
// rewritten; the write fails and names the file.
//
// Nothing here tells the user anything: a write returns its fault. The
// writes that tell the user of a failure themselves are in profile.h.
#include "filecore/filefault.h"
#include "filecore/filelock.h"
#include "filecore/folder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

QString GetPrivateProfileString(const QString &section, const QString &key,
                                const QString &def, const QString &file);
int GetPrivateProfileInt(const QString &section, const QString &key, int def,
                         const QString &file);
// An entry of a section (ProfileText::section()), its key and value read as
// GetPrivateProfileString reads them.
struct ProfileEntry {
    QString key;
    QString value;
    QString stored;   // the text after "=" as it stands in the file
};
// The text to write after "=" for every reader to give `value` back as it
// is: `value` itself, or `value` in double quotes when a reader would trim
// its outer blanks or take off the quotes it is wrapped in.
QString storedValue(const QString &value);

// The writes of WritePrivateProfileString and WritePrivateProfileSection
// (profile.h) without a message, for callers that tell the user in their
// own words what a failed write means. `text` holds the section's new
// entries, each followed by a NUL character.
FileFault writeProfileString(const QString &section, const QString &key, const QString &value,
                             const QString &file);
FileFault writeProfileSection(const QString &section, const QString &text, const QString &file);

// A settings file's lines, as readProfile() and changeProfile() give them.
// Reads follow the rules of GetPrivateProfileString and GetPrivateProfileInt.
struct ProfileText {
    QStringList lines;

    std::optional<QString> value(const QString &section, const QString &key) const;
    QString string(const QString &section, const QString &key, const QString &def) const;
    int integer(const QString &section, const QString &key, int def) const;
    // The entries of the first section of that name, in file order.
    QList<ProfileEntry> section(const QString &name) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    // `text` as for WritePrivateProfileSection.
    void writeSection(const QString &section, const QString &text);
    // The section's entries replaced by `entries`, one line each, as they
    // stand: a value holding NUL stays one line.
    void replaceSection(const QString &section, const QStringList &entries);
};

// A settings file read once, for a reader of several keys; a file that is
// absent or cannot be read gives every default.
ProfileText readProfile(const QString &file);
// The same of the file `name` beneath `folder` (a shared folder's settings
// file), read as any read there is: links followed, never waited on, a plain
// file only. `fault`, when given, says why nothing was read.
ProfileText readProfile(const Folder &folder, const QString &name, FileFault *fault = nullptr);


// One read-modify-write of a settings file (filereplace.h): under its lock,
// `edit` is given the file as it stands and changes it. A fault that is not
// ok() refuses the change and nothing is written; a file whose lines are
// left as they were is not rewritten. A file that is there but cannot be
// read is left as it is.
FileFault changeProfile(const QString &file, const std::function<FileFault(ProfileText &)> &edit,
                        const LockWait &wait = {});
// The same change of the file `name` beneath `folder` (a shared folder's
// settings file, reached through the handle opened once).
FileFault changeProfile(const Folder &folder, const QString &name, const std::function<FileFault(ProfileText &)> &edit,
                        const LockWait &wait = {});

} // namespace platform
