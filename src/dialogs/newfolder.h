#pragma once
// "Create New Folder": makes a folder under a picker's folder and reports
// it, so the picker moves into it. One window for every picker, an
// instance for each use: cNewFolder works for dwgcopy, sNewFolder for
// CartCopy, xNewFolder for xrefcopy.
//
// Each control's objectName is its designer name, set from the one table
// in newfolder.cpp.
#include "dialogs/folderuse.h"
#include "platform/forms.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NewFolder : public platform::Form {
    Q_OBJECT
public:
    using Variant = FolderUse;
    // `parent` gives the folder the new one goes under, asked again at Ok.
    NewFolder(FolderUse use, std::function<QString()> parent);
    void reopen(FolderUse, std::function<QString()> parent) { m_parent = std::move(parent); }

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
