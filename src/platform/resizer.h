#pragma once
// Keeps a window's controls in proportion when the window is resized: each
// named control keeps the place and size it had in the design, scaled by the
// window's size against its design size. Once every control is in place the
// resizer reports AfterResize, so the window can lay out what needs more
// than proportions (the thumbnail grid).
//
// Controls are the form's descendants with an object name of their own;
// widgets a control builds inside itself (scroll bars, viewports, unnamed
// parts) are left to that control.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <utility>
#include <vector>

class QWidget;

namespace platform {

class Resizer : public QObject {
    Q_OBJECT
public:
    explicit Resizer(QWidget *form);

    // Takes the controls' current geometry and the form's current size as
    // the design. Until it is called the first resize takes the design from
    // the size the form had before it.
    void capture();

    // The form's outer size in the design, in twips. Windows that hand the
    // main window back set them to the design values again; the proportions
    // are measured against the client area captured.
    int DesignWidth = 0;
    int DesignHeight = 0;

signals:
    void AfterResize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void record(QWidget *parent);
    void scaleTo(QSize size);

    QWidget *m_form;
    QSize m_design;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_controls;
    bool m_captured = false;
};

} // namespace platform
