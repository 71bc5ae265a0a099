#pragma once
// Xattach, "Insert Xref": attaches or overlays one drawing as an external
// reference in the running CAD program, typed or prompted insertion point,
// scale and rotation, an AutoScale factor, and an optional copy into the
// project folder first. Opened by the insertion routines in Xref mode; it
// hands the screen back to the main window or the search window.
#include "dialogs/xrefcommand.h"
#include "platform/forms.h"

#include <QString>

class DwgThumbnail;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dialogs {
class CadRun;
}

// The dialog's variables; they outlive its unload.
struct XattachState {
    int ecode = 0;       // caller code (dialogs::CallerCode)
    QString drawing;     // the drawing handed over
};

class Xattach : public platform::Form {
    Q_OBJECT
public:
    Xattach();

    static XattachState &vars();

    // The hand-over: the caller code first, so the load sees it; then the
    // drawing, and the scale preset and AutoScale from the drawing's stored
    // scale text (empty when it has none). Shows the dialog.
    static Xattach *openFor(const QString &drawing, const QString &storedScale, int callerCode);

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

    // Handlers
    void Check1_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_Click();
    void Combo1_Click(int index);
    void Text11_KeyUp();
    void Command1_Click();   // Browse
    void Command2_Click();   // Cancel
    void Command3_Click();   // Insert

    // The preset and AutoScale from a stored scale text (the hand-over).
    void presetScale(const QString &storedScale);
    // Path box, size and thumbnail for `path`.
    void showDrawing(const QString &path);
    dialogs::XrefEntries entries() const;

    QGroupBox *Frame1, *Frame4, *Frame5, *Frame6, *Frame3, *Frame7, *Frame2, *Frame9, *Frame8;
    QLabel *Label1, *Label2, *Label4, *Label3, *Label5, *Label7, *Label6, *Label9, *Label8, *Label10, *Label11;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text10, *Text11, *Text9, *Text8, *Text12;
    QCheckBox *Check1, *Check2, *Check3, *Check4, *Check5;
    QRadioButton *Option1, *Option2;
    QComboBox *Combo1;
    QPushButton *Command1, *Command2, *Command3;
    DwgThumbnail *DwgThumbnail1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void wire();
    void loadProjectControls();
    void readDimscale();
    // The copy into the project folder; false when the run stops here.
    bool copyToProject(dialogs::CadRun &run, QString &path);
    bool sendCommand(dialogs::CadRun &run, const QString &path, dialogs::XrefValues values);
    // Whether the installation offers the project copy at all.
    bool m_projectOffered = false;
};
