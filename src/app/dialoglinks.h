#pragma once
// What the dialogs below the main window (xref, open-and-copy, queue) are
// given of it: the main window itself for the hand-back, its settings,
// options and help; and its xref and open insertions, which are handed to
// those dialogs.
#include "dialogs/host.h"

class Quorvel;

dialogs::Host dialogHost();
void linkDialogsToMainWindow(Quorvel *window);
