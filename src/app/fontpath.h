#pragma once
// The font-folder picker "Font Path": a drive list, a folder list and the
// chosen folder's box. Ok hands the box's text back to the options dialog
// (which saves it on its own Ok); every close shows the options dialog again.
#include "platform/filelists.h"
#include "platform/forms.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

class QKeyEvent;

class Fontpath : public platform::Form {
    Q_OBJECT
public:
    Fontpath();

    QGroupBox *Frame1;
    platform::DriveListBox *Drive1;
    platform::DirListBox *Dir1;
    QGroupBox *Frame4;
    QLabel *Image1;
    QGroupBox *Frame2;
    QToolButton *Command11;   // Ok
    QToolButton *Command8;    // Cancel (Esc)
    QGroupBox *Frame3;
    QLineEdit *Text1;         // the chosen folder

    void Form_Unload(int &cancel) override;

public slots:
    void Drive1_Change();
    void Dir1_Change();
    void Command11_Click();
    void Command8_Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
