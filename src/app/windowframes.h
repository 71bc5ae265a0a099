#pragma once
// Two small frames of the main window: Print Library at its foot, and the
// frame the design keeps out of sight with the older Print Lib button.
// Each builds, names and lays out its own controls and reports its click.
#include "app/ribbon_widgets.h"

#include <QGroupBox>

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
    QLabel *m_label;
};
