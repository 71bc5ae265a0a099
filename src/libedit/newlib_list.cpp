// The editor's drawing list: reading a library into it, the totals, the
// preview of a picked file or drawing, and the list edits, each of which
// rewrites the list file first and changes the list shown after it.
#include "libedit/newlib.h"

#include "dwg/detailsreader.h"
#include "dwg/dwgthumbnail.h"
#include "libedit/drawingpreview.h"
#include "libedit/heldcontrols.h"
#include "libedit/librarybox.h"
#include "libedit/locknotice.h"
#include "filecore/filefault.h"
#include "platform/filelists.h"
#include "library/index.h"
#include "library/libraries.h"
#include "library/listchange.h"
#include "platform/listbox.h"
#include "platform/lockedwrites.h"
#include "libedit/listsurvey.h"
#include "libedit/pathlist.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/textwidth.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <utility>

using library::ListChange;
using library::ListWrite;

namespace {
const QColor kPaleYellow(255, 255, 192);

void setBackground(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}
} // namespace

// Opening a library: its lines in file order, the count and the total size.
// False when it cannot be read: the user is told why, and nothing is shown.
bool Newlib::loadList(library::ListFile list)
{
    if (!readList(std::move(list)))
        return false;
    showLines(m_list.lines());
    return true;
}

// Takes `list` as the list shown, read as it is now. One that cannot be read
// is not shown as if it held no drawing: the list is emptied, nothing that
// acts on it is offered, and the user is told why, naming the file.
bool Newlib::readList(library::ListFile list)
{
    m_list = std::move(list);
    const platform::FileFault why = m_list.refresh();
    if (why.ok())
        return true;
    const library::ListFile unread = std::exchange(m_list, {});
    clearList();
    offerNoListEdits();
    // A list that is there but cannot be read (no rights, a folder or a
    // pipe in its place) is not "missing".
    if (why.kind != platform::FileFault::Missing)
        platform::MessageBox(library::listUnreadable(unread.path(), why), platform::vbExclamation,
                             QStringLiteral("Library List Unreadable"));
    else if (!unread.stillListed())
        libraryGone(ListWrite(ListWrite::Unlisted).message(unread.path()));
    else
        platform::MessageBox(ListWrite(ListWrite::Missing).message(unread.path()), platform::vbExclamation,
                             QStringLiteral("Library Not Found"));
    return false;
}

// Not while a change of the list is under way: what that change finds, it
// shows or says (the list written, read again, or why not).
void Newlib::showListAfresh()
{
    if (!m_list.isNone() && !m_writes->isBusy())
        loadList(m_list);
}

// Found by the paint or the survey of a version: read afresh only while it
// is the version shown. One that a change of this window's own replaced
// meanwhile, as the change ended, is shown no more.
void Newlib::shownLinesGone()
{
    if (drawingList->lines().isGone())
        showListAfresh();
}

// Nothing shown, nothing totalled.
void Newlib::clearList()
{
    m_survey->stop();
    drawingList->clear();
    m_totalKb = 0;
    totalFilesBox->clear();
    totalSizeBox->clear();
    showNoRowPicked();
}

// The label box and its OK belong to the row picked: with none, the box
// shows no other row's label and there is nothing to relabel.
void Newlib::showNoRowPicked()
{
    labelBox->clear();
    relabelButton->setEnabled(false);
}

// Shows `lines` from the top, nothing selected, and totals them.
void Newlib::showLines(const library::ListLines &lines)
{
    {
        const QSignalBlocker quiet(drawingList);
        drawingList->setLines(lines);
    }
    showNoRowPicked();
    m_totalKb = 0;
    // Under survey: no total until it is known.
    m_survey->start(lines, drawingList->font());
    showTotals();
}

// The count, and the total size once the survey has added it up; until
// then the size box says that it is being counted.
void Newlib::showTotals()
{
    totalFilesBox->setText(QString::number(drawingList->count()));
    totalSizeBox->setText(m_survey->isRunning() ? QStringLiteral("Counting...")
                                                : QString::number(m_totalKb) + QStringLiteral(" KB"));
}

void Newlib::surveyed(const libedit::ListTotals &totals)
{
    // Drawings added or removed while the survey ran have been counted in
    // m_totalKb already.
    m_totalKb += totals.kilobytes;
    drawingList->widenTo(totals.widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, drawingList));
    showTotals();
}

