/*
 * Reads and writes the program's two settings files through ProfileText: SharedSettings reads a
 * file beneath an open folder handle, AppSettings the application's own file by path. Each setting
 * is a fixed section and key pair. Every write goes through change(), which folds a list of edits
 * into one changeProfile call and hands its result to reportProfileWrite. storeOptions writes the
 * options dialog's values, in one change when both settings name the same file, else one change
 * per file.
 */
#include "platform/settingsfiles.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <initializer_list>
#include <utility>

#include <sys/stat.h>

namespace platform {
namespace {

// Both names are Latin-1 literals, read through QLatin1String.
struct Key {
    const char *section;
    const char *name;
};

// Each key once, spelled as the options dialog and the first start write
// it (a reader's spelling does not matter: keys match ignoring case).
constexpr Key kFiledia{"libload", "fds"}, kNameCheck{"libload", "xbcheck"}, kActivateCad{"acadver", "2002"},
    kQueueOnly{"ShopCart", "CartOnly"}, kWriteLog{"FileLog", "WriteLog"}, kLogPath{"FileLog", "LogPath"},
    kFontFolder{"printing", "fontpath"};
// These keys are read from the application's file; the group above from the shared one.
constexpr Key kMasterFolder{"Path", "QVLpath"}, kMyLibExternal{"Mylib", "userlib"},
    kProjectFolder{"masterxref", "projectfolder"}, kForceCopy{"masterxref", "forcecopy"};

// Callers pass the field's current default, so an absent key leaves it as it was.
int readInt(const ProfileText &text, Key key, int def)
{
    return text.integer(QLatin1String(key.section), QLatin1String(key.name), def);
}

// The default given for an absent key is an empty string.
QString readString(const ProfileText &text, Key key)
{
    return text.string(QLatin1String(key.section), QLatin1String(key.name), QString());
}

void put(ProfileText &text, Key key, const QString &value)
{
    text.writeString(QLatin1String(key.section), QLatin1String(key.name), value);
}

// Integers are stored as decimal text, e.g. 1 as "1".
void put(ProfileText &text, Key key, int value) { put(text, key, QString::number(value)); }

using Edit = std::function<void(ProfileText &)>;

// A settings file's change making every edit.
std::function<FileFault(ProfileText &)> making(std::initializer_list<Edit> edits)
{
    // The edits run in list order on the same text, and the change itself reports no fault.
    return [edits](ProfileText &text) {
        for (const Edit &edit : edits)
            edit(text);
        return FileFault{};
    };
}

// One change of `file` making every edit, told to the user when it fails.
bool change(const QString &file, std::initializer_list<Edit> edits)
{
    // No application file: nothing is written, and that counts as success.
    if (file.isEmpty())
        return true;
    return reportProfileWrite(file, changeProfile(file, making(edits)));
}

// The same of the shared file, beneath its folder's handle.
bool change(const SharedSettings &shared, std::initializer_list<Edit> edits)
{
    // Without a folder handle the shared write is skipped and counts as success.
    if (!shared.folder())
        return true;
    return reportProfileWrite(shared.file(), changeProfile(*shared.folder(), shared.name(), making(edits)));
}

// Whether the application's file is the shared one: the same folder (the
// one the shared file's handle holds, whatever its path names now) and the
// same name ignoring case, as the files are found.
bool isSharedFile(const QString &appFile, const SharedSettings &shared)
{
    // An empty path, or an absent or closed handle, is never the shared file.
    if (appFile.isEmpty() || !shared.folder() || !shared.folder()->isOpen())
        return false;
    const QFileInfo app(resolveCaseInsensitive(appFile));
    struct stat appFolder {}, sharedFolder {};
    // Folders are compared by device and inode; a failing stat or fstat counts as not shared.
    return ::stat(QFile::encodeName(app.absolutePath()).constData(), &appFolder) == 0
        && ::fstat(shared.folder()->fd(), &sharedFolder) == 0 && appFolder.st_dev == sharedFolder.st_dev
        && appFolder.st_ino == sharedFolder.st_ino && app.fileName().compare(shared.name(), Qt::CaseInsensitive) == 0;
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
    // Empty when there is no folder.
    return m_folder ? m_folder->filePath(m_name) : QString();
}

SharedValues SharedSettings::read() const
{
    SharedValues v;
    // Without a folder every field keeps its SharedValues default.
    if (!m_folder)
        return v;
    const ProfileText text = readProfile(*m_folder, m_name);
    // Each read passes the field itself as the default, so a key missing from the file leaves it
    // unchanged.
    v.keepFiledia = readInt(text, kFiledia, v.keepFiledia);
    v.nameCheck = readInt(text, kNameCheck, v.nameCheck);
    v.activateCad = readInt(text, kActivateCad, v.activateCad);
    v.queueOnly = readInt(text, kQueueOnly, v.queueOnly);
    v.writeLog = readInt(text, kWriteLog, v.writeLog);
    v.logPath = readString(text, kLogPath);
    v.fontFolder = readString(text, kFontFolder);
    return v;
}

AppSettings::AppSettings(QString file) : m_file(std::move(file)) {}

AppValues AppSettings::read() const
{
    AppValues v;
    // Without a file every field keeps its AppValues default.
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
    return change(m_file, {[&](ProfileText &text) { put(text, kMasterFolder, folder); }});
}

bool AppSettings::startMasterFolder(const QString &folder) const
{
    return change(m_file, {[&](ProfileText &text) {
                      // The section is written with no text first, so after this change it holds
                      // only the key written next.
                      text.writeSection(QLatin1String(kMasterFolder.section), QString());
                      put(text, kMasterFolder, folder);
                  }});
}

bool storeOptions(const SharedSettings &shared, const SharedValues &sharedValues, const AppSettings &app,
                  const AppValues &appValues)
{
    // Both edits capture the values by reference and run within the change calls below.
    const Edit sharedKeys = [&](ProfileText &text) {
        put(text, kFiledia, sharedValues.keepFiledia);
        put(text, kQueueOnly, sharedValues.queueOnly);
        put(text, kFontFolder, sharedValues.fontFolder);
        put(text, kWriteLog, sharedValues.writeLog);
        // The log path is written only when logging is on (writeLog 1); otherwise the file keeps
        // the path it had.
        if (sharedValues.writeLog == 1)
            put(text, kLogPath, sharedValues.logPath);
    };
    const Edit appKeys = [&](ProfileText &text) {
        put(text, kProjectFolder, appValues.projectFolder);
        put(text, kMyLibExternal, appValues.myLibExternal);
        // Likewise forceCopy is written only when projectFolder is 1.
        if (appValues.projectFolder == 1)
            put(text, kForceCopy, appValues.forceCopy);
    };
    // One file for both: every key goes in a single change through the shared handle, shared keys
    // first.
    if (isSharedFile(app.file(), shared))
        return change(shared, {sharedKeys, appKeys});
    // The application's file is written even when the shared write failed; the result is true only
    // when both succeeded.
    const bool sharedStored = change(shared, {sharedKeys});
    return change(app.file(), {appKeys}) && sharedStored;
}

} // namespace platform
