#pragma once
// The main window's Library button: opens the library editor and unloads
// the main window, which the editor loads again (and so runs its whole
// start-up) when it closes.
class Quorvel;
struct MainState;
namespace jobs {
class Jobs;
}

// `state`: the main window's, which outlives its unload; the editor is
// handed the master folder and the switches from it, and a folder it
// chooses with Set Path is kept there. `jobs`: the program's.
void openLibraryEditor(Quorvel *main, MainState &state, jobs::Jobs &jobs);
