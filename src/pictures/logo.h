#pragma once
// The program's logo and window icon, drawn in code, for every window that
// shows it.
#include <QPixmap>

namespace images {
// The logo at `size` device-independent pixels: as the build drew it where
// it did, else drawn now.
QPixmap logo(int size);
// The logo drawn.
QPixmap drawLogo(int size);
} // namespace images
