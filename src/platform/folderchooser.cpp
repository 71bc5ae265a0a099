#include "platform/folderchooser.h"

#include "platform/filelists.h"

#include <QVBoxLayout>

namespace platform {

FolderChooser::FolderChooser(QWidget *parent)
    : QWidget(parent), m_drives(new DriveListBox(this)), m_folders(new DirListBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_drives);
    layout->addWidget(m_folders, 1);
    connect(m_drives, &DriveListBox::driveChanged, this, &FolderChooser::driveChosen);
    connect(m_folders, &DirListBox::pathChanged, this, &FolderChooser::folderChanged);
}

QString FolderChooser::folder() const { return m_folders->path(); }

bool FolderChooser::setFolder(const QString &folder)
{
    if (!m_folders->setPath(folder))
        return false;
    // The drive list follows the folder here; moving the folder list to
    // the drive would lose the folder just shown.
    m_placing = true;
    m_drives->setDrive(m_folders->path());
    m_placing = false;
    return true;
}

void FolderChooser::refresh() { m_folders->refresh(); }

void FolderChooser::driveChosen()
{
    if (!m_placing)
        followDrive(m_drives, m_folders);
}

} // namespace platform
