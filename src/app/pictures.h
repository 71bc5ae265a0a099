#pragma once
// The main window's button, tab and help pictures, drawn in code, so the
// program carries no artwork from elsewhere. The build draws the image
// lists once with these routines (tools/mkpictures); a window takes them
// from there (images.h).
#include <QPixmap>

namespace images {

// How many images list `list` numbers (1, 3 or 4: ImageList1, 3 and 4).
int pictureCount(int list);
// Picture `index` (1-based) of list `list`, drawn; null where the list
// holds none.
QPixmap drawPicture(int list, int index);
// The help picture (a "?" in a green circle, as the main window's help
// icon) at any size, for the windows' Help buttons.
QPixmap help(int size);

} // namespace images