// The list was changed here other than by lines added after it (a drawing
// removed, moved or relabelled): a survey under way, which would find the
// version it reads gone, begins again over the list as it is now.
void Newlib::surveyAgain()
{
    if (m_survey->isRunning()) {
        m_totalKb = 0;
        m_survey->start(m_list.lines(), drawingList->font());
    }
}

// Adds (sign 1) or takes off (sign -1) the size of the drawing at `path`.
void Newlib::addToTotal(const QString &path, int sign)
{
    const double kb = libedit::kilobytes(libedit::fileLength(path));
    m_totalKb = sign > 0 ? libedit::roundHalfEven(double(m_totalKb) + kb) : m_totalKb - libedit::roundHalfEven(kb);
}

// After a change of the list shown: true when it was made; otherwise the
// user is told why, and a list someone else changed is shown as it is now.
bool Newlib::written(const ListWrite &result, const library::ListFile &list)
{
    libedit::tellLockNotice(master());
    if (result.ok() && result.unread().ok())
        return true;
    // Made, but the list cannot be read now: shown afresh, or said why not.
    if (result.ok()) {
        loadList(list);
        return false;
    }
    if (result.outcome() == ListWrite::Unlisted) {
        // Its own words: an Add that landed in the list under its new name
        // says where it went.
        libraryGone(result.message(list.path()));
        return false;
    }
    if (result.outcome() == ListWrite::Changed)
        loadList(list);   // show what the file holds now
    platform::MessageBox(result.message(list.path()), platform::vbExclamation, QStringLiteral("Library List"));
    return false;
}

void Newlib::writeList(std::function<ListWrite(library::ListFile &, const platform::LockWait &)> change,
                       std::function<void()> shown)
{
    holdEdits(true);
    m_writes->runOn(m_list, std::move(change),
                    [this, shown = std::move(shown)](const library::ListFile &list, const ListWrite &result) {
                        holdEdits(m_writes->isBusy());
                        // The list as the change left it, unless the list shown was
                        // found unreadable meanwhile and is shown no more.
                        const bool stillShown = m_list.isSameFile(list);
                        if (stillShown)
                            m_list = list;
                        const bool toldAlready = std::exchange(m_giveUpTold, false)
                            && result.why().kind == platform::FileFault::GivenUp;
                        if (!toldAlready && written(result, list) && stillShown)
                            shown();
                    });
}

// While a change of the list waits for its lock or is written, what writes
// again or changes what is shown is not offered: it would act on a list
// about to change. The drawing list, the file lists and the preview answer.
void Newlib::holdEdits(bool held)
{
    m_held->hold(held);
}

bool Newlib::refuseWhileWriting()
{
    if (!m_writes->isBusy())
        return false;
    platform::MessageBox(QStringLiteral("Your last change of the library list is not made yet: it waits for another "
                                        "user. Please try again once it is made, or give it up."),
                         platform::vbExclamation, QStringLiteral("Library List"));
    return true;
}

// The library open here was renamed or deleted by someone else: said, and
// the editor starts again from the index as it stands now.
void Newlib::libraryGone(const QString &message)
{
    platform::MessageBox(message, platform::vbExclamation,
                         QStringLiteral("Library Renamed or Deleted"));
    reset();
    loadIndex();
}

void Newlib::selectRow(int row, bool keepLabel)
{
    m_keepLabel = keepLabel;
    drawingList->setCurrentRow(row);
    m_keepLabel = false;
}

void Newlib::filePicked()
{
    switchControls(Switching::FilePicked);
    // Remove All acts on the drawings shown: with none shown, it is not offered.
    removeAllButton->setEnabled(drawingList->count() > 0);
    m_preview->setNormalColours();
    const QString path = platform::joinPath(fileList->path(), fileList->fileName());
    m_preview->read(path, [this, path](const dwg::Details &read) {
        if (!m_preview->showThumbnail(read)) {
            m_preview->showFailure(path);
            return;
        }
        m_preview->showSize(read);
        if (!m_preview->showProperties(read, path))
            m_preview->showFailure(path);
    });
}

bool Newlib::isPreviewing() const
{
    return m_preview->isReading();
}

