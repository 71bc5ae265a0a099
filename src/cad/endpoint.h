#pragma once
// Where the CAD program listens: a socket in a folder only this user can
// enter. Shared by the client and the stand-in CAD program.
#include <QString>

namespace cad {

// "<runtime folder>/quorvel/cad.socket", or QUORVEL_CAD_SOCKET when set.
QString defaultSocketPath();

// Makes `folder` usable for a private socket: creates it with mode 0700 when
// it is missing; an existing one must belong to this user and be writable
// by nobody else. On failure returns false with the reason in `error`.
bool ensurePrivateFolder(const QString &folder, QString *error);

// Whether the process `pid` still runs (a finished one that nobody has
// reaped yet counts as ended).
bool processRunning(qint64 pid);

} // namespace cad
