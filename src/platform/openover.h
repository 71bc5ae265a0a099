#pragma once
// One window opened over another, and the screen given back as it closes.
// The opener is covered (hidden, or disabled with the window kept in front
// of it), the window comes forward with the keyboard, and when the window
// reports closed(), whatever closed it, the opener is given back: shown,
// enabled, in front, and pinned on top when the opener's "Always on top"
// says so. No window hides, shows or enables the window it was opened
// from: the opener's side decides all of it here, once.
#include "platform/messagebox.h"

#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

class Form;

struct Cover {
    enum How {
        Hide,      // the opener makes way while the window is up
        Disable,   // the opener stays in sight, waiting, behind the window
        Keep,      // the opener stays in sight and usable (a small dialog works on it)
    };
    How how = Hide;
    bool pin = false;   // the opener comes back pinned on top
};

// Covers `opener` and shows `window` over it. When `window` closes, the
// opener is given back as `cover` says; an opener that has gone by then
// (unloaded while the window was up, or closing it on its own way out) is
// given back by `orElse` instead, which names the window that takes the
// screen then (none: nothing to do). A window opened again over an opener
// is linked to that opener only.
void openOver(QWidget *opener, Form *window, Cover cover, std::function<void()> orElse = {});

// What openOver does with the opener as the window closes.
void giveBack(QWidget *opener, Cover cover);

// Unloads `window` (opened by openOver) with its work going on in a window
// of its own that asks the user (the CAD program's prompt for the
// insertion point): its opener is given back without taking the keyboard,
// which that window keeps while it asks.
void unloadLeavingKeyboard(Form *window);

// A window that makes way while work that is no window of ours runs for it
// (the CAD program starting, inserting, or editing a drawing), for the
// length of a scope: makeWay() hides it, and it is shown again when the
// scope ends, however the work ends (done, refused, failed, an exception,
// the CAD program never started), or at once by giveBack() where a message
// belongs over it. A window opened over it meanwhile takes the giving back
// on (handedOn()). A form unloaded meanwhile is not shown again. While the
// scope lives, message boxes open over the window, or where it was while
// it is hidden.
class MakingWay {
public:
    explicit MakingWay(QWidget *window);
    ~MakingWay();
    MakingWay(const MakingWay &) = delete;
    MakingWay &operator=(const MakingWay &) = delete;

    void makeWay();
    // Shown again, when this scope hid it.
    void giveBack();
    // From now on it is shown again without taking the keyboard: the work
    // goes on in a window of its own that asks the user (the CAD program's
    // prompt for the insertion point) and keeps the keys while it asks. A
    // message shown over it afterwards gives the keyboard back to that
    // window as it closes, by `giveKeyboard`, which asks the window to take
    // it (without one, the message hands the keyboard to this window).
    void leaveKeyboard(std::function<void()> giveKeyboard = {});
    // A window opened over it (openOver) gives it back as that one closes;
    // its questions are that window's from now on.
    void handedOn();

private:
    QPointer<QWidget> m_window;
    bool m_hidden = false;
    bool m_handedOn = false;
    bool m_leavesKeyboard = false;
    std::optional<BoxOwner> m_questions;
};

} // namespace platform
