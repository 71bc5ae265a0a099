// Save, Done, Rename and Delete: the changes of the library index. Each does
// its file operation first and changes the index and the boxes only after it
// succeeded; the index itself is rewritten under its lock (library/index.h).
#include "libedit/newlib.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/drawingpreview.h"
#include "libedit/liblist.h"
#include "libedit/librarybox.h"
#include "libedit/qvypath.h"
#include "library/index.h"
#include "platform/filelock.h"
#include "platform/filereplace.h"
#include "platform/listbox.h"
#include "libedit/pathlist.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cerrno>

using platform::MessageBox;

namespace {
const QString kNoLibrary = QStringLiteral("No Library Selected");

// The lock every rewrite of library `name`'s list takes: the one named
// after the file its links lead to. A link that would be refused is moved
// or removed as itself.
QString lockedFile(const library::MasterFolder &master, const QString &name)
{
    const QString list = library::listFileName(name);
    QString target;
    return platform::fileWritten(master.folder(), list, target).ok() ? target : list;
}
} // namespace

bool Newlib::changeIndex(const std::function<bool(QStringList &, QString *)> &change)
{
    QString error;
    const auto written = library::changeIndex(master(), change, &error);
    return indexChanged(written, error, QStringLiteral("Library Index"));
}

// The boxes show the index as it stands; one that is there but cannot be
// read is told, so that empty boxes are not taken for a folder without
// libraries (and no change of it is tried unawares).
void Newlib::loadIndex()
{
    const library::Index index(master());
    if (index.isUnreadable())
        MessageBox(library::unreadableMessage(index), platform::vbExclamation, QStringLiteral("Library Index"));
    fillLibraryBoxes(index.names());
}

// After an index change: the boxes show the names written, or the user is
// told why nothing was.
bool Newlib::indexChanged(const std::optional<QStringList> &written, const QString &error, const QString &title)
{
    if (!written) {
        MessageBox(error, platform::vbExclamation, title);
        return false;
    }
    fillLibraryBoxes(*written);
    markIndexChanged();
    return true;
}

// The main window's next start-up loads no library: the one it showed may
// have been renamed or deleted.
void Newlib::markIndexChanged()
{
    const platform::UserSettings settings = m_links.userSettings();
    settings.setLastLibrary(QStringLiteral(" "));
    settings.setLibraryMarker(1);
}

bool Newlib::runSaveSteps()
{
    if (m_mode == Mode::NoLibrary)
        return true;
    const QString name = newNameBox->text();
    const bool adding = (m_mode == Mode::NewName || m_mode == Mode::NewWithList) && !name.isEmpty();
    const QString file = library::listFilePath(master(), name);
    if (adding) {
        if (m_mode == Mode::NewName)
            dropAbandonedList(name);
        const bool ours = createdListOf(name, Qt::CaseSensitive) >= 0;
        if (!ours && refuseName(name, QStringLiteral("Library Save")))
            return false;
        // A new library that received no drawing gets its empty list file.
        platform::FileFault why;
        if (!ours && !libedit::createListFile(library::ListFile::ofLibrary(master(), name), &why)) {
            MessageBox(libedit::listCreateMessage(name, file, why), platform::vbExclamation, QStringLiteral("Library Save"));
            return false;
        }
        if (!ours)
            m_createdLists.push_back({master(), name});
    }
    const bool saved = changeIndex([&](QStringList &names, QString *error) {
        if (adding && library::holdsName(names, name)) {
            *error = QStringLiteral("A library named \"%1\" already exists. Please type another name.").arg(name);
            return false;
        }
        if (adding)
            names.append(name);
        return true;
    });
    if (!saved)
        return false;
    if (const int made = createdListOf(name, Qt::CaseSensitive); made >= 0)
        m_createdLists.erase(m_createdLists.begin() + made);
    clearAfterSave();
    return true;
}

void Newlib::clearAfterSave()
{
    clearList();
    newNameBox->clear();
    labelBox->clear();
    m_preview->clear();
}

void Newlib::save()
{
    runSaveSteps();
}

void Newlib::done()
{
    const QString name = newNameBox->text();
    bool keep = false;
    if (!name.isEmpty() && m_savemode)
        keep = MessageBox(QStringLiteral("Save Changes to Library?"), platform::vbYesNo,
                          QStringLiteral("Library Save Confirmation")) == platform::vbYes;
    if (!keep && !name.isEmpty() && m_mode == Mode::NewName)
        keep = MessageBox(QStringLiteral("Save Changes to New Library?"), platform::vbYesNo,
                          QStringLiteral("New Library Save Confirmation")) == platform::vbYes;
    if (keep && !runSaveSteps())
        return;   // the editor stays, with the library as it was
    // Closing discards what was not saved (discardNewLists).
    platform::forms::unload(this);
}

// Only list files this editor made for libraries it did not save go: the
// one of the name typed last, and those of names typed before it and then
// changed or reset. Left behind, such a file would hold its name against a
// new library that no box lists.
void Newlib::discardNewLists()
{
    for (const CreatedList &made : m_createdLists)
        library::removeListFile(made.folder, made.name);
    m_createdLists.clear();
}

// A list this editor made for a name the user has since left (by Reset, or
// by typing the name anew, which empties the list shown) holds nothing the
// user still sees: it goes as it would at close, so the name starts afresh
// rather than being taken for another library's.
void Newlib::dropAbandonedList(const QString &name)
{
    if (const int made = createdListOf(name, Qt::CaseInsensitive); made >= 0) {
        library::removeListFile(m_createdLists[made].folder, m_createdLists[made].name);
        m_createdLists.erase(m_createdLists.begin() + made);
    }
}

