#pragma once
// This machine and its processes, as a shared folder records a writer: a
// temporary file's name and a lock's holder file say which boot of which
// machine and which process made them, so that another writer can tell
// whether they are surely dead. Only a process of this very boot, in this
// process-number space, can be known to be gone: machines cloned from one
// image share a machine id (or have none, and one host name), and every
// machine's first process-number space has the same name, but no two boots
// share a boot id.
#include <QByteArray>
#include <QString>

namespace platform {

// This boot of this machine, in the process-number space the program runs
// in, as eight hexadecimal digits, the same for every process of it: a
// digest of the system's machine id (none where it has none), of the boot id
// and of the process-number space. Two containers of one boot, whose process
// numbers mean different processes, have two tags.
QString machineTag();
// Whether `tag` is machineTag() and this boot can be told from any other:
// only then do the process numbers it records mean processes seen here.
bool isThisBoot(const QString &tag);
// What the user knows this machine by: its host name. It tells nothing of
// which machine wrote a file: clones share it, and it may change.
QString machineName();
// This machine's current boot, as the kernel names it (empty when it does
// not).
QByteArray bootId();
// The process-number space the program runs in, as the kernel names it
// ("pid:[4026531836]"; empty when it does not).
QByteArray processSpace();

// Whether the process `pid` of this machine surely no longer exists: the
// kernel says there is none. A process that exists but belongs to another
// user exists.
bool processGone(qint64 pid);
// When the process `pid` started, in clock ticks after the boot, or -1 when
// that cannot be read: with the number, it tells a process from a later one
// that was given the same number.
qint64 processStart(qint64 pid);

} // namespace platform
