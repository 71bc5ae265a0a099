#pragma once
// The folder pickers: one window, three uses. xrefcopy picks the external
// reference's project folder, dwgcopy the open-and-copy dialog's copy
// folder, CartCopy the folder the whole drawing queue is copied into. A
// small table gives each its captions, start folder and actions; the
// pickers keep their folder themselves and never change the program's
// current folder.
#include "platform/forms.h"

#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
namespace platform {
class DriveListBox;
class DirListBox;
}

// The folder the next picker starts in: where the last copy went.
struct PickerFolderState {
    QString current;
};

class FolderPicker : public platform::Form {
    Q_OBJECT
public:
    struct Spec;
    explicit FolderPicker(const Spec &spec);

    static QString startFolder();
    static void setStartFolder(const QString &folder);

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

    void Drive1_Change();
    void Dir1_Change();
    void Command11_Click();   // Ok
    void Command8_Click();    // Cancel
    void Command1_Click();    // New

    // The folder typed or picked, when it exists; otherwise the user is
    // told and "" comes back.
    QString chosenFolder() const;

    QGroupBox *Frame1;
    platform::DriveListBox *Drive1;
    platform::DirListBox *Dir1;
    QLineEdit *Text1;
    QPushButton *Command11, *Command8, *Command1;

private:
    const Spec &m_spec;
};

class xrefcopy : public FolderPicker {
    Q_OBJECT
public:
    xrefcopy();
};

class dwgcopy : public FolderPicker {
    Q_OBJECT
public:
    dwgcopy();
};

class CartCopy : public FolderPicker {
    Q_OBJECT
public:
    CartCopy();
};
