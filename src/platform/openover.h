#pragma once
// One window opened over another, and the screen given back as it closes.
// The opener is covered (hidden, or disabled with the window kept in front
// of it), the window comes forward with the keyboard, and when the window
// reports closed(), whatever closed it, the opener is given back: shown,
// enabled, in front, and pinned on top when the opener's "Always on top"
// says so. No window hides, shows or enables the window it was opened
// from: the opener's side decides all of it here, once.
#include <QPointer>

#include <functional>

class QWidget;

namespace platform {

class Form;

struct Cover {
    enum How {
        Hide,      // the opener makes way while the window is up
        Disable,   // the opener stays in sight, waiting, behind the window
    };
    How how = Hide;
    bool pin = false;   // the opener comes back pinned on top
};

// Covers `opener` and shows `window` over it. When `window` closes, the
// opener is given back as `cover` says; an opener that has gone by then
// (unloaded while the window was up) is given back by `orElse` instead,
// which names the window that takes the screen then (none: nothing to do).
// A window opened again over an opener is linked to that opener only.
void openOver(QWidget *opener, Form *window, Cover cover, std::function<void()> orElse = {});

// What openOver does with the opener as the window closes.
void giveBack(QWidget *opener, Cover cover);

} // namespace platform
