#pragma once
// A folder opened once as a handle, and the files beneath it.
//
// A folder shared by a team (the master libraries folder) may hold anything
// any member put there: a link to a colleague's private file, a pipe, a
// folder where a file belongs. Files are therefore reached from the handle,
// never by a path looked up afresh, so renaming or swapping the folder's
// entries (or the folder itself) after it was opened cannot turn a write
// elsewhere:
// - a write resolves its name beneath the folder (openat2 with
//   RESOLVE_BENEATH): a link that stays inside is followed, one that leads
//   outside, whoever made it and through whatever chain, is refused; where
//   the kernel lacks openat2, links are not followed at all;
// - a read may follow a link anywhere (a list linked to a read-only company
//   library still shows), but never blocks and takes only a plain file.
#include "filecore/filefault.h"

#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>

namespace platform {

class Folder {
public:
    Folder() = default;
    // Opens `path` (its links followed: the folder is what the path names
    // now). isOpen() is false, and fault() says why, when it is no folder.
    explicit Folder(const QString &path);
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    FileFault fault() const { return m_fault; }
    // Why nothing can be done beneath it: none while it is open, NoFolder
    // when no path was given, or why its path could not be opened.
    FileFault whyClosed() const;
    int fd() const { return m_fd; }
    // The path it was opened by, for messages and for file dialogs.
    QString path() const { return m_path; }
    // `name` joined to path(), for messages.
    QString filePath(const QString &name) const;

    // Opens `name` for reading: links followed wherever they lead, without
    // blocking, a plain file only (NotAFile otherwise). The caller closes the
    // descriptor; -1 with `fault` set.
    int openToRead(const QString &name, FileFault &fault) const;

    // Opens `name` beneath the folder with open()'s `flags` and `mode`: a
    // link is followed only while it stays inside (NotAFile, EXDEV, where it
    // leads out). O_NONBLOCK is always added. -1 with `fault` set.
    int openBeneath(const QString &name, int flags, mode_t mode, FileFault &fault) const;

    // Gives a file this writer has just made here (never one it found) the
    // rights its owner has, for the folder's group, when that group may
    // write the folder: in a folder a team shares, what one member makes
    // the others can change, whatever that member's umask took away.
    void shareMadeFile(int fd) const;

    // The folder `name` beneath this one ("." for this folder itself, as a
    // handle of its own), reached as openBeneath() reaches a file. Not open,
    // with its fault, when it cannot be.
    Folder openFolder(const QString &name) const;

    // The folder holding `name` (a name beneath this folder, perhaps with
    // folders in it), opened as openFolder() opens it, and in `file` the
    // name of the file in it.
    Folder folderOf(const QString &name, QString &file) const;

    // Who is told when a file beneath the folder is changed without a
    // byte-range lock, its file system keeping none (filelock.h): the owner
    // of a shared folder notes it, and the window that made the change tells
    // the user once it is done (the handler is called mid-change, and shows
    // nothing). Folders opened beneath this one tell the same.
    void setNoLocksHandler(std::function<void()> handler);
    void noLocksFound() const;

    // Holds writes to the path the folder was opened by: from now on a write
    // beneath it (or beneath a folder opened from it) goes on only while the
    // folder at that path is still this one. A shared folder that somebody
    // moved aside, or replaced by a copy, while the program ran would
    // otherwise take writes that nobody sees any more.
    void keepToItsPath();
    // FolderMoved, naming the path, when the folder is held to its path and
    // that path now names another folder, or cannot be looked up (gone, a
    // loop of links, no permission: the error says which); ok otherwise,
    // and for a folder not held.
    FileFault stillAtItsPath() const;

    // Where the folder is now, as the system names it (its links resolved,
    // wherever it was moved since it was opened); empty when that cannot be
    // told.
    QString currentPath() const;

private:
    Folder(const QString &path, int fd, FileFault fault) : m_path(path), m_fd(fd), m_fault(fault) {}

    QString m_path;
    int m_fd = -1;
    FileFault m_fault;
    std::shared_ptr<const std::function<void()>> m_noLocks;
    // The folder a write must still find at its path (keepToItsPath()).
    struct Anchor;
    std::shared_ptr<const Anchor> m_anchor;
};

} // namespace platform
