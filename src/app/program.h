#pragma once
// What the program sets up once, before its first window: its names and
// icon, and that it ends when no window is left loaded (not when the last
// one is hidden, as the main window is while another window is up).
namespace program {

void prepare();

} // namespace program
