#pragma once
// The options dialog "Administrative Options": the administrator's switches
// (MyLib outside drawings, master xref copy, FILEDIA, queue only, the
// viewer's font folder, the activity log). Nothing is saved or applied
// until Ok; Cancel and the close box leave every setting as it was.
//
// The keys that start-up reads (fds, CartOnly, fontpath, WriteLog, LogPath)
// live in the shared settings file of the master libraries folder; the keys
// read by the personal library and external-reference windows (userlib,
// projectfolder, forcecopy) live in the application settings file. The
// dialog reads and writes each key where its readers look for it.
#include "platform/forms.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

class QAbstractButton;
class QKeyEvent;

class Options : public platform::Form {
    Q_OBJECT
public:
    Options();

    // ---- controls (design names) ----
    QGroupBox *Frame1;
    QCheckBox *Check1;       // "userlib"
    QLabel *Image3;
    QCheckBox *Check2;       // "projectfolder"
    QLabel *Image1;
    QRadioButton *Option1;   // "forcecopy" 0
    QRadioButton *Option2;   // "forcecopy" 1
    QCheckBox *Check4;       // "fds"
    QCheckBox *Check6;       // "CartOnly"
    QLabel *Image4;
    QGroupBox *Frame4;
    QLabel *Label1;
    QLineEdit *Text1;        // font folder
    QToolButton *Command1;   // font Browse
    QGroupBox *Frame3;
    QCheckBox *Check5;       // "WriteLog"
    QLabel *Label2;
    QLineEdit *Text2;        // log file
    QToolButton *Command2;   // log Browse
    QGroupBox *Frame2;
    QLabel *Picture1;
    QToolButton *Command11;  // Ok (Enter)
    QToolButton *Command5;   // Cancel (Esc)
    QToolButton *Command6;   // Help

    // ---- window-level variables ----
    QString sfile;       // application settings file
    QString sharedFile;  // shared settings file (the master libraries folder's)
    int dumpform = 0;    // 1 while open; 2 once Ok or Cancel ran

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

public slots:
    void Check2_Click();
    void Check5_Click();
    void Command1_Click();    // font Browse
    void Command2_Click();    // log Browse
    void Command11_Click();   // Ok
    void Command5_Click();    // Cancel
    void Command6_Click();    // Help

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void build();
    void readKeys();
    void writeKeys();
    void applyToMainWindow();
    void showMainWindow(bool pin);
};

// A button with a picture above its caption, as the dialogs' buttons are.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &text, QStyle::StandardPixmap icon,
                           const QString &tip = {});

// Enter and Esc for the forms: Enter clicks `enter`, Esc clicks `esc`
// (either may be null). Returns whether the key was one of the two.
bool clickDialogButton(QKeyEvent *e, QAbstractButton *enter, QAbstractButton *esc);
