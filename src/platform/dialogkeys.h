#pragma once
// Enter and Esc of a window, as the desktop gives them to a dialog: Esc
// presses the cancel button; Enter presses the command button that has the
// focus, and the default button (when it is not hidden) only while no
// command button has it, so Enter on a focused Cancel cancels. Only keys
// without a modifier (the keypad's aside) are taken; a disabled button
// takes its key and does nothing, as a dialog's does. Either button may be
// null: that key is left to the window (a focused button still takes Enter).
#include <QObject>

class QAbstractButton;
class QWidget;

namespace platform {

class DialogKeys : public QObject {
public:
    DialogKeys(QWidget *window, QAbstractButton *defaultButton, QAbstractButton *cancelButton);

    QAbstractButton *defaultButton() const { return m_default; }
    void setDefaultButton(QAbstractButton *button) { m_default = button; }
    void setCancelButton(QAbstractButton *button) { m_cancel = button; }

protected:
    // Sees the keys no control of the window took for itself.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *enterButton() const;

    QWidget *m_window;
    QAbstractButton *m_default;
    QAbstractButton *m_cancel;
};

} // namespace platform
