#pragma once
// The main window's Library button: opens the library editor and unloads
// the main window, which the editor loads again (and so runs its whole
// start-up) when it closes.
class Quorvel;

void openLibraryEditor(Quorvel *main);
