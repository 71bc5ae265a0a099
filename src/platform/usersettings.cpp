/*
 * Reads and writes named settings of one profile file through the GetPrivateProfile and
 * WritePrivateProfile calls, with an optional in-memory table of values that could not be stored.
 * Each read looks in that table first, then in the file, and returns the default when there is no
 * file. Each write goes to the file; when it fails, or no file is set, the value is kept in the
 * table so later reads still see it. The accessors below each pair one fixed key with its default
 * value.
 */
#include "platform/usersettings.h"

#include "platform/profile.h"

#include <utility>

namespace platform {
namespace {

// Each key once, spelled as the first start writes it.
constexpr const char *kLibLoad = "LibLoad";
constexpr const char *kSettings = "Settings";
constexpr UserSettings::Key kLastLoad{kLibLoad, "LastLoad"}, kMarker{kLibLoad, "del"},
    kInsertMode{kSettings, "Insertmode"}, kAutoScale{kSettings, "AutoScale"}, kExplode{kSettings, "XPmode"},
    kTypedScale{kSettings, "XYZ"}, kOnTop{kSettings, "AOT"}, kRibbonTab{kSettings, "RibSet"},
    kProperties{kSettings, "DWGPROPS"}, kProjectPath{kSettings, "ProjectPath"}, kProjectCopy{kSettings, "projectcopy"},
    kListIndex{kSettings, "listindex"}, kXrefScale{kSettings, "xrefscale"};

// Table keys are "section/name" in lower case, so {"Settings", "AOT"} is kept as "settings/aot"
// however the key is spelled.
QString unsavedKey(UserSettings::Key key)
{
    return (QLatin1String(key.section) + QLatin1Char('/') + QLatin1String(key.name)).toLower();
}

} // namespace

UserSettings::UserSettings(QString file, QHash<QString, QString> *unsaved) : m_file(std::move(file)), m_unsaved(unsaved)
{}

const QString *UserSettings::unsavedValue(Key key) const
{
    // Without a table, every read goes straight to the file.
    if (!m_unsaved)
        return nullptr;
    const auto it = m_unsaved->constFind(unsavedKey(key));
    // The pointer refers to the value held in the table itself.
    return it == m_unsaved->cend() ? nullptr : &*it;
}

QString UserSettings::read(Key key, const QString &def) const
{
    if (const QString *unsaved = unsavedValue(key))
        return *unsaved;
    if (m_file.isEmpty())
        return def;
    return GetPrivateProfileString(QLatin1String(key.section), QLatin1String(key.name), def, m_file);
}

int UserSettings::readInt(Key key, int def) const
{
    // A table value is converted with toInt(), so text that is not a number reads as 0, not as the
    // default.
    if (const QString *unsaved = unsavedValue(key))
        return unsaved->toInt();
    if (m_file.isEmpty())
        return def;
    return GetPrivateProfileInt(QLatin1String(key.section), QLatin1String(key.name), def, m_file);
}

bool UserSettings::write(Key key, const QString &value) const
{
    // Stored only when a file is set and the write call succeeds.
    const bool stored = !m_file.isEmpty()
        && WritePrivateProfileString(QLatin1String(key.section), QLatin1String(key.name), value, m_file);
    if (m_unsaved) {
        // A stored value drops any table entry, so the file's value is read again; a failed write
        // puts the value in the table, replacing any earlier entry.
        if (stored)
            m_unsaved->remove(unsavedKey(key));
        else
            m_unsaved->insert(unsavedKey(key), value);
    }
    return stored;
}

bool UserSettings::writeFlag(Key key, bool on) const
{
    return write(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Writes both sections with empty content, then the starting values. It does nothing without a
// file. Each setter goes through write(), so a value that fails to store lands in the table.
void UserSettings::writeFirstContent() const
{
    if (m_file.isEmpty())
        return;
    WritePrivateProfileSection(QLatin1String(kLibLoad), QString(), m_file);
    WritePrivateProfileSection(QLatin1String(kSettings), QString(), m_file);
    setLastLibrary(QString());
    setLibraryMarker(1);
    setProjectPath(QString());
    setInsertMode(1);
    setAlwaysOnTop(true);
}

QString UserSettings::lastLibrary(const QString &absent) const { return read(kLastLoad, absent); }
// A name with outer blanks (one a colleague's program put in the index) is
// quoted so that it reads back as it is; a blank one, which means none, is
// written as it always was.
bool UserSettings::setLastLibrary(const QString &name) const
{
    return write(kLastLoad, name.trimmed().isEmpty() ? name : storedValue(name));
}
// -1 is the default passed on when neither the table nor the file gives the value.
int UserSettings::libraryMarker() const { return readInt(kMarker, -1); }
bool UserSettings::setLibraryMarker(int marker) const { return write(kMarker, QString::number(marker)); }

int UserSettings::insertMode() const { return readInt(kInsertMode, 1); }
bool UserSettings::setInsertMode(int mode) const { return write(kInsertMode, QString::number(mode)); }
// Only exactly 1 counts as on; 0, 2 or text that is not a number count as off.
bool UserSettings::autoScale() const { return readInt(kAutoScale, 1) == 1; }
bool UserSettings::setAutoScale(bool on) const { return writeFlag(kAutoScale, on); }
bool UserSettings::explode() const { return readInt(kExplode, 0) == 1; }
bool UserSettings::setExplode(bool on) const { return writeFlag(kExplode, on); }
QString UserSettings::typedScale() const { return read(kTypedScale, QStringLiteral("1")); }
bool UserSettings::setTypedScale(const QString &text) const { return write(kTypedScale, text); }

// Kept as an int: the default -1 differs from both values the setter writes, 0 and 1.
int UserSettings::alwaysOnTop() const { return readInt(kOnTop, -1); }
bool UserSettings::setAlwaysOnTop(bool on) const { return writeFlag(kOnTop, on); }
int UserSettings::ribbonTab() const { return readInt(kRibbonTab, 0); }
bool UserSettings::setRibbonTab(int tab) const { return write(kRibbonTab, QString::number(tab)); }
// Any value other than 0 counts as marked, unlike the flags above, which need exactly 1.
bool UserSettings::propertiesMarked() const { return readInt(kProperties, 0) != 0; }
bool UserSettings::markProperties() const { return writeFlag(kProperties, true); }

QString UserSettings::projectPath() const { return read(kProjectPath, QString()); }
bool UserSettings::setProjectPath(const QString &folder) const { return write(kProjectPath, folder); }
int UserSettings::projectCopy() const { return readInt(kProjectCopy, 1); }
bool UserSettings::setProjectCopy(bool on) const { return writeFlag(kProjectCopy, on); }
bool UserSettings::setScalePreset(int listIndex, const QString &factor) const
{
    // Both keys are written even when the first write fails. The result is true only when both are
    // stored.
    const bool index = write(kListIndex, QString::number(listIndex));
    return write(kXrefScale, factor) && index;
}

} // namespace platform
