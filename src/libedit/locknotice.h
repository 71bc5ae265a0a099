#pragma once
// What a window that changed a file in the master folder tells once the
// change is done: the notice the change left (a file system without
// byte-range locks, told once a run). The library layer shows nothing
// itself, so a write in progress never opens a window.
#include "library/masterfolder.h"

namespace libedit {

void tellLockNotice(const library::MasterFolder &master);

} // namespace libedit
