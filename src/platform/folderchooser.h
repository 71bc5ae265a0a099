#pragma once
// A folder chooser: a drive list above a folder list, the pair every folder
// picker shows. Choosing a drive moves the folder list onto it (an
// unreadable drive is told and the folder list stays); opening a folder
// moves the list into it. The window that holds the chooser gives it its
// captions and buttons and follows folderChanged().
#include <QWidget>

namespace platform {

class DirListBox;
class DriveListBox;

class FolderChooser : public QWidget {
    Q_OBJECT
public:
    explicit FolderChooser(QWidget *parent = nullptr);

    DriveListBox *driveList() const { return m_drives; }
    DirListBox *folderList() const { return m_folders; }

    // The folder shown (absolute, "/" separators).
    QString folder() const;
    // Shows `folder`, its drive chosen in the drive list. Returns false, and
    // neither list moves, when the folder does not exist or cannot be read.
    bool setFolder(const QString &folder);
    // Reads the folder's subfolders again.
    void refresh();

signals:
    // The folder list moved, by the user or by the code.
    void folderChanged(const QString &folder);

private:
    void driveChosen();

    DriveListBox *m_drives;
    DirListBox *m_folders;
    bool m_placing = false;   // setFolder() is choosing the folder's drive
};

} // namespace platform
