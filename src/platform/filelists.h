#pragma once
// Drive, folder and file lists for the folder pickers and the library
// editor's drawing picker.
//
// A "drive" here is a mounted file system, named by the folder it is mounted
// on; "/" always comes first. The folder list shows the ancestors of its
// folder, the folder itself and then its subfolders; opening an entry
// (double-click or Enter) makes it the list's folder. The file list shows the
// files of one folder that match a pattern. Every list reports a change of
// its drive or folder, whether the user or the code made it, and only a real
// change.
#include "filecore/filestamp.h"

#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <QTreeWidget>

namespace platform {

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget *parent = nullptr);

    // The chosen drive's mount folder ("/", "/home", "/media/usb", ...).
    QString drive() const;
    // Chooses the drive that holds `path` (a drive or any path on it).
    void setDrive(const QString &path);

    QStringList drives() const;
    // Replaces the listed drives (for special setups and tests); the current
    // drive stays when it is still listed, else "/" or the first one.
    void setDrives(const QStringList &roots);
    // Reads the mounted file systems again.
    void refresh();

    // The mounted file systems that hold folders, "/" first, then by name.
    static QStringList mountedDrives();
    // The entry of `drives` that holds `path`: the longest one that is the
    // path itself or one of its ancestors; "" when none does.
    static QString driveOf(const QString &path, const QStringList &drives);

signals:
    void driveChanged(const QString &drive);

private:
    void fill(const QStringList &roots, const QString &keep);
    void chooseRow(int row);
    QString m_drive;
};

class DirListBox : public QTreeWidget {
    Q_OBJECT
public:
    // Starts at the program's current folder.
    explicit DirListBox(QWidget *parent = nullptr);

    // The folder shown, absolute, with "/" separators and no trailing "/"
    // (except the root, "/").
    QString path() const { return m_path; }
    // Moves the list to `folder` (relative folders are taken from the
    // program's current folder). Returns false and stays where it was when
    // the folder does not exist or cannot be read.
    bool setPath(const QString &folder);
    // Reads the folder's subfolders again.
    void refresh();

    // The full paths of the entries, top to bottom: ancestors, the folder,
    // its subfolders.
    QStringList entries() const;
    // The folder's subfolders (full paths), sorted by name ignoring case.
    QStringList subfolders() const;

    // The folder a drive list move goes to: the program's current folder
    // when it lies on `drive`, else the drive's own folder.
    static QString currentFolderOn(const QString &drive, const QStringList &drives);

signals:
    void pathChanged(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void open(QTreeWidgetItem *item);
    QString m_path;
};

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    // Starts at the program's current folder with the pattern "*.*".
    explicit FileListBox(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows the files of `folder`; false (and no change) when it cannot be read.
    bool setPath(const QString &folder);

    // One or more name patterns separated by ";" ("*.dwg", "*.dwg;*.dxf"),
    // matched ignoring letter case; "*.*" means every file.
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);

    // Shows the folder's files as they are now, the selection cleared. The
    // folder is read again only when it changed since it was read: its
    // times, unchanged, say that nothing was added or removed (unless they
    // were as recent as the read, and so could hide a change in the same
    // tick of the file system's clock).
    void refresh();

    // The bare name of the current entry ("" when none).
    QString fileName() const;
    // Bare names of the selected entries, top to bottom.
    QStringList selectedFileNames() const;
    // Bare names of every entry, top to bottom.
    QStringList fileNames() const;

signals:
    void pathChanged(const QString &path);
    // An entry was picked: it became the current entry (by the user or the
    // program), or it was clicked while it already was, as after the list
    // was switched off and on again with its highlight kept.
    void picked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Reads the folder's files that match the pattern.
    void list();

    QString m_path;
    QString m_pattern;
    QList<QRegularExpression> m_filters;   // the pattern, made once
    FileStamp m_listed;                      // the folder as it was read
    bool m_settled = false;                  // its times then were older than the read
};

} // namespace platform
