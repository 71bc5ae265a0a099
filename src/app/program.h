#pragma once
// What the program sets up once, before its first window: its names and
// icon, that it ends when no window is left loaded (not when the last one
// is hidden, as the main window is while another window is up), and the
// one shared thread Qt's drawing uses (platform/drawingthreads.h).
namespace program {

void prepare();

} // namespace program
