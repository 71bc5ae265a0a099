#include "library/masterfolder.h"

namespace library {

MasterFolder::MasterFolder(const QString &path)
{
    if (!path.isEmpty())
        m_folder = std::make_shared<const platform::Folder>(path);
}

QString MasterFolder::path() const
{
    return m_folder ? m_folder->path() : QString();
}

const platform::Folder &MasterFolder::folder() const
{
    static const platform::Folder none;
    return m_folder ? *m_folder : none;
}

} // namespace library
