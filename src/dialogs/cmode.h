#pragma once
// cmode, "Open and Copy": opens one drawing in the CAD program, optionally
// after copying it into the project folder. Opened by the open hand-over of
// the main window or the search window, which gives the screen back as the
// dialog closes.
//
// Each control's objectName is its designer name, set from the one table
// in cmode.cpp.
#include "dialogs/host.h"
#include "platform/forms.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {
class CadRun;
class DrawingSource;
}

class cmode : public platform::Form {
    Q_OBJECT
public:
    // The load proposes a copy of `drawing` in the project folder.
    cmode(dialogs::Host host, const QString &drawing);
    // An open dialog opened again works on the drawing it is handed now
    // (the copy path its load proposed stays).
    void reopen(dialogs::Host host, const QString &drawing);

    // The dialog loaded on the drawing, its caption naming it. Shows the
    // dialog.
    static cmode *openFor(const dialogs::Host &host, const QString &drawing);

    // Its open was carried out: the dialog closes done, not cancelled.
    bool commandDone() const { return m_commandDone; }

    void Form_Load() override;

private:
    void build();
    void nameControls();
    void wire();

    // Handlers
    void projectCopyToggled();
    void browseCopyFolder();
    void copyFolderChosen(const QString &folder);
    void pickerClosed();
    void showHelp();
    void cancel();
    void openClicked();

    // The copy into the project folder; false when the run stops here.
    bool copyFirst(dialogs::CadRun &run, const dialogs::DrawingSource &source, QString &destination);
    void openDrawing(dialogs::CadRun &run, const QString &destination);
    void leave(bool done, dialogs::CadRun *run);

    dialogs::Host m_host;
    bool m_commandDone = false;
    QString m_drawing;   // the drawing handed over: copied or opened

    QGroupBox *copyFrame, *commandFrame;
    QLabel *openLabel;
    QCheckBox *projectCopyBox;
    QPushButton *browseButton, *openButton, *cancelButton;
    QLineEdit *copyPathBox;
};
