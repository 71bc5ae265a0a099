// Save, Done, Rename and Delete: the changes of the library index. Each does
// its file operation first and changes the index and the boxes only after it
// succeeded; the index itself is rewritten under its lock (library/index.h).
#include "libedit/newlib.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/drawingpreview.h"
#include "libedit/librarybox.h"
#include "libedit/locknotice.h"
#include "libedit/qvypath.h"
#include "library/index.h"
#include "library/libraries.h"
#include "library/listfile.h"
#include "platform/folderchooser.h"
#include "platform/lockedwrites.h"
#include "platform/listbox.h"
#include "libedit/pathlist.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cerrno>
#include <utility>

using platform::MessageBox;

namespace {
const QString kNoLibrary = QStringLiteral("No Library Selected");
} // namespace

void Newlib::writeLibraries(const QString &subject,
                            std::function<library::LibrariesChange(const platform::LockWait &)> change,
                            std::function<void(const library::LibrariesChange &)> made)
{
    holdEdits(true);
    m_writes->run<library::LibrariesChange>(
        std::move(change),
        [this, made = std::move(made)](const library::LibrariesChange &result) {
            // An editor closed meanwhile gave its change up, or let it be made.
            if (!isLoaded())
                return;
            holdEdits(m_writes->isBusy());
            // A change the close gave up was said already.
            if (std::exchange(m_giveUpTold, false) && !result.ok())
                return;
            if (librariesChanged(result))
                made(result);
        },
        subject);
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
bool Newlib::librariesChanged(const library::LibrariesChange &change)
{
    libedit::tellLockNotice(master());
    if (!change.ok()) {
        MessageBox(change.message(), platform::vbExclamation, change.title());
        return false;
    }
    fillLibraryBoxes(change.names());
    markIndexChanged();
    return true;
}

// The main window's next start-up loads no library: the one it showed may
// have been renamed or deleted.
void Newlib::markIndexChanged()
{
    const platform::UserSettings &settings = m_links.userSettings;
    settings.setLastLibrary(QStringLiteral(" "));
    settings.setLibraryMarker(1);
}

void Newlib::runSaveSteps(std::function<void()> saved)
{
    if (m_mode == Mode::NoLibrary)
        return saved();
    const QString name = newNameBox->text();
    const bool adding = (m_mode == Mode::NewName || m_mode == Mode::NewWithList) && !name.isEmpty();
    const library::MasterFolder folder = master();
    const QString file = library::listFilePath(folder, name);
    if (adding) {
        if (m_mode == Mode::NewName && !dropAbandonedList(name))
            return;
        const bool ours = createdListOf(name, Qt::CaseSensitive) >= 0;
        if (!ours && refuseName(name, QStringLiteral("Library Save")))
            return;
        // A new library that received no drawing gets its empty list file.
        if (const library::ListWrite made = ours ? library::ListWrite() : library::ListFile::ofNewLibrary(folder, name).create();
            !made.ok()) {
            MessageBox(library::listCreateMessage(name, file, made.why()), platform::vbExclamation, QStringLiteral("Library Save"));
            return;
        }
        if (!ours)
            m_createdLists.push_back({folder, name});
    }
    // The name as typed at the press goes into the index whenever its lock
    // comes; the list made for it is kept from then on.
    writeLibraries(
        QStringLiteral("The library index"),
        [folder, name, adding](const platform::LockWait &wait) {
            return library::changeLibraryNames(
                folder,
                [&](QStringList &names, QString *error) {
                    if (adding && library::holdsName(names, name)) {
                        *error = QStringLiteral("A library named \"%1\" already exists. Please type another name.").arg(name);
                        return false;
                    }
                    if (adding)
                        names.append(name);
                    return true;
                },
                wait);
        },
        [this, name, saved = std::move(saved)](const library::LibrariesChange &) {
            if (const int made = createdListOf(name, Qt::CaseSensitive); made >= 0)
                m_createdLists.erase(m_createdLists.begin() + made);
            clearAfterSave();
            saved();
        });
}

// The list shown is cleared, with its totals and the label of its row
// picked, and with it the version it showed: a later Add
// reads the library afresh and shows it, and no change acts on lines the
// user no longer sees.
void Newlib::clearAfterSave()
{
    clearList();
    m_list = {};
    newNameBox->clear();
    m_preview->clear();
    offerNoListEdits();
}

void Newlib::save()
{
    runSaveSteps([] {});
}

void Newlib::done()
{
    const QString name = newNameBox->text();
    bool keep = false;
    if (!name.isEmpty() && m_newListMade)
        keep = MessageBox(QStringLiteral("Save Changes to Library?"), platform::vbYesNo,
                          QStringLiteral("Library Save Confirmation")) == platform::vbYes;
    if (!keep && !name.isEmpty() && m_mode == Mode::NewName)
        keep = MessageBox(QStringLiteral("Save Changes to New Library?"), platform::vbYesNo,
                          QStringLiteral("New Library Save Confirmation")) == platform::vbYes;
    // Closing discards what was not saved (discardNewLists). A save that
    // fails keeps the editor, with the library as it was.
    if (keep)
        runSaveSteps([this] { platform::forms::unload(this); });
    else
        platform::forms::unload(this);
}

// Only list files this editor made for libraries it did not save go: the
// one of the name typed last, and those of names typed before it and then
// changed or reset. Left behind, such a file would hold its name against a
// new library that no box lists: one that cannot be removed is said, and
// kept in mind to be removed again at the next Reset or close.
void Newlib::discardNewLists()
{
    std::vector<CreatedList> left;
    for (const CreatedList &made : m_createdLists) {
        if (!removeCreatedList(made))
            left.push_back(made);
    }
    m_createdLists = std::move(left);
}

// A list this editor made for a name the user has since left (by Reset, or
// by typing the name anew, which empties the list shown) holds nothing the
// user still sees: it goes as it would at close, so the name starts afresh
// rather than being taken for another library's. False when it could not
// go (the user was told): the name is not free.
bool Newlib::dropAbandonedList(const QString &name)
{
    const int made = createdListOf(name, Qt::CaseInsensitive);
    if (made < 0)
        return true;
    if (!removeCreatedList(m_createdLists[made]))
        return false;
    m_createdLists.erase(m_createdLists.begin() + made);
    return true;
}

// Removes a list this editor made; false, with the user told why, when it
// is still there. One already gone is gone.
bool Newlib::removeCreatedList(const CreatedList &made)
{
    const platform::FileFault why = library::removeListFile(made.folder, made.name);
    if (why.ok() || why.kind == platform::FileFault::Missing)
        return true;
    MessageBox(QStringLiteral("The list file of the new library \"%1\" could not be removed:\r\n%2\r\n%3")
                   .arg(made.name, library::listFilePath(made.folder, made.name), why.reason()),
               platform::vbExclamation, QStringLiteral("New Library"));
    return false;
}

// Which of the lists this editor made is `name`'s in the present master
// folder; -1 when none is.
int Newlib::createdListOf(const QString &name, Qt::CaseSensitivity cs) const
{
    for (std::size_t i = 0; i < m_createdLists.size(); ++i) {
        const CreatedList &made = m_createdLists[i];
        if (made.folder.handle() == master().handle() && made.name.compare(name, cs) == 0)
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
    writeLibraries(
        QStringLiteral("The library"),
        [folder = master(), from, to](const platform::LockWait &wait) { return library::renameLibrary(folder, from, to, wait); },
        [this, to](const library::LibrariesChange &) {
            renameBox->setEditText(to);
            renameToBox->clear();
            m_mode = Mode::Existing;
        });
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
    if (library::listFileName(name).isEmpty()) {
        refuseLibrary(name);
        return;
    }
    const library::MasterFolder folder = master();
    writeLibraries(
        QStringLiteral("The library"),
        [folder, name](const platform::LockWait &wait) { return library::deleteLibrary(folder, name, wait); },
        [this, folder, name](const library::LibrariesChange &deleted) {
            deleteBox->setEditText({});
            // The name leaves the index all the same, but a list file left
            // somewhere under another name is the user's to find: say that
            // none was deleted.
            if (deleted.listWasMissing())
                MessageBox(QStringLiteral("The library was removed from the index, but its list file was not found, "
                                          "so no file was deleted:\r\n%1").arg(library::listFilePath(folder, name)),
                           platform::vbExclamation, QStringLiteral("Delete Library"));
        });
}

void Newlib::setMasterFolder()
{
    platform::SetAlwaysOnTop(this, false);
    auto *dialog = platform::forms::getOrMake<QVYpath>(m_links);
    connect(dialog, &QVYpath::folderChosen, this, &Newlib::useMasterFolder, Qt::UniqueConnection);
    platform::openOver(this, dialog, {platform::Cover::Disable});
}

// Another folder, or the same path opened anew, holds other libraries: the
// boxes show its index, and the program around the editor works in it too.
void Newlib::useMasterFolder(const library::MasterFolder &folder)
{
    m_links.master = folder;
    reset();
    loadIndex();
    folderChooser->setFolder(folder.path());
    emit masterFolderChanged(folder);
}
