#pragma once
// The controls a window holds while a change of its list is made: from the
// moment it is asked they take no input, and they look held (disabled)
// only once it takes longer than a blink, as when it waits for another
// writer's lock. A change made at once leaves them as they looked: no flash
// of grey, and none of them painted twice, at every press.
#include <QList>
#include <QObject>
#include <QTimer>

class QWidget;

namespace libedit {

class HeldControls : public QObject {
    Q_OBJECT
public:
    HeldControls(QObject *parent, QList<QWidget *> controls);

    void hold(bool held);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHeld(bool shown);
    bool isHeldControl(QObject *object) const;

    const QList<QWidget *> m_controls;
    QTimer m_showing;   // until the hold is shown
    bool m_held = false;
    bool m_shown = false;
};

} // namespace libedit
