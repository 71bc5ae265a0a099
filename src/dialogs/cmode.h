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

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {
class CadRun;
}

class cmode : public platform::Form {
    Q_OBJECT
public:
    // What an opener hands the dialog, at its load or when it is open
    // already.
    struct Args {
        dialogs::Host host;
        QString drawing;   // copied or opened
        // Records the insertion that opens the dialog once the CAD program
        // has opened the drawing; none: nothing is recorded.
        std::function<void()> record = {};
    };

    // The load proposes a copy of the drawing in the project folder; the
    // caption names the drawing.
    explicit cmode(Args args);
    // An open dialog opened again works for the host and on the drawing it
    // is handed now (the copy path its load proposed stays).
    void reopen(Args args);

    void Form_Load() override;

private:
    void build();
    // Names and wires the controls from the one table.
    void nameControls();

    // Handlers
    void projectCopyToggled();
    void browseCopyFolder();
    void copyFolderChosen(const QString &folder);
    void showHelp();
    void cancel();
    void openClicked();

    // The copy into the project folder as `copyPath`, then `copied` with
    // the file to open.
    void copyFirst(dialogs::CadRun *run, const QString &copyPath, std::function<void(const QString &destination)> copied);
    // The caption names the drawing handed over.
    void showDrawing();

    dialogs::Host m_host;
    QString m_drawing;   // the drawing handed over: copied or opened
    std::function<void()> m_record;   // the record of the insertion that opened it

    QGroupBox *copyFrame, *commandFrame;
    QLabel *openLabel;
    QCheckBox *projectCopyBox;
    QPushButton *browseButton, *openButton, *cancelButton;
    QLineEdit *copyPathBox;
};
