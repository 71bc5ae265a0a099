#pragma once
// Links the dialogs below the main window (xref, open-and-copy, queue) to
// the main window: its selected drawing, settings, options and help, and
// the window itself for the hand-back.
void linkDialogsToMainWindow();
