#pragma once
// How long a writer's files in a shared folder (a lock's holder file, a
// temporary file beside the file it replaces) go unrenewed at most while
// their writer lives, by the share's clock: one not renewed for longer is
// dead (lockholder.h). The writer renews them every kRenewMs, well within.
#include <QtGlobal>

namespace platform {

constexpr qint64 kLapseSeconds = 30;
constexpr int kRenewMs = 5000;
// A writer of this very boot whose process has ended is gone once its files
// have also gone unrenewed this long: two renewals. A running clone of this
// boot (a live snapshot restored twice) has the same machine, boot and
// process numbers, and renews its files; a crashed writer's are free within
// this.
constexpr qint64 kOwnLapseSeconds = 2 * kRenewMs / 1000;

} // namespace platform
