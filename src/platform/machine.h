#pragma once
// This machine and its processes, as a shared folder records a writer: a
// temporary file's name and a lock's holder file say which machine and which
// process made them, so that another writer can tell whether they are surely
// dead. A writer on another machine of the team may be alive whatever this
// machine sees of its process numbers; only this machine's own processes
// can be known to be gone.
#include <QByteArray>
#include <QString>

namespace platform {

// This machine as eight hexadecimal digits, the same for every process of
// it and for every run: a digest of the system's machine id (its host name
// where it has none) and of the process-number space the program runs in,
// so that two containers sharing a machine id, whose process numbers mean
// different processes, are two machines here.
QString machineTag();
// What the user knows this machine by: its host name.
QString machineName();
// This machine's current boot, as the kernel names it (empty when it does
// not): a process recorded under another boot is gone.
QByteArray bootId();

// Whether the process `pid` of this machine surely no longer exists: the
// kernel says there is none. A process that exists but belongs to another
// user exists.
bool processGone(qint64 pid);
// When the process `pid` started, in clock ticks after the boot, or -1 when
// that cannot be read: with the number, it tells a process from a later one
// that was given the same number.
qint64 processStart(qint64 pid);

} // namespace platform
