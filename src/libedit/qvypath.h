#pragma once
// The master-folder dialog "Quorvel Master Libraries Folder": picks the
// folder that holds the shared settings file and the library lists.
//
// "&Ok" keeps a folder only when it exists and can be written; a folder
// without a settings file is first seeded with copies of the settings file
// and the list files of the master folder in force, never replacing a file
// that is there. Nothing is stored when any of that fails. A folder whose
// parent, or any folder above, others may rename in is kept, and the user
// told once which folders those are, what that risks and what to do. The
// folder's own settings file is made to name it off the window's thread:
// while another writer holds that file's lock the dialog answers and offers
// to give up, and it closes once the file is written or the user told why
// not. "&Default" makes the application folder the master
// folder at once. The folder kept is handed to the editor opened, as
// folderChosen(): the one folder every window then works in. Every way of
// closing reports closed() (platform::Form), so the editor that opened it
// comes back.
#include "libedit/editorlinks.h"
#include "platform/forms.h"

class QGroupBox;
class QLineEdit;
class QToolButton;

namespace platform {
class FolderChooser;
class LockedWrites;
} // namespace platform

class QVYpath : public platform::Form {
    Q_OBJECT
public:
    explicit QVYpath(libedit::EditorLinks links);
    // An open dialog opened again works with the links it is handed now.
    void reopen(libedit::EditorLinks links) { m_links = std::move(links); }

    void Form_Load() override;
    // However it closes, a write of its folder's settings file still
    // waiting for another writer's lock is given up: nothing is written.
    void Form_Unload(int &cancel) override;

signals:
    // The master folder is now `folder`, opened here.
    void folderChosen(const library::MasterFolder &folder);

private:
    void keepFolder();
    void useAppFolder();
    void cancel();
    void build();
    void nameControls();
    // Why `path`, opened as `folder`, cannot be the master folder ("" when it can).
    static QString folderProblem(const QString &path, const library::MasterFolder &folder);
    // Makes `folder` the master folder.
    void choose(const library::MasterFolder &folder);
    // The warning that names the folders on the way to the master folder
    // that others may rename in.
    static QString openParentsWarning(const QList<platform::OpenParent> &open);
    // Copies the settings file and the list files the folder lacks.
    static QString seed(const library::MasterFolder &folder, const library::MasterFolder &from);
    static platform::FileFault storeFolder(const library::MasterFolder &folder, const platform::LockWait &wait);
    // Says why the folder's settings file was not written, and closes.
    void folderStored(const library::MasterFolder &folder, const platform::FileFault &stored);

    // ---- controls; objectName = designer name (table in qvypath.cpp) ----
    QGroupBox *pickerFrame, *okFrame, *buttonsFrame, *pathFrame;
    platform::FolderChooser *folderChooser;   // the drive list and folder list
    QToolButton *okButton, *defaultButton, *cancelButton;
    QLineEdit *folderBox;
    platform::LockedWrites *m_writes;   // the folder's settings file, written off the window's thread

    libedit::EditorLinks m_links;
};
