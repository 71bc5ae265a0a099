#pragma once
// The font-folder picker "Font Path": the folder chooser (a drive list and
// a folder list) and the chosen folder's box. Ok reports the box's text (the options dialog saves
// it on its own Ok); every close reports closed(), so the window that opened it comes back.
// Its controls' designer names and handlers: one table, nameControls().
#include "platform/forms.h"


class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
namespace platform {
class FolderChooser;
}

class Fontpath : public platform::Form {
    Q_OBJECT
public:
    Fontpath();

    // Shows the picker with `folder` in its box (the lists stay where they
    // are).
    void openAt(const QString &folder);

signals:
    // Ok: the box's text, as typed or picked.
    void folderChosen(const QString &folder);

private:
    void build();
    void nameControls();
    void chooseFolder();
    void cancel();

    QGroupBox *pickerFrame = nullptr;
    platform::FolderChooser *chooser = nullptr;   // its drive list and folder list
    QGroupBox *logoFrame = nullptr;
    QLabel *logo = nullptr;
    QGroupBox *buttonFrame = nullptr;
    QToolButton *okButton = nullptr;
    QToolButton *cancelButton = nullptr;   // Esc
    QGroupBox *folderFrame = nullptr;
    QLineEdit *folderBox = nullptr;        // the chosen folder
};
