// The editor's drawing list: reading a library into it, the totals, the
// preview of a picked file or drawing, and the list edits, each of which
// rewrites the list file first and changes the list shown after it.
#include "libedit/newlib.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/drawingpreview.h"
#include "libedit/liblist.h"
#include "libedit/librarybox.h"
#include "platform/filefault.h"
#include "platform/filelists.h"
#include "library/index.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/textcodec.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

using libedit::ListWrite;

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
void Newlib::loadList(const QString &listFile)
{
    bool ok = false;
    const QStringList lines = libedit::readListLines(listFile, &ok);
    m_listFile = listFile;
    showLines(lines);
    qint64 total = 0;
    for (const QString &line : lines)
        total = libedit::roundHalfEven(double(total) + libedit::kilobytes(libedit::fileLength(libedit::pathOfLine(line))));
    m_totalKb = total;
    showTotals(lines.size());
    if (!ok) {
        m_listFile.clear();
        // A list that is there but cannot be read is not "missing".
        const platform::FileFault why = platform::LineReader(listFile).fault();
        if (why.kind == platform::FileFault::Unreadable)
            platform::MessageBox(platform::couldNotRead(listFile, why), platform::vbExclamation,
                                 QStringLiteral("Library List Unreadable"));
        else if (m_mode == Mode::Existing && !indexNames(listFile))
            libraryGone(listFile);
        else
            platform::MessageBox(libedit::listWriteMessage(ListWrite::Missing, listFile), platform::vbExclamation,
                                 QStringLiteral("Library Not Found"));
    }
}

// Fills the list with the paths of `lines`; nothing is selected afterwards.
void Newlib::showLines(const QStringList &lines)
{
    m_lines = lines;
    const QSignalBlocker quiet(drawingList);
    drawingList->clear();
    for (const QString &line : lines)
        platform::AddItemWithExtent(drawingList, libedit::pathOfLine(line));
}

void Newlib::showTotals(qint64 count)
{
    totalFilesBox->setText(QString::number(count));
    totalSizeBox->setText(QString::number(m_totalKb) + QStringLiteral(" KB"));
}

bool Newlib::writeList(const QStringList &lines)
{
    platform::FileFault why;
    // A library of the index is written only while the index names it: one
    // renamed or deleted by someone else is not made again under its old name.
    std::function<bool()> stillListed;
    if (m_mode == Mode::Existing)
        stillListed = [this, file = m_listFile] { return indexNames(file); };
    const ListWrite result = libedit::rewriteList(m_listFile, m_lines, lines, &why, stillListed);
    if (result == ListWrite::Done) {
        m_lines = lines;
        return true;
    }
    const QString file = m_listFile;
    if (result == ListWrite::Unlisted) {
        libraryGone(file);
        return false;
    }
    if (result == ListWrite::Changed)
        loadList(file);   // show what the file holds now
    platform::MessageBox(libedit::listWriteMessage(result, file, why), platform::vbExclamation,
                         QStringLiteral("Library List"));
    return false;
}

// Whether the index still names the library whose list is `listFile`.
bool Newlib::indexNames(const QString &listFile) const
{
    const QStringList names = library::Index(master()).names();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &name) { return library::listFilePath(master(), name) == listFile; });
}

