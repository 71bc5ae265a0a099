#pragma once
// The options dialog "Administrative Options": the administrator's switches
// (MyLib outside drawings, master xref copy, FILEDIA, queue only, the
// viewer's font folder, the activity log). Nothing is saved or applied
// until Ok; Cancel and the close box leave every setting as it was.
//
// The keys that start-up reads (fds, CartOnly, fontpath, WriteLog, LogPath)
// live in the shared settings file of the master libraries folder; the keys
// read by the personal library and external-reference windows (userlib,
// projectfolder, forcecopy) live in the application settings file. The
// dialog reads and writes each key where its readers look for it.
//
// Its controls carry their designer names as objectName (nameControls()).
#include "platform/forms.h"

#include <QStyle>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// What Ok changes in the window that opened the dialog, at once; the
// settings files hold the rest for the next start.
struct AdminOptions {
    bool keepFiledia = true;
    QString fontFolder;
    bool writeLog = false;
    QString logFile;   // taken only while writeLog is set: logging off keeps the old path
    bool queueOnly = false;
};

class Options : public platform::Form {
    Q_OBJECT
public:
    // What the window that opens the dialog hands it.
    struct Inputs {
        int alwaysOnTop = 0;    // 1: pinned on top, 0: not, else left as it is
        QString sharedIni;      // the shared settings file (the master libraries folder's)
        QString fontFolder;     // shown when the shared settings name no font folder
    };
    explicit Options(Inputs inputs);
    // An open dialog opened again keeps what it shows; its help follows the
    // inputs it is handed now.
    void reopen(Inputs inputs) { m_inputs = std::move(inputs); }

    // Ok or Cancel closed it, not the close box.
    bool answered() const { return m_answered; }

    void Form_Load() override;

signals:
    // Ok, after the settings were written.
    void applied(const AdminOptions &options);

protected:

private:
    void build();
    void layOut();
    void nameControls();
    void wire();
    void readKeys();
    void writeKeys();
    AdminOptions chosen() const;
    void masterCopyChanged();
    void writeLogChanged();
    void browseFontFolder();
    void browseLogFile();
    bool logPathAccepted();
    void saveAndClose();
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

    Inputs m_inputs;
    QString m_appIni;      // application settings file
    bool m_answered = false;   // Ok or Cancel ran

    // A switch that is one check box: where its key lives and what a
    // missing key reads as.
    struct CheckKey {
        QCheckBox *Options::*box;
        const char *section;
        const char *key;
        int def;
        bool shared;                     // the shared settings file (read by start-up), else the application's
        void (Options::*onUnticked)();   // run when the key reads 0: the box starts unticked already
    };
    static const CheckKey kCheckKeys[5];
};
