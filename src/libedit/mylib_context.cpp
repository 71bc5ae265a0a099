/*
 * Resolves the session's paths and library lists for the windows. PinReleased unpins a window
 * while it lives and re-pins it on destruction only when always-on-top was set.
 */
#include "libedit/mylib_context.h"

#include "library/index.h"
#include "filecore/paths.h"
#include "platform/services.h"

namespace libedit {

QString LibraryContext::appIni() const { return platform::settingsFile(appFolder); }

QStringList LibraryContext::libraryNames() const
{
    return library::Index(masterFolder).names();
}

library::ListFile LibraryContext::list(const QString &name) const
{
    // The user's own name, compared without letter case, opens the personal list file rather than
    // a library beneath the master folder.
    if (name.compare(userName, Qt::CaseInsensitive) == 0)
        return library::ListFile::atPath(personalList);
    return library::ListFile::ofLibrary(masterFolder, name);
}

QString LibraryContext::placeholder() const { return platform::joinPath(appFolder, QStringLiteral("failed.dwg")); }

PinReleased::PinReleased(QWidget *window, bool alwaysOnTop) : m_window(window), m_alwaysOnTop(alwaysOnTop)
{
    platform::SetAlwaysOnTop(m_window, false);
}

PinReleased::~PinReleased()
{
    if (m_alwaysOnTop)
        platform::SetAlwaysOnTop(m_window, true);
}

} // namespace libedit
