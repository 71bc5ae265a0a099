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
// folder is stored where the next start reads it and in its own settings
// file, off the window's thread: while another writer holds either file's
// lock the dialog answers, holds Ok and Default, and shows a bar that says
// whom it waits for and offers to give up. Once both files name it the
// folder is handed to the editor opened, as folderChosen(): the one folder
// every window then works in; Ok closes then. Given up, or not written,
// nothing changes and the user is told why. "&Default" does the same with
// the application folder, and leaves the dialog open. Enter in the folder's
// box presses Ok. Every way of closing reports closed() (platform::Form),
// so the editor that opened it comes back.
#include "libedit/editorlinks.h"
#include "platform/forms.h"
#include "settings/settingsfiles.h"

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
    // However it closes, a write of the folder still waiting for another
    // writer's lock is given up: nothing is written. One that has its lock
    // is being made: the dialog stays until it is, and closes then.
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
    // Stores `folder` off the window's thread; `thenClose`: Ok's, which
    // closes once it is stored.
    void store(const library::MasterFolder &folder, bool thenClose);
    // Makes the folder stored the master folder, or says why it was not.
    void folderStored(const library::MasterFolder &folder, const platform::SettingsStored &stored, bool thenClose);
    // Ok and Default, held while a folder is stored.
    void holdButtons(bool held);

    // ---- controls; objectName = designer name (table in qvypath.cpp) ----
    QGroupBox *pickerFrame, *okFrame, *buttonsFrame, *pathFrame;
    platform::FolderChooser *folderChooser;   // the drive list and folder list
    QToolButton *okButton, *defaultButton, *cancelButton;
    QLineEdit *folderBox;
    platform::LockedWrites *m_writes;   // the settings files, written off the window's thread

    libedit::EditorLinks m_links;
    bool m_closeAsked = false;   // a close came while a write had its lock
};
