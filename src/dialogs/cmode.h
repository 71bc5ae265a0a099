#pragma once
// cmode, "Open and Copy": opens one drawing in the CAD program, optionally
// after copying it into the project folder. Opened by the insertion
// routines in Open mode; it hands the screen back to the main window or the
// search window.
#include "platform/forms.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {
class CadRun;
}

// The dialog's variables; they outlive its unload.
struct CmodeState {
    int ecode = 0;        // caller code (dialogs::CallerCode)
    QString vvdwg;        // the drawing handed over: copied or opened
    QString GetFileName;  // its file name
};

class cmode : public platform::Form {
    Q_OBJECT
public:
    cmode();

    static CmodeState &vars();

    // The hand-over: the caller code and the drawing first, so the load
    // sees them; then the caption, and the dialog is shown.
    static cmode *openFor(const QString &drawing, int callerCode);

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

    void Check5_Click();
    void Command1_Click();   // Browse
    void Command2_Click();   // Cancel
    void Command3_Click();   // Open

    QGroupBox *Frame2, *Frame8;
    QLabel *Label1;
    QCheckBox *Check5;
    QPushButton *Command1, *Command2, *Command3;
    QLineEdit *Text1;

private:
    // The copy into the project folder; false when the run stops here.
    bool copyFirst(dialogs::CadRun &run, QString &destination);
    void openDrawing(dialogs::CadRun &run, const QString &destination);
    void leave(bool done, dialogs::CadRun *run);
    bool m_handingBack = false;
};
