#pragma once
// The busy pointer: the hourglass while the program cannot answer (a load,
// a wait for another process's lock). Set on the application's pointer
// through Qt Gui alone, so the file core, which waits for locks, shows it
// without any window of its own.

namespace platform {

// The hourglass pointer, on until set back with false.
void setBusy(bool busy);
// The hourglass pointer for a scope. Nested scopes keep it busy until the
// outermost ends; a setBusy(false) inside does not end it early. Off the
// user-interface thread, or in a program without windows, it does nothing.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_shown;
};

} // namespace platform