// Which of the lists this editor made is `name`'s in the present master
// folder; -1 when none is.
int Newlib::createdListOf(const QString &name, Qt::CaseSensitivity cs) const
{
    const QString present = master().path();
    for (std::size_t i = 0; i < m_createdLists.size(); ++i) {
        const CreatedList &made = m_createdLists[i];
        if (made.folder.path() == present && made.name.compare(name, cs) == 0)
            return int(i);
    }
    return -1;
}

void Newlib::renameLibrary()
{
    const QString from = renameBox->currentText();
    const QString to = renameToBox->text();
    if (to.isEmpty() || !libraryNames().contains(from)) {
        MessageBox(QStringLiteral("Please Select a Library to Rename"), platform::vbExclamation, kNoLibrary);
        return;
    }
    const bool caseOnly = from.compare(to, Qt::CaseInsensitive) == 0;
    if (!caseOnly && refuseName(to, QStringLiteral("Rename Library")))
        return;
    const QString oldFile = library::listFilePath(master(), from);
    if (oldFile.isEmpty()) {
        refuseLibrary(from);
        return;
    }
    if (const QString problem = library::newNameProblem(to, master().folder()); !problem.isEmpty()) {
        MessageBox(problem, platform::vbExclamation, QStringLiteral("Rename Library"));
        return;
    }
    const QString newFile = library::listFilePath(master(), to);
    const auto renamed = [&](QStringList &names, QString *) {
        const qsizetype at = names.indexOf(from);
        if (at >= 0)
            names[at] = to;
        else
            names.append(to);
        return true;
    };
    QString error, title = QStringLiteral("Rename Library");
    std::optional<QStringList> written;
    {
        // Under the list's lock: a rewrite under way ends first, and one that
        // waits finds the list gone rather than making it again. Released
        // before any message, which would keep other writers waiting.
        const platform::FileLock lock(master().folder(), lockedFile(master(), from));
        const platform::FileFault moved = lock.isLocked() ? library::renameListFile(master(), from, to) : lock.fault();
        if (!lock.isLocked())
            error = libedit::listWriteMessage(libedit::ListWrite::Failed, oldFile, lock.fault());
        else if (moved.kind == platform::FileFault::Missing)
            error = libedit::listWriteMessage(libedit::ListWrite::Missing, oldFile);
        else if (moved.error == EEXIST)
            error = QStringLiteral("The library list could not be renamed: a file of the new name is already there.\r\n%1").arg(newFile);
        else if (!moved.ok())
            error = QStringLiteral("The library list could not be renamed:\r\n%1\r\n%2").arg(oldFile, moved.reason());
        else if (!(written = library::changeIndex(master(), renamed, &error))) {
            title = QStringLiteral("Library Index");
            library::renameListFile(master(), to, from);   // the index still names the old list
        }
    }
    if (!indexChanged(written, error, title))
        return;
    renameBox->setEditText(to);
    renameToBox->clear();
    m_mode = Mode::Existing;
}

void Newlib::deleteLibrary()
{
    const QString name = deleteBox->currentText();
    // A name typed over the box's choice that no box lists is no library:
    // deleting it would say it left the index, and would take a list file
    // that no library owns.
    if (name.isEmpty() || !libraryNames().contains(name)) {
        MessageBox(QStringLiteral("Please Select a Library to Delete "), platform::vbExclamation, kNoLibrary);
        return;
    }
    const int answer = MessageBox(QStringLiteral("Are you sure you want to Delete Library :\r\n") + name + QStringLiteral(" ? "),
                                  platform::vbYesNo, QStringLiteral("Library Delete Confirmation"));
    m_mode = Mode::NoLibrary;
    if (answer != platform::vbYes)
        return;
    const QString file = library::listFilePath(master(), name);
    if (file.isEmpty()) {
        refuseLibrary(name);
        return;
    }
    QString error;
    std::optional<QStringList> written;
    bool found = false, listGone = false;
    {
        // Under the list's lock, as a rename: no rewrite under way makes the
        // list again after it has gone.
        const platform::FileLock lock(master().folder(), lockedFile(master(), name));
        const platform::FileFault removed = lock.isLocked() ? library::removeListFile(master(), name) : lock.fault();
        found = removed.kind != platform::FileFault::Missing;
        listGone = lock.isLocked() && (removed.ok() || !found);
        if (!listGone)
            error = QStringLiteral("The library list could not be deleted:\r\n%1\r\n%2").arg(file, removed.reason());
        else
            written = library::changeIndex(master(), [&](QStringList &names, QString *) {
                names.removeAll(name);
                return true;
            }, &error);
    }
    if (!listGone) {
        MessageBox(error, platform::vbExclamation, QStringLiteral("Delete Library"));
        return;
    }
    const bool removed = indexChanged(written, error, QStringLiteral("Library Index"));
    deleteBox->setEditText({});
    // The name leaves the index all the same, but a list file left somewhere
    // under another name is the user's to find: say that none was deleted.
    if (removed && !found)
        MessageBox(QStringLiteral("The library was removed from the index, but its list file was not found, "
                                  "so no file was deleted:\r\n%1").arg(file),
                   platform::vbExclamation, QStringLiteral("Delete Library"));
}

void Newlib::setMasterFolder()
{
    platform::SetAlwaysOnTop(this, false);
    const QString before = master().path();
    auto *dialog = platform::forms::getOrMake<QVYpath>(m_links);
    platform::openOver(this, dialog, {platform::Cover::Disable});
    connect(dialog, &QVYpath::closed, this, [this, before] {
        // Another folder holds other libraries: the boxes show its index.
        if (master().path() != before) {
            reset();
            loadIndex();
        }
    });
}
