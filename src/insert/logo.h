#pragma once
// The program's logo and window icon, drawn in code. It lives here, beside
// the loading window that shows it, so every window layer can use it.
#include <QPixmap>

namespace images {
QPixmap logo(int size);
} // namespace images
