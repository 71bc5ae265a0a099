#pragma once
// A list view taking the keyboard focus makes its first row current when no
// row is, and the list's handlers then act as if the user had chosen that
// row: a preview, buttons switched on, a remove aimed at it. Once kept
// quiet, the view takes the focus with no row current; the arrow keys still
// start at the first row, and a mouse press chooses the row it lands on.
class QAbstractItemView;

namespace platform {

void keepRowChoiceToUser(QAbstractItemView *view);

} // namespace platform
