#include "settings/settingsfiles.h"

#include "filecore/paths.h"
#include "filecore/profiletext.h"
#include "settings/settingswriter.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <initializer_list>
#include <utility>

#include <sys/stat.h>

namespace platform {
namespace {

struct Key {
    const char *section;
    const char *name;
};

// Each key once, spelled as the options dialog and the first start write
// it (a reader's spelling does not matter: keys match ignoring case).
constexpr Key kFiledia{"libload", "fds"}, kNameCheck{"libload", "xbcheck"}, kActivateCad{"acadver", "2002"},
    kQueueOnly{"ShopCart", "CartOnly"}, kWriteLog{"FileLog", "WriteLog"}, kLogPath{"FileLog", "LogPath"},
    kFontFolder{"printing", "fontpath"};
constexpr Key kMasterFolder{"Path", "QVLpath"}, kMyLibExternal{"Mylib", "userlib"},
    kProjectFolder{"masterxref", "projectfolder"}, kForceCopy{"masterxref", "forcecopy"};

int readInt(const ProfileText &text, Key key, int def)
{
    return text.integer(QLatin1String(key.section), QLatin1String(key.name), def);
}

QString readString(const ProfileText &text, Key key)
{
    return text.string(QLatin1String(key.section), QLatin1String(key.name), QString());
}

void put(ProfileText &text, Key key, const QString &value)
{
    text.writeString(QLatin1String(key.section), QLatin1String(key.name), value);
}

void put(ProfileText &text, Key key, int value) { put(text, key, QString::number(value)); }

QString readValue(const ProfileText &text, Key key, const QString &) { return readString(text, key); }
int readValue(const ProfileText &text, Key key, int def) { return readInt(text, key, def); }

// Puts the value chosen, except where the user left it as the dialog showed
// it and the file no longer holds what it held then: a colleague changed
// that setting meanwhile, and the change stays.
template <class T> void putChosen(ProfileText &text, Key key, const T &chosen, const T &shown, const T &held)
{
    if (chosen == shown && readValue(text, key, held) != held)
        return;
    put(text, key, chosen);
}

using Edit = std::function<void(ProfileText &)>;

// A settings file's change making every edit.
std::function<FileFault(ProfileText &)> making(std::initializer_list<Edit> edits)
{
    return [edits](ProfileText &text) {
        for (const Edit &edit : edits)
            edit(text);
        return FileFault{};
    };
}

// One change of `file` making every edit, its result handed to `writer`
// when there is one.
bool change(SettingsWriter *writer, const QString &file, std::initializer_list<Edit> edits)
{
    if (file.isEmpty())
        return true;
    const FileFault fault = changeProfile(file, making(edits));
    return writer ? writer->collect(file, fault) : fault.ok();
}

// Whether the application's file is the shared one: the same folder (the
// one the shared file's handle holds, whatever its path names now) and the
// same name ignoring case, as the files are found.
bool isSharedFile(const QString &appFile, const SharedSettings &shared)
{
    if (appFile.isEmpty() || !shared.folder() || !shared.folder()->isOpen())
        return false;
    const QFileInfo app(resolveCaseInsensitive(appFile));
    struct stat appFolder {}, sharedFolder {};
    return ::stat(QFile::encodeName(app.absolutePath()).constData(), &appFolder) == 0
        && ::fstat(shared.folder()->fd(), &sharedFolder) == 0 && appFolder.st_dev == sharedFolder.st_dev
        && appFolder.st_ino == sharedFolder.st_ino && app.fileName().compare(shared.name(), Qt::CaseInsensitive) == 0;
}

// One change of the application's file `app` and the shared file, one in
// all while they are one file. Else the application's file is changed
// first, under the shared file's lock, and the change is begun (`locked`)
// only once both locks are had: a wait given up for either leaves both as
// they were, and the shared file is changed only when the application's was.
SettingsStored changeBoth(const QString &app, const Edit &appKeys, const SharedSettings &shared, const Edit &sharedKeys,
                          const LockWait &wait)
{
    const auto changeShared = [&](std::initializer_list<Edit> edits) -> SettingsStored {
        if (!shared.folder())
            return {};
        return {shared.file(), changeProfile(*shared.folder(), shared.name(), making(edits), wait)};
    };
    if (isSharedFile(app, shared))
        return changeShared({sharedKeys, appKeys});
    if (app.isEmpty())
        return changeShared({sharedKeys});
    const QString appPath = QFileInfo(resolveCaseInsensitive(app)).absoluteFilePath();
    if (!shared.folder())
        return {appPath, changeProfile(app, making({appKeys}), wait)};
    FileFault appFault;
    LockWait sharedWait = wait;
    sharedWait.locked = {};
    const FileFault sharedFault = changeProfile(
        *shared.folder(), shared.name(),
        [&](ProfileText &text) {
            appFault = changeProfile(app, making({appKeys}), wait);
            if (appFault.ok())
                sharedKeys(text);
            return appFault;
        },
        sharedWait);
    if (!appFault.ok())
        return {appPath, appFault};
    return {shared.file(), sharedFault};
}

} // namespace

void putMasterFolder(ProfileText &text, const QString &folder)
{
    put(text, kMasterFolder, folder);
}

SharedSettings::SharedSettings(std::shared_ptr<const Folder> folder, QString name)
    : m_folder(std::move(folder)), m_name(std::move(name))
{
}

QString SharedSettings::file() const
{
    return m_folder ? m_folder->filePath(m_name) : QString();
}

SharedValues SharedSettings::read() const
{
    SharedValues v;
    if (!m_folder)
        return v;
    const ProfileText text = readProfile(*m_folder, m_name);
    v.keepFiledia = readInt(text, kFiledia, v.keepFiledia);
    v.nameCheck = readInt(text, kNameCheck, v.nameCheck);
    v.activateCad = readInt(text, kActivateCad, v.activateCad);
    v.queueOnly = readInt(text, kQueueOnly, v.queueOnly);
    v.writeLog = readInt(text, kWriteLog, v.writeLog);
    v.logPath = readString(text, kLogPath);
    v.fontFolder = readString(text, kFontFolder);
    return v;
}

AppSettings::AppSettings(QString file, std::shared_ptr<SettingsWriter> writer)
    : m_file(std::move(file)), m_writer(std::move(writer))
{}

AppValues AppSettings::read() const
{
    AppValues v;
    if (m_file.isEmpty())
        return v;
    const ProfileText text = readProfile(m_file);
    v.masterFolder = readString(text, kMasterFolder);
    v.myLibExternal = readInt(text, kMyLibExternal, v.myLibExternal);
    v.projectFolder = readInt(text, kProjectFolder, v.projectFolder);
    v.forceCopy = readInt(text, kForceCopy, v.forceCopy);
    return v;
}

bool AppSettings::setMasterFolder(const QString &folder) const
{
    return change(m_writer.get(), m_file, {[&](ProfileText &text) { put(text, kMasterFolder, folder); }});
}

bool AppSettings::startMasterFolder(const QString &folder) const
{
    return change(m_writer.get(), m_file, {[&](ProfileText &text) {
                      text.writeSection(QLatin1String(kMasterFolder.section), QString());
                      put(text, kMasterFolder, folder);
                  }});
}

OptionValues readOptions(const OptionFiles &files)
{
    return {files.shared.read(), files.app.read()};
}

SettingsStored storeOptions(const OptionFiles &files, const OptionValues &values, const OptionValues &shown,
                           const OptionValues &held, const LockWait &wait)
{
    const SharedValues &shared = values.shared, &was = shown.shared, &had = held.shared;
    const Edit sharedKeys = [&](ProfileText &text) {
        putChosen(text, kFiledia, shared.keepFiledia, was.keepFiledia, had.keepFiledia);
        putChosen(text, kQueueOnly, shared.queueOnly, was.queueOnly, had.queueOnly);
        putChosen(text, kFontFolder, shared.fontFolder, was.fontFolder, had.fontFolder);
        putChosen(text, kWriteLog, shared.writeLog, was.writeLog, had.writeLog);
        if (shared.writeLog == 1)
            putChosen(text, kLogPath, shared.logPath, was.logPath, had.logPath);
    };
    const AppValues &app = values.app, &wasApp = shown.app, &hadApp = held.app;
    const Edit appKeys = [&](ProfileText &text) {
        putChosen(text, kProjectFolder, app.projectFolder, wasApp.projectFolder, hadApp.projectFolder);
        putChosen(text, kMyLibExternal, app.myLibExternal, wasApp.myLibExternal, hadApp.myLibExternal);
        if (app.projectFolder == 1)
            putChosen(text, kForceCopy, app.forceCopy, wasApp.forceCopy, hadApp.forceCopy);
    };
    return changeBoth(files.app.file(), appKeys, files.shared, sharedKeys, wait);
}

SettingsStored storeMasterFolder(const QString &appFile, const SharedSettings &shared, const QString &folder,
                                 const LockWait &wait)
{
    const Edit key = [&](ProfileText &text) { put(text, kMasterFolder, folder); };
    return changeBoth(appFile, key, shared, key, wait);
}

} // namespace platform
