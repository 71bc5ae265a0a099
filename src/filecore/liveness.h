#pragma once
// How long a writer's files in a shared folder (a lock's holder file, a
// temporary file beside the file it replaces) go unrenewed at most while
// their writer lives, by the share's clock: one not renewed for longer is
// dead (lockholder.h). The writer renews them every kRenewMs, well within.
#include <QtGlobal>

namespace platform {

constexpr qint64 kLapseSeconds = 30;
constexpr int kRenewMs = 5000;

} // namespace platform
