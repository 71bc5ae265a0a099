#include "platform/folderchooser.h"

#include "platform/filelists.h"
#include "platform/messagebox.h"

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

// The folder list moves to the drive's current folder; a drive that cannot
// be read is told, and the folder list stays where it was while the drive
// list keeps the new drive.
void FolderChooser::driveChosen()
{
    if (m_placing || m_folders->setPath(DirListBox::currentFolderOn(m_drives->drive(), m_drives->drives())))
        return;
    MessageBox(QStringLiteral("Error Reading Drive"), vbCritical | vbOKOnly, QStringLiteral("Drive Error"));
}

} // namespace platform
