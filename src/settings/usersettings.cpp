/*
 * UserSettings reads and writes each key of the per-user file through UserValues, which holds one
 * parsed read of the file and, when one was given, a pointer to the map of values that could not
 * be saved. Each getter builds a fresh UserValues with read(). Each setter goes through write(),
 * which updates the unsaved map and hands the result to the SettingsWriter. When a key is read, a
 * value in the unsaved map takes precedence over the file, so a value that failed to save still
 * reads back for the rest of the run.
 */
#include "settings/usersettings.h"

#include "settings/settingswriter.h"

#include <utility>

namespace platform {

// One key of the file.
struct UserValues::Key {
    const char *section;
    const char *name;
};

namespace {

using Key = UserValues::Key;

// Each key once, spelled as the first start writes it.
constexpr const char *kLibLoad = "LibLoad";
constexpr const char *kSettings = "Settings";
constexpr Key kLastLoad{kLibLoad, "LastLoad"}, kMarker{kLibLoad, "del"}, kInsertMode{kSettings, "Insertmode"},
    kAutoScale{kSettings, "AutoScale"}, kExplode{kSettings, "XPmode"}, kTypedScale{kSettings, "XYZ"},
    kOnTop{kSettings, "AOT"}, kRibbonTab{kSettings, "RibSet"}, kProperties{kSettings, "DWGPROPS"},
    kProjectPath{kSettings, "ProjectPath"}, kProjectCopy{kSettings, "projectcopy"}, kListIndex{kSettings, "listindex"},
    kXrefScale{kSettings, "xrefscale"};

// The unsaved map's key joins section and name with "/" and lower-cases them, so any spelling
// matches; {"Settings","XYZ"} gives "settings/xyz".
QString unsavedKey(const Key &key)
{
    return (QLatin1String(key.section) + QLatin1Char('/') + QLatin1String(key.name)).toLower();
}

// A value kept because the file could not take it, or null.
const QString *unsavedValue(const QHash<QString, QString> *unsaved, const Key &key)
{
    if (!unsaved)
        return nullptr;
    const auto it = unsaved->constFind(unsavedKey(key));
    return it == unsaved->cend() ? nullptr : &*it;
}

} // namespace

QString UserValues::string(const Key &key, const QString &def) const
{
    // A kept value wins even when the file also holds the key.
    if (const QString *unsaved = unsavedValue(m_unsaved, key))
        return *unsaved;
    return m_text.string(QLatin1String(key.section), QLatin1String(key.name), def);
}

int UserValues::integer(const Key &key, int def) const
{
    // toInt() gives 0, not `def`, for a kept value that is not a number.
    if (const QString *unsaved = unsavedValue(m_unsaved, key))
        return unsaved->toInt();
    return m_text.integer(QLatin1String(key.section), QLatin1String(key.name), def);
}

QString UserValues::lastLibrary(const QString &absent) const { return string(kLastLoad, absent); }
int UserValues::libraryMarker() const { return integer(kMarker, -1); }
int UserValues::insertMode() const { return integer(kInsertMode, 1); }
// Only a stored 1 counts as on; 2, for example, reads as off.
bool UserValues::autoScale() const { return integer(kAutoScale, 1) == 1; }
bool UserValues::explode() const { return integer(kExplode, 0) == 1; }
QString UserValues::typedScale() const { return string(kTypedScale, QStringLiteral("1")); }
int UserValues::alwaysOnTop() const { return integer(kOnTop, -1); }
int UserValues::ribbonTab() const { return integer(kRibbonTab, 0); }
// Unlike autoScale(), any non-zero value counts as marked here.
bool UserValues::propertiesMarked() const { return integer(kProperties, 0) != 0; }
QString UserValues::projectPath() const { return string(kProjectPath, QString()); }
int UserValues::projectCopy() const { return integer(kProjectCopy, 1); }

UserSettings::UserSettings(QString file, QHash<QString, QString> *unsaved, std::shared_ptr<SettingsWriter> writer)
    : m_file(std::move(file)), m_unsaved(unsaved), m_writer(std::move(writer))
{}

UserValues UserSettings::read() const
{
    UserValues values;
    // With no file, m_text stays empty, so each getter gives its default unless the unsaved map
    // holds the key.
    if (!m_file.isEmpty())
        values.m_text = readProfile(m_file);
    // Only the pointer is taken, so later writes to the map also show through a UserValues read
    // earlier.
    values.m_unsaved = m_unsaved;
    return values;
}

void UserSettings::write(const Key &key, const QString &value) const
{
    // Without a file, the value is only kept in the unsaved map, if there is one, and the writer
    // is not told.
    if (m_file.isEmpty()) {
        if (m_unsaved)
            m_unsaved->insert(unsavedKey(key), value);
        return;
    }
    const FileFault fault = writeProfileString(QLatin1String(key.section), QLatin1String(key.name), value, m_file);
    // A successful write drops any kept value so that the file is read again; a failed one keeps
    // the new value for later reads.
    if (m_unsaved) {
        if (fault.ok())
            m_unsaved->remove(unsavedKey(key));
        else
            m_unsaved->insert(unsavedKey(key), value);
    }
    // Successes go to the writer as well, which clears its told state for this file.
    if (m_writer)
        m_writer->collect(m_file, fault);
}

void UserSettings::writeFlag(const Key &key, bool on) const
{
    write(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void UserSettings::writeFirstContent() const
{
    if (m_file.isEmpty())
        return;
    // Both sections are emptied in one change before the defaults below are written one key at a
    // time.
    const FileFault emptied = changeProfile(m_file, [](ProfileText &text) {
        text.writeSection(QLatin1String(kLibLoad), QString());
        text.writeSection(QLatin1String(kSettings), QString());
        return FileFault{};
    });
    if (m_writer)
        m_writer->collect(m_file, emptied);
    // Each setter below is a separate write reported to the writer; if the file takes no write,
    // only the first failure is told.
    setLastLibrary(QString());
    setLibraryMarker(1);
    setProjectPath(QString());
    setInsertMode(1);
    setAlwaysOnTop(true);
    // The new user's options as the window shows them: restoring them
    // writes nothing.
    setAutoScale(true);
    setRibbonTab(0);
}

QString UserSettings::lastLibrary(const QString &absent) const { return read().lastLibrary(absent); }
// A name with outer blanks (one a colleague's program put in the index) is
// quoted so that it reads back as it is; a blank one, which means none, is
// written as it always was.
void UserSettings::setLastLibrary(const QString &name) const
{
    // A name of blanks only, such as "  ", is written as it is, unquoted.
    write(kLastLoad, name.trimmed().isEmpty() ? name : storedValue(name));
}
int UserSettings::libraryMarker() const { return read().libraryMarker(); }
void UserSettings::setLibraryMarker(int marker) const { write(kMarker, QString::number(marker)); }

int UserSettings::insertMode() const { return read().insertMode(); }
void UserSettings::setInsertMode(int mode) const { write(kInsertMode, QString::number(mode)); }
bool UserSettings::autoScale() const { return read().autoScale(); }
void UserSettings::setAutoScale(bool on) const { writeFlag(kAutoScale, on); }
bool UserSettings::explode() const { return read().explode(); }
void UserSettings::setExplode(bool on) const { writeFlag(kExplode, on); }
QString UserSettings::typedScale() const { return read().typedScale(); }
void UserSettings::setTypedScale(const QString &text) const { write(kTypedScale, text); }

int UserSettings::alwaysOnTop() const { return read().alwaysOnTop(); }
void UserSettings::setAlwaysOnTop(bool on) const { writeFlag(kOnTop, on); }
int UserSettings::ribbonTab() const { return read().ribbonTab(); }
void UserSettings::setRibbonTab(int tab) const { write(kRibbonTab, QString::number(tab)); }
bool UserSettings::propertiesMarked() const { return read().propertiesMarked(); }
void UserSettings::markProperties() const { writeFlag(kProperties, true); }

QString UserSettings::projectPath() const { return read().projectPath(); }
void UserSettings::setProjectPath(const QString &folder) const { write(kProjectPath, folder); }
int UserSettings::projectCopy() const { return read().projectCopy(); }
void UserSettings::setProjectCopy(bool on) const { writeFlag(kProjectCopy, on); }
// These are two separate writes, each with its own result.
void UserSettings::setScalePreset(int listIndex, const QString &factor) const
{
    write(kListIndex, QString::number(listIndex));
    write(kXrefScale, factor);
}

} // namespace platform
