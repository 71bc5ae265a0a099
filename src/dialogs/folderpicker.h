#pragma once
// The folder pickers: one window, three uses. xrefcopy picks the external
// reference's project folder, dwgcopy the open-and-copy dialog's copy
// folder, CartCopy the folder the whole drawing queue is copied into. A
// small table gives each its captions and the new-folder dialog it opens.
// The window that opens a picker tells it where to start and takes the
// folder from chosen(); the pickers never change the program's current
// folder.
//
// Each control's objectName is its designer name, set from the one table
// in folderpicker.cpp.
#include "platform/forms.h"

#include <QPointer>
#include <QString>

class NewFolder;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace platform {
class FolderChooser;
}

class FolderPicker : public platform::Form {
    Q_OBJECT
public:
    struct Spec;
    explicit FolderPicker(const Spec &spec);

    // What the three pickers keep across their unloads, as the one kind of
    // window they are (platform::kept<FolderPicker>()).
    struct Kept {
        QString startFolder;   // where the next picker opens
    };

    // Shows `folder` when it can be shown, the folder box then naming it.
    void startAt(const QString &folder);
    // The folder box's text, which Ok takes.
    void setFolderText(const QString &text);

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

signals:
    // Ok on a folder that exists (absolute path); the picker closes next.
    void chosen(const QString &folder);
    // Every way of closing, Ok's included.
    void closed();
    // The new-folder dialog's Help.
    void helpRequested();

private:
    void okClicked();
    void cancel();
    void newFolderClicked();
    void folderCreated(const QString &folder);
    void newFolderClosed();
    // The folder typed or picked, when it exists; otherwise the user is
    // told and "" comes back.
    QString chosenFolder() const;

    // Where the next picker opens: where the last copy went.
    static QString startFolder();
    static void setStartFolder(const QString &folder);

    const Spec &m_spec;
    QPointer<NewFolder> m_newFolder;

    QGroupBox *frame;
    platform::FolderChooser *chooser;
    QLineEdit *folderBox;
    QPushButton *okButton, *cancelButton, *newButton;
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
