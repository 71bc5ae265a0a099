#pragma once
// The folder pickers: one window, three uses (FolderUse), each its own
// instance: xrefcopy picks the external reference's project folder,
// dwgcopy the open-and-copy dialog's copy folder, CartCopy the folder the
// whole drawing queue is copied into. A small table gives each its
// captions. The window that opens a picker (open()) tells it where to
// start, takes the folder from chosen() and gets the screen back at
// closed(); the pickers never change the program's current folder.
//
// Each control's objectName is its designer name, set from the one table
// in folderpicker.cpp.
#include "dialogs/folderuse.h"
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
    using Variant = FolderUse;
    explicit FolderPicker(FolderUse use);
    // The use is all a picker is opened with.
    void reopen(FolderUse) {}

    // The picker for `use`, loaded when needed and wired to `opener`: the
    // folder chosen goes to `onChosen`, its Help to `onHelp`. The opener
    // places it (startAt, setFolderText) and opens it over itself
    // (platform::openOver), which gives the opener back as it closes.
    template <class W>
    static FolderPicker *open(FolderUse use, W *opener, void (W::*onChosen)(const QString &), void (W::*onHelp)())
    {
        FolderPicker *picker = load(use);
        connect(picker, &FolderPicker::chosen, opener, onChosen, Qt::UniqueConnection);
        connect(picker, &FolderPicker::helpRequested, opener, onHelp, Qt::UniqueConnection);
        return picker;
    }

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
    // Ok on a folder that exists (absolute path); the picker closes next
    // (closed(), as by every way of closing).
    void chosen(const QString &folder);
    // The new-folder dialog's Help.
    void helpRequested();

private:
    void okClicked();
    void cancel();
    void newFolderClicked();
    void folderCreated(const QString &folder);
    // The folder typed or picked, when it exists; otherwise the user is
    // told and "" comes back.
    QString chosenFolder() const;
    // The picker for `use`, loaded when needed, pinned when its use says so.
    static FolderPicker *load(FolderUse use);

    // Where the next picker opens: where the last copy went.
    static QString startFolder();
    static void setStartFolder(const QString &folder);

    const FolderUse m_use;
    const Spec &m_spec;
    QPointer<NewFolder> m_newFolder;

    QGroupBox *frame;
    platform::FolderChooser *chooser;
    QLineEdit *folderBox;
    QPushButton *okButton, *cancelButton, *newButton;
};
