#pragma once
// The font-folder picker "Font Path": the folder chooser (a drive list and
// a folder list) and the chosen folder's box. Ok reports the box's text (the options dialog saves
// it on its own Ok); every close shows the window that opened it again.
// Its controls carry their designer names as objectName (nameControls()).
#include "platform/forms.h"

#include <QPointer>

class QGroupBox;
class QKeyEvent;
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
    // are); when it closes by any means it shows `returnTo` again.
    void openFor(const QString &folder, QWidget *returnTo);

    void Form_Unload(int &cancel) override;

signals:
    // Ok: the box's text, as typed or picked.
    void folderChosen(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *e) override;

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
    QPointer<QWidget> m_returnTo;
};
