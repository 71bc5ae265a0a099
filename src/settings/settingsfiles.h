#pragma once
// The two "Quorvel.ini" files besides the library index: the shared one in
// the master libraries folder (the options start-up reads, the same for
// every user of that folder) and the application's own (where the master
// folder is, and the switches the personal library and the xref dialog
// read). Each key is spelled here once; a reader takes a file's values in
// one read, and the options dialog's Ok stores its keys in one change of
// each file, one in all while the two are one file (the master folder
// being the application folder). With the per-user file (usersettings.h)
// they are the three files the options dialog shows and stores.
//
// A switch keeps the number stored: 0 is off and 1 on, and a file edited
// by hand may hold another, which each reader takes as it always has.
#include "filecore/filelock.h"
#include "filecore/folder.h"
#include "settings/usersettings.h"

#include <QString>

#include <memory>

namespace platform {

struct ProfileText;
class SettingsWriter;

struct SharedValues {
    int keepFiledia = 1;   // "libload" "fds": FILEDIA set back to 1 after a command
    int nameCheck = 0;     // "libload" "xbcheck": a block's name checked against the xrefs
    int activateCad = 0;   // "acadver" "2002": the CAD program's window brought forward
    int queueOnly = 0;     // "ShopCart" "CartOnly": drawings only go to the drawing queue
    int writeLog = 0;      // "FileLog" "WriteLog": insertions are logged
    QString logPath;       // "FileLog" "LogPath": to this file
    QString fontFolder;    // "printing" "fontpath": the viewer's fonts, "" for the application's
};

struct AppValues {
    QString masterFolder;    // "Path" "QVLpath": "" until a first start stores one
    int myLibExternal = 0;   // "Mylib" "userlib": the personal library takes outside drawings
    int projectFolder = 0;   // "masterxref" "projectfolder": the xref dialog offers a project copy
    int forceCopy = 0;       // "masterxref" "forcecopy": and the copy is compulsory
};

// The shared file is reached beneath the master folder's handle, opened
// once (folder.h): read as any file there is (never waited on, a plain file
// only) and changed as any is, so a folder swapped for a link afterwards, or
// a link or a pipe at the file's name, takes no write elsewhere. Without a
// folder (a window opened on its own in a test) every read gives its
// default and nothing is written.
class SharedSettings {
public:
    SharedSettings() = default;
    // The file `name` (the folder's own spelling of "Quorvel.ini") beneath
    // `folder`.
    SharedSettings(std::shared_ptr<const Folder> folder, QString name);
    // Its path, for messages; "" without a folder.
    QString file() const;
    SharedValues read() const;
    // The folder it lies in (null without one) and its name there.
    const Folder *folder() const { return m_folder.get(); }
    const QString &name() const { return m_name; }

private:
    std::shared_ptr<const Folder> m_folder;
    QString m_name;
};

class AppSettings {
public:
    // Every write's result goes to `writer`, which tells the user of a
    // failure; without one, a failure is the caller's own affair.
    explicit AppSettings(QString file = {}, std::shared_ptr<SettingsWriter> writer = {});
    const QString &file() const { return m_file; }
    AppValues read() const;
    bool setMasterFolder(const QString &folder) const;
    // A first start's: the [Path] section holds the master folder alone.
    bool startMasterFolder(const QString &folder) const;

private:
    QString m_file;
    std::shared_ptr<SettingsWriter> m_writer;
};

// Names `folder` as the master folder in `text`, for a writer that changes
// a settings file under its own lock (a new master folder's own file).
void putMasterFolder(ProfileText &text, const QString &folder);

// The files the options dialog shows and stores, and what they hold.
struct OptionFiles {
    SharedSettings shared;
    AppSettings app;
};
struct OptionValues {
    SharedValues shared;
    AppValues app;
};
OptionValues readOptions(const OptionFiles &files);

// What became of storing settings (the options, the master folder): ok(),
// or the file that could not be changed and why.
struct [[nodiscard]] SettingsStored {
    QString file;
    FileFault fault;
    bool ok() const { return fault.ok(); }
};

// The options dialog's Ok: its switches, the font folder and the log in
// the shared file, its other switches in the application's, the user's own
// in the user's. Switching the log off keeps the stored log path for the
// next time, and the copy's kind is stored only while the copy is allowed.
// Each file is changed once (it waits once for a colleague holding its
// lock). The application's file is changed first and the shared one only
// after it: the switches a window takes from the shared file are stored
// only when everything was. Nothing is told here; the caller tells a failure.
// A setting the user left as the dialog showed it (`shown`) whose file no
// longer holds what it `held` when the dialog opened was changed by a
// colleague meanwhile: it keeps the colleague's value. Each file's lock is
// waited for as `wait` says.
[[nodiscard]] SettingsStored storeOptions(const OptionFiles &files, const OptionValues &values, const OptionValues &shown,
                                         const OptionValues &held, const LockWait &wait = {});

// The master folder's path, where the next start reads it (the
// application's file) and in that folder's own settings file (`shared`), as
// one change as storeOptions() makes it: a wait given up for either lock
// leaves both files as they were.
[[nodiscard]] SettingsStored storeMasterFolder(const QString &appFile, const SharedSettings &shared,
                                               const QString &folder, const LockWait &wait = {});

} // namespace platform