void Newlib::drawingSelected()
{
    const int row = drawingList->currentRow();
    if (row < 0) {   // the selection cleared: nothing to preview
        showNoRowPicked();
        return;
    }
    switchControls(Switching::LinePicked);
    moveUpButton->setEnabled(row != 0);
    moveDownButton->setEnabled(row != drawingList->count() - 1);
    m_preview->setNormalColours();
    // The failure text names the drawing by its own spelling: on a file
    // system that tells cases apart, another spelling names another file.
    const QString path = drawingList->path(row);
    if (path.isEmpty() && drawingList->lines().isGone()) {
        // A row the list changed under before it was ever shown: nothing to
        // preview, and the list is shown as it is now.
        QMetaObject::invokeMethod(this, &Newlib::showListAfresh, Qt::QueuedConnection);
        return;
    }
    // The pick goes on once the drawing is read, with the row picked.
    m_preview->read(path, [this, row, path, keepLabel = m_keepLabel](const dwg::Details &read) {
        showPickedDrawing(row, path, keepLabel, read);
    });
}

void Newlib::showPickedDrawing(int row, const QString &path, bool keepLabel, const dwg::Details &read)
{
    // The list shown since has that row no more: the pick is spent.
    if (row >= drawingList->count() || drawingList->path(row) != path)
        return;
    if (!m_preview->showThumbnail(read)) {
        m_preview->showFailure(path);
        return;
    }
    setBackground(labelBox, kPaleYellow);
    if (m_mode == Mode::NewName)
        labelBox->setText(library::defaultLabel(path));
    // The label stored at this position; a move keeps the label shown.
    if (!keepLabel) {
        // Read from the file as it is now; only a changed file is looked at again.
        library::ListFile list = editedList();
        const library::ListLines &lines = list.lines();
        if (!list.refresh().ok()) {
            // The list is at fault, not the drawing, which is shown: the list
            // is read again once this pick is over, and says why it cannot be.
            QMetaObject::invokeMethod(this, &Newlib::showListAfresh, Qt::QueuedConnection);
        } else if (lines.isEmpty(library::View::All) || !lines.isLabelled(0, library::View::All)) {
            m_preview->showFailure(path);
            return;
        } else if (row < lines.count(library::View::All)) {
            labelBox->setText(lines.label(row, library::View::All));
        }
    }
    m_preview->showSize(read);
    m_preview->showProperties(read, path);
}

void Newlib::addSelectedFiles()
{
    const QString name = newNameBox->text();
    if (m_mode == Mode::NoLibrary || refuseWhileWriting())
        return;
    if (m_mode == Mode::NewName) {
        if (!dropAbandonedList(name) || refuseName(name, QStringLiteral("New Library")))
            return;
        const library::ListFile list = library::ListFile::ofNewLibrary(master(), name);
        if (const ListWrite made = list.create(); !made.ok()) {
            platform::MessageBox(library::listCreateMessage(name, list.path(), made.why()), platform::vbExclamation,
                                 QStringLiteral("New Library"));
            return;
        }
        m_createdLists.push_back({master(), name});
        if (!readList(list))
            return;
        drawingList->setLines(m_list.lines());
        m_newListMade = true;
        m_mode = Mode::NewWithList;
    } else if (m_list.isNone()) {
        const library::ListFile list = editedList();
        if (list.isNone()) {
            refuseLibrary(nameBeingEdited());
            return;
        }
        // The drawings go after the lines the file holds.
        if (!loadList(list))
            return;
    }
    QStringList names = fileList->selectedFileNames();
    if (names.removeIf([](const QString &file) { return !library::fitsOnOneLine(file); }) > 0)
        platform::MessageBox(library::lineBreakRefusal(), platform::vbExclamation, QStringLiteral("Drawing Not Added"));
    QStringList paths;
    for (const QString &file : std::as_const(names))
        paths << platform::joinPath(fileList->path(), file);
    if (paths.isEmpty()) {
        showAdded(paths);
        return;
    }
    // The drawings go after the last line as the list shows it, while the
    // file still ends with it, whenever the list's lock comes.
    writeList([shown = drawingList->lines(), last = drawingList->shownLine(drawingList->count() - 1),
               paths](library::ListFile &list, const platform::LockWait &wait) { return list.add(shown, last, paths, wait); },
              [this, paths] { showAdded(paths); });
}

void Newlib::showAdded(const QStringList &paths)
{
    if (!paths.isEmpty()) {
        // The rows added follow those shown; the one selected stays. A survey
        // under way reads on from the list as it is now; the drawings added
        // are counted here.
        drawingList->appendLines(m_list.lines());
        m_survey->follow(m_list.lines());
        platform::TextWidths widths(drawingList->font());
        for (const QString &path : std::as_const(paths)) {
            addToTotal(path, 1);
            drawingList->widenTo(widths.width(path) + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, drawingList));
        }
        showTotals();
    }
    fileList->refresh();
    addButton->setEnabled(false);
}

