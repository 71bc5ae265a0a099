#pragma once
// "Create New Folder": makes a folder under a picker's folder and reports
// it, so the picker moves into it. One window for every picker: cNewFolder
// works for dwgcopy, sNewFolder for CartCopy, xNewFolder for xrefcopy.
//
// Each control's objectName is its designer name, set from the one table
// in newfolder.cpp.
#include "platform/forms.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NewFolder : public platform::Form {
    Q_OBJECT
public:
    // `parent` gives the folder the new one goes under, asked again at Ok.
    NewFolder(const char *name, std::function<QString()> parent);

    void Form_Load() override;

signals:
    void created(const QString &folder);
    void helpRequested();

private:
    void createClicked();
    void cancel();

    std::function<QString()> m_parent;

    QGroupBox *frame;
    QLineEdit *parentBox, *nameBox;
    QLabel *nameLabel;
    QPushButton *okButton, *cancelButton, *helpButton;
};

template <class Picker> class NewFolderFor : public NewFolder {
public:
    explicit NewFolderFor(std::function<QString()> parent);
};

class xrefcopy;
class dwgcopy;
class CartCopy;
using xNewFolder = NewFolderFor<xrefcopy>;
using cNewFolder = NewFolderFor<dwgcopy>;
using sNewFolder = NewFolderFor<CartCopy>;
