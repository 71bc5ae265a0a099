#pragma once
// What the browsing handlers share: the page state bound to the window's
// variables and controls, and the filling of the twenty cells.
#include "browse/paging.h"

#include <QString>

class Quorvel;

namespace browse {

// The window-level variables as the page model sees them, and back.
PageState pageState();
void storePageState(const PageState &s);

// Previous (Command2) and Next (Command3).
Buttons pageButtons(const Quorvel *q);
void setPageButtons(Quorvel *q, Buttons b);

void showCells(Quorvel *q);
// Hides cells `first` to 20 (nothing when first is past 20).
void hideCellsFrom(Quorvel *q, int first);
void emptyCells(Quorvel *q);
// The selected cell is white, the others black.
void highlightCell(Quorvel *q, int selected);   // 0: none

// "failed.dwg" in the application folder.
QString placeholderPath();

// Cell `cell` shows the drawing at `path` and its path variable holds it;
// a drawing that cannot be shown gives both the placeholder instead.
void giveCell(Quorvel *q, int cell, const QString &path);

// The viewer shows the drawing at `path` at its extents; raises dwg::Error
// when it cannot be opened.
void showInViewer(Quorvel *q, const QString &path);

// Gives cells 1, 2, ... the drawings from line `first` on (at most 20),
// reading the list file afresh. Returns how many lines it found, -1 when the
// list cannot be read.
int fillPage(Quorvel *q, int first);

} // namespace browse
