#include "libedit/mylib_context.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <algorithm>

namespace libedit {
namespace {
const QString kLibrary = QStringLiteral("Library");
// The index count is a 16-bit number in the settings the libraries come from.
constexpr int kMaxLibraries = 32767;

bool staysInFolder(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}
} // namespace

QString LibraryContext::appIni() const { return platform::joinPath(appFolder, QStringLiteral("Quorvel.ini")); }

QStringList LibraryContext::libraryNames() const
{
    const QString index = platform::joinPath(masterFolder, QStringLiteral("Quorvel.ini"));
    const int count = std::min(platform::GetPrivateProfileInt(kLibrary, QStringLiteral("libnum"), -1, index), kMaxLibraries);
    QStringList names;
    for (int k = 1; k <= count; ++k)
        names << platform::GetPrivateProfileString(kLibrary, QStringLiteral("lib%1").arg(k), QString(), index);
    return names;
}

QString LibraryContext::listFile(const QString &name) const
{
    if (name.compare(userName, Qt::CaseInsensitive) == 0)
        return personalList;
    if (!staysInFolder(name))
        return {};
    return platform::joinPath(masterFolder, name + QStringLiteral(".lst"));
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
