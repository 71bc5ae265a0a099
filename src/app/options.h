#pragma once
// The options dialog "Administrative Options": the administrator's switches
// (MyLib outside drawings, master xref copy, FILEDIA, queue only, the
// viewer's font folder, the activity log). Nothing is saved or applied
// until Ok; Cancel and the close box leave every setting as it was.
//
// The keys that start-up reads (fds, CartOnly, fontpath, WriteLog, LogPath)
// live in the shared settings file of the master libraries folder; the keys
// read by the personal library and external-reference windows (userlib,
// projectfolder, forcecopy) live in the application settings file; a switch
// for one user alone lives in the per-user file. The opener hands the
// dialog the files and their values as it opens it; Ok stores them in one
// change of each file and hands the values to the opener, which applies
// them as its start-up does. The files are changed off the window's
// thread, from the values the boxes showed at the press: while another
// writer holds a file's lock the dialog answers, its choices held as they
// were, grows for a bar that says whom it waits for and offers to give up;
// it closes once they are stored. Given up, or closed meanwhile, nothing is
// written or applied.
//
// Its controls' designer names and handlers: one table, nameControls().
#include "jobs/jobs.h"
#include "library/masterfolder.h"
#include "platform/forms.h"
#include "settings/settingsfiles.h"

#include <QStyle>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace platform {
class LockedWrites;
} // namespace platform

class Options : public platform::Form {
    Q_OBJECT
public:
    // What the window that opens the dialog hands it.
    struct Inputs {
        std::reference_wrapper<jobs::Jobs> jobs;   // the program's, which write the files
        bool alwaysOnTop = false;         // pinned on top, or not
        platform::OptionFiles files;      // the shared and the application's files, and
        platform::OptionValues stored;    // what they hold
        QString fontFolder;               // shown when the shared settings name no font folder
        library::MasterFolder master;     // whose notice Ok's write may leave (a share without locks)
        platform::WaitClock waitClock = platform::steadyWaitClock();   // times a wait for another writer
    };
    explicit Options(Inputs inputs);
    // An open dialog opened again keeps what it shows; its help follows the
    // inputs it is handed now.
    void reopen(Inputs inputs) { m_inputs = std::move(inputs); }

    // Ok or Cancel closed it, not the close box.
    bool answered() const { return m_answered; }

    void Form_Load() override;
    // However it closes, a write of its options still waiting for another
    // writer's lock is given up: nothing is written. One that has its lock
    // is being made: the dialog stays until it is, and its options are
    // applied then as after any Ok.
    void Form_Unload(int &cancel) override;

signals:
    // Ok, after the settings were written, with the values it stored them
    // from.
    void applied(const platform::OptionValues &values);

protected:

private:
    void build();
    void layOut();
    void nameControls();
    void showStored();
    platform::OptionValues chosen() const;
    void masterCopyChanged();
    void writeLogChanged();
    void browseFontFolder();
    void browseLogFile();
    bool logPathAccepted();
    void saveAndClose();
    // Tells why the options were not stored, or hands them on and closes.
    void optionsStored(const platform::OptionValues &values, const platform::SettingsStored &stored);
    // The choices and Ok, held while their write waits.
    void holdChoices(bool held);
    void cancel();
    void showHelp();

    // Options frame
    QGroupBox *optionsFrame = nullptr;
    QCheckBox *myLibExternalBox = nullptr;   // "userlib"
    QLabel *myLibPicture = nullptr;
    QCheckBox *masterCopyBox = nullptr;      // "projectfolder"
    QLabel *masterCopyPicture = nullptr;
    QRadioButton *copyOptional = nullptr;    // "forcecopy" 0
    QRadioButton *copyMandatory = nullptr;   // "forcecopy" 1
    QCheckBox *filediaBox = nullptr;         // "fds"
    QCheckBox *queueOnlyBox = nullptr;       // "CartOnly"
    QLabel *queueOnlyPicture = nullptr;
    // Font Location
    QGroupBox *fontFrame = nullptr;
    QLabel *fontLabel = nullptr;
    QLineEdit *fontFolderBox = nullptr;
    QToolButton *fontBrowseButton = nullptr;
    // Log File
    QGroupBox *logFrame = nullptr;
    QCheckBox *writeLogBox = nullptr;        // "WriteLog"
    QLabel *logLabel = nullptr;
    QLineEdit *logFileBox = nullptr;
    QToolButton *logBrowseButton = nullptr;
    // Buttons
    QGroupBox *buttonFrame = nullptr;
    QLabel *logo = nullptr;
    QToolButton *okButton = nullptr;         // Enter
    QToolButton *cancelButton = nullptr;     // Esc
    QToolButton *helpButton = nullptr;
    platform::LockedWrites *m_writes = nullptr;   // the settings files, written off the window's thread

    Inputs m_inputs;
    platform::OptionValues m_shown;   // what the boxes showed when the dialog opened
    bool m_answered = false;   // Ok or Cancel ran
    bool m_closeAsked = false;   // a close came while a write had its lock
};
