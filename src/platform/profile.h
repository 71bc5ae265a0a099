#pragma once
// Initialisation files as the program's own settings are written: the
// private-profile functions, whose writes tell the user when they fail.
// Reading and changing a settings file without telling anyone is
// profiletext.h, which the file core and the library layer use; this adds
// the message, for the windows.
#include "platform/profiletext.h"

#include <QString>

namespace platform {

// A failed write is reported to the user once, until a write of that file
// works again: the settings keep their new values only in the running program.
bool WritePrivateProfileString(const QString &section, const QString &key,
                               const QString &value, const QString &file);
// `text` holds the section's new entries, each followed by a NUL character.
bool WritePrivateProfileSection(const QString &section, const QString &text,
                                const QString &file);

// Tells the user that a change of `file` failed, once until one works
// again (as WritePrivateProfileString does); returns fault.ok().
bool reportProfileWrite(const QString &file, const FileFault &fault);

} // namespace platform
