#pragma once
// "Create New Folder": makes a folder under a picker's folder and moves the
// picker into it. One window for every picker: cNewFolder works on
// dwgcopy, sNewFolder on CartCopy, xNewFolder on xrefcopy.
#include "platform/forms.h"

#include <functional>

class FolderPicker;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NewFolder : public platform::Form {
    Q_OBJECT
public:
    NewFolder(const char *name, std::function<FolderPicker *()> picker);

    void Form_Load() override;
    void Command11_Click();   // Ok: create
    void Command4_Click();    // Cancel
    void Command3_Click();    // Help

    QGroupBox *Frame1;
    QLineEdit *Text1, *Text2;
    QLabel *Label1;
    QPushButton *Command11, *Command4, *Command3;

private:
    std::function<FolderPicker *()> m_picker;
};

template <class Picker> class NewFolderFor : public NewFolder {
public:
    NewFolderFor();
};

class xrefcopy;
class dwgcopy;
class CartCopy;
using xNewFolder = NewFolderFor<xrefcopy>;
using cNewFolder = NewFolderFor<dwgcopy>;
using sNewFolder = NewFolderFor<CartCopy>;
