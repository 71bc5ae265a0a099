#pragma once
// A window's one table of controls: each row gives a control its designer
// name (its objectName, by which tests find it) and, where the designer
// gave it a handler, connects the control's signal to the window's method
// that does that work. A new control is one row here and its place in the
// window's layout.
#include <QAbstractButton>
#include <QObject>

#include <functional>
#include <initializer_list>

namespace platform {

class ControlRow {
public:
    // A control that only takes its name (wired elsewhere, or not at all).
    ControlRow(QObject *control, const char *name) : m_control(control), m_name(name) {}

    // A button whose click runs `handler`, a method of the window.
    template <class W>
    ControlRow(QAbstractButton *button, const char *name, void (W::*handler)())
        : ControlRow(button, name, &QAbstractButton::clicked, handler)
    {
    }

    // `control`'s `signal` runs `handler`, a method of the window.
    template <class C, class Signal, class W, class... Args>
    ControlRow(C *control, const char *name, Signal signal, void (W::*handler)(Args...))
        : m_control(control), m_name(name), m_wire([control, signal, handler](QObject *window) {
              Q_ASSERT(dynamic_cast<W *>(window));
              QObject::connect(control, signal, static_cast<W *>(window), handler);
          })
    {
    }

    QObject *control() const { return m_control; }
    const char *name() const { return m_name; }
    // Connects the row's signal to `window`'s handler; nothing for a row without one.
    void wire(QObject *window) const
    {
        if (m_wire)
            m_wire(window);
    }

private:
    QObject *m_control;
    const char *m_name;
    std::function<void(QObject *)> m_wire;
};

// Names every control of `table` and wires each row that has a handler to
// `window`, which is the window whose methods the rows name.
void nameAndWire(QObject *window, std::initializer_list<ControlRow> table);

} // namespace platform