// Makes `change` to the list shown, off the window's thread.
void Newlib::changeList(ListChange change, std::function<void()> shown)
{
    writeList([lines = drawingList->lines(), change = std::move(change)](library::ListFile &list,
                                                                         const platform::LockWait &wait) {
        return list.change(lines, change, wait);
    },
              std::move(shown));
}

void Newlib::removeSelected()
{
    if (refuseWhileWriting())
        return;
    const int row = drawingList->currentRow();
    if (row < 0) {
        platform::MessageBox(QStringLiteral("Please Select a File to Remove"), platform::vbInformation,
                             QStringLiteral("No File Selected!"));
        removeButton->setEnabled(true);
        return;
    }
    const QString removed = drawingList->path(row);
    changeList(ListChange::remove(drawingList->shownLine(row)), [this, row, removed] {
        m_preview->clear();
        {
            const QSignalBlocker quiet(drawingList);
            drawingList->setLines(m_list.lines());
        }
        showNoRowPicked();
        addToTotal(removed, -1);
        surveyAgain();
        showTotals();
        // The drawing that followed is selected; none after the first or the last.
        int mark = row + 1;
        if (mark - 1 == drawingList->count())
            mark = 1;
        if (mark - 1 > 0)
            selectRow(mark - 1, false);
    });
    removeButton->setEnabled(true);
}

void Newlib::removeAll()
{
    if (refuseWhileWriting())
        return;
    if (platform::MessageBox(QStringLiteral("Are you sure you want to remove the drawing list from current library?"),
                             platform::vbOKCancel, QStringLiteral("Remove Drawing List Confirmation"))
        != platform::vbOK)
        return;
    if (m_list.isNone())
        return;
    changeList(ListChange::removeAll(drawingList->linesOnScreen()), [this] {
        m_survey->stop();
        drawingList->setLines(m_list.lines());
        for (QLineEdit *box : {labelBox, fileSizeBox, totalFilesBox, totalSizeBox})
            box->clear();
        commentsBox->clear();
        keywordsBox->clear();
        m_totalKb = 0;
        offerNoListEdits();
    });
}

void Newlib::moveUp()
{
    moveSelected(-1);
}

void Newlib::moveDown()
{
    moveSelected(+1);
}

void Newlib::moveSelected(int step)
{
    const int row = drawingList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= drawingList->count()) {
        (step < 0 ? moveUpButton : moveDownButton)->setEnabled(false);
        return;
    }
    if (refuseWhileWriting())
        return;
    const int upper = std::min(row, to);
    changeList(ListChange::swapWithNext(drawingList->shownLine(upper), drawingList->shownLine(upper + 1)), [this, to] {
        {
            const QSignalBlocker quiet(drawingList);
            drawingList->setLines(m_list.lines());
        }
        surveyAgain();
        selectRow(to, true);
    });
}

void Newlib::relabelSelected()
{
    setBackground(labelBox, Qt::white);
    const int row = drawingList->currentRow();
    const QString label = labelBox->text();
    if (const QString problem = library::labelProblem(label); !problem.isEmpty()) {
        platform::MessageBox(problem, platform::vbExclamation, QStringLiteral("Drawing Label"));
        return;
    }
    if (row < 0 || m_list.isNone() || refuseWhileWriting())
        return;
    changeList(ListChange::relabel(drawingList->shownLine(row), label), [this, row] {
        {
            const QSignalBlocker quiet(drawingList);
            drawingList->setLines(m_list.lines());
        }
        surveyAgain();
        selectRow(row, false);
    });
}

// An index entry (or a name typed into the library box) that no list file
// may be made of: said, and nothing is opened or written.
void Newlib::refuseLibrary(const QString &name)
{
    platform::MessageBox(library::refusedLibrary(name), platform::vbExclamation, QStringLiteral("Library Name"));
}

bool Newlib::refuseName(const QString &name, const QString &title)
{
    QString problem = library::newNameProblem(name, master().folder());
    if (problem.isEmpty()
        && (library::holdsName(library::Index(master()).names(), name) || library::hasListFile(master(), name)))
        problem = QStringLiteral("A library named \"%1\" already exists. Please type another name.").arg(name);
    if (problem.isEmpty())
        return false;
    platform::MessageBox(problem, platform::vbExclamation, title);
    return true;
}
