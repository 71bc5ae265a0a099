/*
 * Keeps the main window's state and hands out handles onto it. One settings writer is made with
 * the state, and each settings accessor builds a fresh handle over that same writer, so a failed
 * write in any file is reported by the one message below. The two list lookups map a library box
 * entry to its list file: the personal list when the entry matches the user's name, otherwise a
 * file beneath the master folder.
 */
#include "app/mainstate.h"

#include "library/index.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"

namespace {
// The user is told that a settings file took no write: what they change
// lasts only while the program runs.
void tellNotSaved(const QString &file, const QString &reason)
{
    platform::MessageBox(
        QStringLiteral("Your settings could not be saved to\r\n%1\r\n%2\r\nChanges to them last only until Quorvel ends.")
            .arg(file, reason),
        platform::vbOKOnly | platform::vbExclamation);
}
} // namespace

// The writer exists from construction, so appSettings and userSettings never hand out a null
// writer, even before start-up has filled in the folders.
MainState::MainState() : settingsWriter(std::make_shared<platform::SettingsWriter>(&tellNotSaved)) {}

QString MainState::libraryFile(const QString &name) const
{
    // The compare ignores letter case: for user "user", the entry "USER" still resolves to
    // personalList.
    if (name.compare(userName, Qt::CaseInsensitive) == 0)
        return personalList;
    return library::listFilePath(masterFolder, name);
}

library::ListFile MainState::listFile(const QString &name) const
{
    if (name.compare(userName, Qt::CaseInsensitive) == 0)
        return library::ListFile::atPath(personalList);
    return library::ListFile::ofLibrary(masterFolder, name);
}

void MainState::openMasterFolder(const QString &path)
{
    masterFolder = library::MasterFolder(path, lockNotice);
}

platform::SharedSettings MainState::sharedSettings() const
{
    return platform::SharedSettings(masterFolder.handle(), library::indexFileName(masterFolder.folder()));
}

platform::AppSettings MainState::appSettings() const
{
    return platform::AppSettings(platform::appSettingsFile(), settingsWriter);
}

platform::UserSettings MainState::userSettings() const
{
    return platform::UserSettings(userIni, nullptr, settingsWriter);
}
