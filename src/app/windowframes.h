#pragma once
// Small parts of the main window: Print Library at its foot, the frame the
// design keeps out of sight below the window's client area (its Print Lib
// button opens the print window afresh; start-up enables it with the other
// buttons that write), and the two buttons out of sight in the drawing
// list's frame. Each builds, names and lays out its own controls and
// reports its click.
#include "app/ribbon_widgets.h"

#include <QGroupBox>
#include <QPushButton>

class PrintFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit PrintFrame(QWidget *window);
    GraphicButton *button() const { return m_printLibrary; }

signals:
    void printLibraryClicked();

private:
    GraphicButton *m_printLibrary;
};

class HiddenFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit HiddenFrame(QWidget *window);
    // Print Lib writes the user's files.
    void setWritable(bool on);

signals:
    void printLibClicked();

private:
    GraphicButton *m_printLib;
};

// The two buttons the design keeps out of sight in the drawing list's
// frame: Esc's cancel button, beneath the list, and the button the print
// window's Close leaves Enter on, which does nothing.
class KeyButtons : public QObject {
    Q_OBJECT
public:
    // Made in `listFrame`, the cancel button beneath its list.
    explicit KeyButtons(QWidget *listFrame);
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *idleButton() const { return m_idle; }

signals:
    void cancelClicked();

private:
    QPushButton *m_cancel;
    QPushButton *m_idle;
};
