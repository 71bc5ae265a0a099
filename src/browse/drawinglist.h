#pragma once
// Filling the drawing list with a whole library's labels at once. The list
// keeps the horizontal extent rule of AddItemWithExtent (it only grows, to
// the widest label plus a vertical scroll bar, remembered in Tag), but the
// labels go in with one insertion and are measured from per-character
// advances, so a list of tens of thousands of drawings fills in a few
// milliseconds instead of shaping every label.
#include <QStringList>

namespace platform {
class ListBox;
}

namespace browse {

void fillDrawingList(platform::ListBox *list, const QStringList &labels);

} // namespace browse
