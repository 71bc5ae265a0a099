#pragma once
// A window's one table of its controls. Each row gives a control its
// designer name as objectName, so tests find it by that name, and where the
// control reports the user's action by one signal, connects that signal to
// the window's method that answers it. A new control is one row in the
// table and its place in the window's build.
#include <QAbstractButton>
#include <QObject>

#include <concepts>
#include <functional>
#include <initializer_list>

namespace platform {

template <class Window> class ControlRow {
public:
    using Handler = void (Window::*)();

    // A control named only: the window does not answer it, or answers it
    // by a connection of its own.
    ControlRow(QObject *control, const char *name) : m_control(control), m_name(name) {}

    // A button: its click runs `handler`.
    ControlRow(QAbstractButton *button, const char *name, Handler handler)
        : ControlRow(button, name, &QAbstractButton::clicked, handler)
    {
    }

    // `signal` of the control runs `handler` (which takes none of its arguments).
    template <class Control, class Sender, class... Args>
        requires std::derived_from<Control, Sender>
    ControlRow(Control *control, const char *name, void (Sender::*signal)(Args...), Handler handler)
        : m_control(control), m_name(name), m_connect([control, signal, handler](Window *window) {
              QObject::connect(control, signal, window, handler);
          })
    {
    }

    void applyTo(Window *window) const
    {
        m_control->setObjectName(QLatin1String(m_name));
        if (m_connect)
            m_connect(window);
    }

private:
    QObject *m_control;
    const char *m_name;
    std::function<void(Window *)> m_connect;
};

// Names and connects the controls of `window` by its table.
template <class Window> void nameAndConnect(Window *window, std::initializer_list<ControlRow<Window>> table)
{
    for (const ControlRow<Window> &row : table)
        row.applyTo(window);
}

} // namespace platform