// The library open here was renamed or deleted by someone else: said, and
// the editor starts again from the index as it stands now.
void Newlib::libraryGone(const QString &listFile)
{
    platform::MessageBox(libedit::listWriteMessage(ListWrite::Unlisted, listFile), platform::vbExclamation,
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
    using L = Look;
    apply({{addButton, L::OnKeep}, {removeAllButton, L::OnKeep}});
    m_preview->setNormalColours();
    const QString path = platform::joinPath(fileList->path(), fileList->fileName());
    if (!m_preview->showThumbnail(path)) {
        m_preview->showFailure(path);
        return;
    }
    m_preview->showSize(path);
    if (!m_preview->showProperties(path, path))
        m_preview->showFailure(path);
}

void Newlib::drawingSelected()
{
    const int row = drawingList->currentRow();
    const int last = drawingList->count() - 1;
    using L = Look;
    apply({{moveUpButton, row != 0 ? L::OnKeep : L::OffKeep}, {moveDownButton, row != last ? L::OnKeep : L::OffKeep},
           {editPropertiesButton, L::OnKeep}, {removeButton, L::OnKeep}, {removeAllButton, L::OnKeep}});
    m_preview->setNormalColours();
    const QString path = drawingList->currentItem() ? drawingList->currentItem()->text() : QString();
    // The failure text names the drawing in capitals; the file itself is
    // opened by its own spelling, which a case-sensitive file system needs.
    if (!m_preview->showThumbnail(path)) {
        m_preview->showFailure(path.toUpper());
        return;
    }
    setBackground(labelBox, kPaleYellow);
    if (m_mode == Mode::NewName)
        labelBox->setText(libedit::defaultLabel(path));
    // The label stored at this position; a move keeps the label shown.
    if (!m_keepLabel) {
        bool ok = false;
        const QStringList lines = libedit::readListLines(editedListFile(), &ok);
        if (!ok || lines.isEmpty() || !lines.first().contains(QLatin1Char(';'))) {
            m_preview->showFailure(path.toUpper());
            return;
        }
        if (row < lines.size())
            labelBox->setText(libedit::labelOfLine(lines[row]));
    }
    m_preview->showSize(path);
    m_preview->showProperties(path, path);
}

void Newlib::addSelectedFiles()
{
    const QString name = newNameBox->text();
    if (m_mode == Mode::NoLibrary)
        return;
    if (m_mode == Mode::NewName) {
        if (refuseName(name, QStringLiteral("New Library")))
            return;
        const QString file = library::listFilePath(master(), name);
        platform::FileFault why;
        if (!libedit::createListFile(file, &why)) {
            platform::MessageBox(libedit::listCreateMessage(name, file, why), platform::vbExclamation,
                                 QStringLiteral("New Library"));
            return;
        }
        m_createdLists.insert(file);
        m_listFile = file;
        m_lines.clear();
        m_savemode = true;
        m_mode = Mode::NewWithList;
    } else if (m_listFile.isEmpty()) {
        m_listFile = editedListFile();
        if (m_listFile.isEmpty()) {
            refuseLibrary(nameBeingEdited());
            return;
        }
        bool ok = false;
        m_lines = libedit::readListLines(m_listFile, &ok);
    }
    QStringList lines = m_lines;
    QStringList names = fileList->selectedFileNames();
    if (names.removeIf([](const QString &file) { return !libedit::fitsOnOneLine(file); }) > 0)
        platform::MessageBox(libedit::lineBreakRefusal(), platform::vbExclamation, QStringLiteral("Drawing Not Added"));
    for (const QString &file : names) {
        const QString path = platform::joinPath(fileList->path(), file);
        lines.append(libedit::makeLine(path, libedit::defaultLabel(file)));
    }
    if (!names.isEmpty() && !writeList(lines))
        return;
    for (const QString &file : names) {
        const QString path = platform::joinPath(fileList->path(), file);
        platform::AddItemWithExtent(drawingList, path);
        m_totalKb = libedit::roundHalfEven(double(m_totalKb) + libedit::kilobytes(libedit::fileLength(path)));
    }
    if (!names.isEmpty())
        showTotals(drawingList->count());
    fileList->refresh();
    apply({{addButton, Look::OffKeep}});
}

void Newlib::removeSelected()
{
    const int row = drawingList->currentRow();
    if (row < 0) {
        platform::MessageBox(QStringLiteral("Please Select a File to Remove"), platform::vbInformation,
                             QStringLiteral("No File Selected!"));
    } else if (writeList(libedit::withoutLine(m_lines, row))) {
        const QString removed = drawingList->item(row)->text();
        labelBox->clear();
        m_totalKb -= libedit::roundHalfEven(libedit::kilobytes(libedit::fileLength(removed)));
        showTotals(m_lines.size());
        m_preview->clear();
        showLines(m_lines);
        // The drawing that followed is selected; none after the first or the last.
        int mark = row + 1;
        if (mark - 1 == drawingList->count())
            mark = 1;
        if (mark - 1 > 0)
            selectRow(mark - 1, false);
    }
    apply({{removeButton, Look::OnKeep}});
}

void Newlib::removeAll()
{
    if (platform::MessageBox(QStringLiteral("Are you sure you want to remove the drawing list from current library?"),
                             platform::vbOKCancel, QStringLiteral("Remove Drawing List Confirmation"))
        != platform::vbOK)
        return;
    if (m_listFile.isEmpty() || !writeList({}))
        return;
    showLines({});
    for (QLineEdit *box : {labelBox, fileSizeBox, totalFilesBox, totalSizeBox})
        box->clear();
    commentsBox->clear();
    keywordsBox->clear();
    m_totalKb = 0;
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
        apply({{step < 0 ? moveUpButton : moveDownButton, Look::OffKeep}});
        return;
    }
    if (!writeList(libedit::swapWithNext(m_lines, std::min(row, to))))
        return;
    {
        const QSignalBlocker quiet(drawingList);
        drawingList->insertItem(to, drawingList->takeItem(row));
        drawingList->setCurrentRow(-1);
    }
    selectRow(to, true);
}

void Newlib::relabelSelected()
{
    setBackground(labelBox, Qt::white);
    const int row = drawingList->currentRow();
    const QString label = labelBox->text();
    if (const QString problem = libedit::labelProblem(label); !problem.isEmpty()) {
        platform::MessageBox(problem, platform::vbExclamation, QStringLiteral("Drawing Label"));
        return;
    }
    if (row < 0 || m_listFile.isEmpty() || !writeList(libedit::relabelled(m_lines, row, label)))
        return;
    showLines(m_lines);
    selectRow(row, false);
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
        && (library::holdsName(library::Index(master()).names(), name)
            || QFileInfo::exists(platform::resolveCaseInsensitive(library::listFilePath(master(), name)))))
        problem = QStringLiteral("A library named \"%1\" already exists. Please type another name.").arg(name);
    if (problem.isEmpty())
        return false;
    platform::MessageBox(problem, platform::vbExclamation, title);
    return true;
}
