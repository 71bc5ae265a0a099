/*
 * Records each settings write's result per file path and tells a failure only once, until a write
 * of that path succeeds again.
 */
#include "settings/settingswriter.h"

#include "filecore/paths.h"

#include <QFileInfo>

#include <utility>

namespace platform {

SettingsWriter::SettingsWriter(Teller tell) : m_tell(std::move(tell)) {}

bool SettingsWriter::collect(const QString &file, const FileFault &fault)
{
    // Normalising the path lets different spellings of one file share a single entry.
    const QString path = QFileInfo(resolveCaseInsensitive(file)).absoluteFilePath();
    if (fault.ok()) {
        m_told.remove(path);
        return true;
    }
    if (!m_told.contains(path)) {
        m_told.insert(path);
        if (m_tell)
            m_tell(path, fault.reason());
    }
    return false;
}

} // namespace platform
