#pragma once
// Links the dialogs below the main window (xref, open-and-copy, queue) to
// the main window: its selected drawing, settings, options and help, the
// window itself for the hand-back, and its xref and open insertions, which
// are handed to those dialogs.
class Quorvel;
void linkDialogsToMainWindow(Quorvel *window);
