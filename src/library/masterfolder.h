#pragma once
// The master libraries folder: where a team keeps its library index (the
// shared "Quorvel.ini") and the libraries' list files. It is opened once,
// when the folder is chosen or read at start-up, and every index, list,
// lock, temporary and probe file is reached beneath that handle
// (filecore/folder.h), so nothing a colleague puts in the folder, or does to
// it afterwards, turns a write outside it.
//
// A copy shares the handle: the main window opens it and hands it to every
// window that reads or changes a library.
#include "filecore/folder.h"
#include "filecore/openparents.h"

#include <QString>

#include <memory>
#include <mutex>

namespace library {

class LineTables;

// What the user is told once that the master folder's file system keeps no
// byte-range locks (a share mounted without them): noted as a change there
// finds none, and taken by the window that made the change once it is done,
// the first time only. The main window keeps one for the run and hands it to
// every master folder it opens. Nothing here shows it: a write in progress
// opens no window. A write off the window's thread notes it there, as the
// window takes it.
class LockNotice {
public:
    // A change beneath `folder` went on without a byte-range lock.
    void found(const QString &folder);
    // The notice, the first time one is found; empty before and ever after.
    QString take();

private:
    std::mutex m_mutex;
    QString m_folder;
    bool m_found = false;
    bool m_told = false;
};

class MasterFolder {
public:
    // None: no folder is known yet.
    MasterFolder() = default;
    // Opens `path`; an empty path is none. A change beneath it that finds
    // no byte-range locks is noted in `notice`, when given. It is held to its path:
    // a write goes on only while the folder at `path` is still the one
    // opened (platform::Folder::keepToItsPath()), so that what a team sees
    // at the path is what was changed. Moved or replaced meanwhile, it is
    // not followed: the next start, or the folder chosen again, opens it.
    explicit MasterFolder(const QString &path, std::shared_ptr<LockNotice> notice = {});

    // The folder at `path`, opened now, telling the same notice as this one.
    MasterFolder another(const QString &path) const { return MasterFolder(path, m_notice); }

    bool isEmpty() const { return !m_folder; }
    // The path it was opened by ("" for none).
    QString path() const;
    // The handle every file of the folder is reached beneath; a folder that
    // could not be opened gives a handle that is not open and says why.
    const platform::Folder &folder() const;
    // The handle itself, for what keeps reading beneath it (a list file);
    // null for none.
    std::shared_ptr<const platform::Folder> handle() const { return m_folder; }

    // Whether a new file can be made in the folder: the start-up check that
    // decides whether the library editor and the options may be used. It
    // makes a file of its own (exclusive, no link followed, not blocking)
    // and touches nothing a colleague left there: no name in the folder is
    // opened, truncated, changed or removed unless this check has just made
    // it.
    bool writable() const;
    // Whether the folder at its path is no longer this one: moved or
    // replaced since it was opened, or its path can no longer be looked up,
    // so nothing is written beneath it.
    bool isMoved() const;

    // What the window that wrote here tells the user once its write is done:
    // the no-locks notice, the first time a change found no byte-range locks
    // (LockNotice); empty otherwise.
    QString takeLockNotice() const;

    // The folders on the way to it, from its parent up to the root, in
    // which others than the user may rename (filecore/openparents.h):
    // whoever may, may swap the master folder itself, or a folder above it,
    // for another, or for a link, between two starts.
    QList<platform::OpenParent> openParents() const;

    // The line tables of the list versions its windows hold
    // (library/linetable.h), shared by every copy; null for none.
    std::shared_ptr<LineTables> lineTables() const { return m_lineTables; }

private:
    std::shared_ptr<const platform::Folder> m_folder;
    std::shared_ptr<LockNotice> m_notice;
    std::shared_ptr<LineTables> m_lineTables;
};

} // namespace library
