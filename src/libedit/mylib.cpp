#include "libedit/mylib.h"

#include "dwg/detailsreader.h"
#include "dwg/dwgthumbnail.h"
#include "library/listchange.h"
#include "libedit/pathlist.h"
#include "platform/controltable.h"
#include "platform/displaytext.h"
#include "platform/listbox.h"
#include "platform/listfocus.h"
#include "platform/lockedwrites.h"
#include "platform/messagebox.h"
#include "library/index.h"
#include "filecore/paths.h"
#include "platform/services.h"
#include "settings/settingsfiles.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cerrno>

using namespace platform;

namespace {
const QColor kButtonFace(240, 240, 240);
const QColor kPaleYellow(255, 255, 192);   // a personal entry's label can be changed
const QString kCrLf = QStringLiteral("\r\n");

int selectedRow(const ListBox *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? list->currentRow() : -1;
}

// Row `row` of the personal list as it was shown, for a change of it: each
// row keeps its line's bytes as they were read to be shown.
library::ShownLine shownLine(const ListBox *list, int row)
{
    return {row, list->item(row)->data(Qt::UserRole).toByteArray()};
}

// `drawings` added after the last line of `list` as it was just read, while
// the file still ends with it.
library::ListWrite addAfterLast(library::ListFile &list, const QStringList &drawings, const platform::LockWait &wait)
{
    const library::ListLines lines = list.lines();
    return list.add(lines, lines.shownLine(lines.count(library::View::All) - 1, library::View::All), drawings, wait);
}
} // namespace

MyLib::MyLib(const libedit::LibraryContext &context)
    : UserWindow(context), m_details(new dwg::DetailsReader(context.jobs, std::make_shared<dwg::PreviewCache>(), context.beforeDrawingRead, this))
{
    setWindowTitle(QStringLiteral("MyLib"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
    nameControls();
}

void MyLib::build()
{
    for (int i = 0; i < 8; ++i)
        m_frames << new QGroupBox(this);
    QGroupBox *const selectFrame = m_frames[1], *const userFrame = m_frames[0], *const libraryFrame = m_frames[2],
                     *const buttonFrame = m_frames[4], *const personalFrame = m_frames[3], *const infoFrame = m_frames[5],
                     *const externalFrame = m_frames[6], *const closeFrame = m_frames[7];
    selectFrame->setTitle(QStringLiteral("Select Library"));
    userFrame->setTitle(QStringLiteral("MyLib For User"));
    infoFrame->setTitle(QStringLiteral("Drawing Info"));
    externalFrame->setTitle(QStringLiteral("Add External Files:"));

    libraryBox = new QComboBox(selectFrame);
    libraryBox->setEditable(true);
    libraryBox->setInsertPolicy(QComboBox::NoInsert);
    userNameBox = new QLineEdit(userFrame);
    userNameBox->setReadOnly(true);
    libedit::setBoxColour(userNameBox, kButtonFace);
    picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(24, 24));

    libraryDrawings = new QListView(libraryFrame);
    m_libraryPaths = new libedit::ListPathsModel(library::View::Drawings, libraryDrawings);
    libraryDrawings->setModel(m_libraryPaths);
    libraryDrawings->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows of one height are laid out without asking each drawing for its own.
    libraryDrawings->setUniformItemSizes(true);
    libedit::fitPathsToWidth(libraryDrawings);
    platform::keepRowChoiceToUser(libraryDrawings);
    addButton = pictureButton(buttonFrame, QStringLiteral("Add"), QStyle::SP_ArrowRight, {}, kButtons);
    removeButton = pictureButton(buttonFrame, QStringLiteral("Remove"), QStyle::SP_ArrowLeft, {}, kButtons);
    removeAllButton = pictureButton(buttonFrame, QStringLiteral("Remove All"), QStyle::SP_TrashIcon, {}, kButtons);

    relabelButton = new QToolButton(personalFrame);
    relabelButton->setText(QStringLiteral("O&k"));
    labelBox = new QLineEdit(personalFrame);
    setLabelLook(false);
    personalDrawings = new ListBox(personalFrame);
    personalDrawings->setSelectionMode(QAbstractItemView::SingleSelection);
    libedit::fitPathsToWidth(personalDrawings);

    thumbnail = new DwgThumbnail(infoFrame);
    thumbnail->setMinimumSize(twips(2400), twips(1800));
    keywordsBox = new QLineEdit(infoFrame);
    keywordsBox->setReadOnly(true);
    commentsBox = new QPlainTextEdit(infoFrame);
    commentsBox->setReadOnly(true);
    commentsBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    browseButton = pictureButton(externalFrame, QStringLiteral("&Browse"), QStyle::SP_DirOpenIcon, {}, kButtons);
    okButton = pictureButton(closeFrame, QStringLiteral("&Ok"), QStyle::SP_DialogApplyButton,
                             QStringLiteral("Close and Save Changes"), kButtons);
    cancelButton = pictureButton(closeFrame, QStringLiteral("&Cancel"), QStyle::SP_DialogCancelButton,
                                 QStringLiteral("Discard"), kButtons);
    helpButton = pictureButton(closeFrame, QStringLiteral("&Help"), QStyle::SP_DialogHelpButton,
                               QStringLiteral("Quorvel Help Menu"), kButtons);
    m_writes = new LockedWrites(this, m_context.jobs, QStringLiteral("Your MyLib list"));

    (new QVBoxLayout(selectFrame))->addWidget(libraryBox);
    (new QVBoxLayout(userFrame))->addWidget(userNameBox);
    (new QVBoxLayout(libraryFrame))->addWidget(libraryDrawings);
    auto *buttons = new QVBoxLayout(buttonFrame);
    buttons->addStretch();
    for (QToolButton *b : {addButton, removeButton, removeAllButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *personal = new QGridLayout(personalFrame);
    personal->addWidget(relabelButton, 0, 0);
    personal->addWidget(labelBox, 0, 1);
    personal->addWidget(personalDrawings, 1, 0, 1, 2);
    auto *info = new QVBoxLayout(infoFrame);
    info->addWidget(thumbnail, 2);
    info->addWidget(new QLabel(QStringLiteral("Keywords:"), infoFrame));
    info->addWidget(keywordsBox);
    info->addWidget(new QLabel(QStringLiteral("Drawing Comments:"), infoFrame));
    info->addWidget(commentsBox, 1);
    (new QHBoxLayout(externalFrame))->addWidget(browseButton, 0, Qt::AlignLeft);
    auto *closing = new QHBoxLayout(closeFrame);
    closing->addStretch();
    for (QToolButton *b : {okButton, cancelButton, helpButton})
        closing->addWidget(b);

    auto *grid = new QGridLayout(this);
    grid->addWidget(selectFrame, 0, 0);
    grid->addWidget(picture, 0, 1, Qt::AlignCenter);
    grid->addWidget(userFrame, 0, 2);
    grid->addWidget(libraryFrame, 1, 0);
    grid->addWidget(buttonFrame, 1, 1);
    grid->addWidget(personalFrame, 1, 2);
    grid->addWidget(infoFrame, 0, 3, 2, 1);
    grid->addWidget(externalFrame, 2, 0);
    grid->addWidget(closeFrame, 2, 2, 1, 2);
    grid->addWidget(m_writes, 3, 0, 1, 4);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 3);
    grid->setColumnStretch(3, 2);
    grid->setRowStretch(1, 1);
    // Wider than the design: paths need the room with this desktop's type.
    resize(twips(12000), twips(6300));
}

// The window's one table: member, designer name, and the designer handler
// (as a comment) with the method that does its work.
void MyLib::nameControls()
{
    setObjectName(QStringLiteral("MyLib"));
    platform::nameAndWire(this, {
        {m_frames[0], "Frame1"},        {m_frames[1], "Frame2"},     {m_frames[2], "Frame3"},
        {m_frames[3], "Frame4"},        {m_frames[4], "Frame5"},     {m_frames[5], "Frame6"},
        {m_frames[6], "Frame7"},        {m_frames[7], "Frame8"},
        // Combo1_Click: only a pick from the list chooses a library; typing does nothing.
        {libraryBox, "Combo1", &QComboBox::activated, &MyLib::chooseLibrary},
        {userNameBox, "Text1"},
        {picture, "Image1"},
        {libraryDrawings, "List2"},     // List2_Click: previewLibrary (its selection model, below)
        {addButton, "Command1", &MyLib::addSelected},           // Command1_Click
        {removeButton, "Command2", &MyLib::removeSelected},     // Command2_Click
        {removeAllButton, "Command3", &MyLib::clearList},       // Command3_Click
        {relabelButton, "Command5", &MyLib::relabelSelected},   // Command5_Click
        {labelBox, "Text4"},
        {personalDrawings, "List1", &QListWidget::currentRowChanged, &MyLib::previewPersonal},   // List1_Click
        {thumbnail, "DwgThumbnail1"},
        {keywordsBox, "Text2"},
        {commentsBox, "Text3"},
        {browseButton, "Command4", &MyLib::addFromFile},        // Command4_Click
        {okButton, "Command11", &MyLib::closeWindow},           // Command11_Click
        {cancelButton, "Command8", &MyLib::closeWindow},        // Command8_Click (Esc)
        {helpButton, "Command6", &MyLib::helpRequested},        // Command6_Click
    });
    connect(libraryDrawings->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { previewLibrary(current.row()); });
    connect(m_details, &dwg::DetailsReader::detailsRead, this, &MyLib::showDrawing);
    setEscapeButton(cancelButton);
}

void MyLib::Form_Load()
{
    SetAlwaysOnTop(this, m_context.alwaysOnTop);
    // Any value but 0 (a missing key reads 0) lets the user add outside drawings.
    browseButton->setEnabled(platform::AppSettings(m_context.appIni()).read().myLibExternal != 0);
    userNameBox->setText(m_context.userName);
    m_personal = library::ListFile::atPath(m_context.personalList);
    makePersonalIfAbsent();
    refillPersonal();

    libraryBox->addItems(m_context.libraryNames());
    // One blank when none was shown: the box reads as empty, and no library
    // has that name.
    const QString last = m_context.userSettings().lastLibrary(QStringLiteral(" "));
    libraryBox->setCurrentIndex(-1);
    libraryBox->setEditText(last);
    thumbnail->setDwgFileName(QString());
    // The personal list is not shown twice; a last library that is missing
    // leaves the list empty without a word.
    if (last.compare(m_context.userName, Qt::CaseInsensitive) != 0) {
        m_library = m_context.list(last);
        fillLibrary(false);
    }
}

void MyLib::fillLibrary(bool tellMissing)
{
    const platform::FileFault why = m_libraryPaths->setListFile(m_library);
    if (why.ok() || (why.kind == platform::FileFault::Missing && !tellMissing))
        return;
    libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
    if (why.kind == platform::FileFault::Missing)
        MessageBox(m_library.path() + QStringLiteral(" Does Not Exist"), vbOKOnly | vbCritical, QStringLiteral("Library Not Found"));
    else
        MessageBox(library::listUnreadable(m_library.path(), why), vbOKOnly | vbCritical,
                   QStringLiteral("Library List Unreadable"));
}

void MyLib::refillPersonal()
{
    personalDrawings->clear();
    const platform::FileFault why = m_personal.refresh();
    m_personalLines = m_personal.lines();
    if (!why.ok() && why.kind != platform::FileFault::Missing)
        reportUnreadable();
    // Each row keeps the bytes of its line as read to be shown (the path is
    // decoded from them, as the version gives a line again as it gave it):
    // a change of the row carries them.
    const library::ListLines::Page page(m_personalLines);
    for (int row = 0; row < m_personalLines.count(library::View::All) && !m_personalLines.isGone(); ++row) {
        const QByteArray bytes = m_personalLines.bytes(row, library::View::All);
        const QString path = m_personalLines.path(row, library::View::All);
        personalDrawings->addItem(path);
        QListWidgetItem *item = personalDrawings->item(row);
        item->setToolTip(path);
        item->setData(Qt::UserRole, bytes);
    }
}

bool MyLib::readPersonal()
{
    const bool ok = m_personal.refresh().ok();
    if (!ok)
        reportUnreadable();
    return ok;
}

void MyLib::reportUnreadable()
{
    libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
    MessageBox(m_context.personalList + QStringLiteral(" could not be read. It was left as it is."), vbOKOnly | vbCritical,
               QStringLiteral("MyLib Not Read"));
}

// Created only when really absent: a list that exists but cannot be read
// is left as it is. One that cannot be made is told as such, with the
// reason, not later as a list that could not be read.
bool MyLib::makePersonalIfAbsent()
{
    const library::ListWrite made = m_personal.create();
    if (made.ok() || made.why().error == EEXIST)
        return true;
    libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
    MessageBox(m_context.personalList + QStringLiteral(" could not be created: ") + made.why().systemText() + QLatin1Char('.'),
               vbOKOnly | vbCritical, QStringLiteral("MyLib Not Created"));
    return false;
}

// After a change of the personal list: true when it was made; otherwise the
// user is told why, and a list changed meanwhile is shown as it is now.
bool MyLib::personalWritten(const library::ListWrite &result)
{
    if (result.ok())
        return true;
    {
        libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
        MessageBox(result.message(m_context.personalList), vbOKOnly | vbCritical,
                   result.outcome() == library::ListWrite::Changed ? QStringLiteral("MyLib Changed") : QStringLiteral("MyLib Not Saved"));
    }
    if (result.outcome() == library::ListWrite::Changed)
        refillPersonal();
    return false;
}

void MyLib::writePersonal(std::function<library::ListWrite(library::ListFile &, const LockWait &)> change,
                          std::function<void()> shown)
{
    holdEdits(true);
    m_writes->runOn(m_personal, std::move(change),
                    [this, shown = std::move(shown)](const library::ListFile &list, const library::ListWrite &result) {
                        holdEdits(false);
                        m_personal = list;
                        if (personalWritten(result))
                            shown();
                    });
}

// While a change waits for its lock or is written, no other is offered: it
// would act on a list about to change. The lists and the preview answer.
void MyLib::holdEdits(bool held)
{
    // Add, Remove and Remove All; Browse; the label's OK.
    for (QWidget *control : std::initializer_list<QWidget *>{m_frames[4], m_frames[6], relabelButton})
        control->setEnabled(!held);
}

bool MyLib::isWriting() const { return m_writes->isBusy(); }

void MyLib::appendDrawings(const QStringList &drawings)
{
    if (drawings.isEmpty()) {
        refillPersonal();
        return;
    }
    // A list removed since the window opened starts again empty.
    if (!makePersonalIfAbsent() || !readPersonal())
        return;
    writePersonal([drawings](library::ListFile &list, const LockWait &wait) { return addAfterLast(list, drawings, wait); },
                  [this] { refillPersonal(); });
}

void MyLib::chooseLibrary()
{
    const QString name = libraryBox->currentText();
    m_library = m_context.list(name);
    m_libraryPaths->clear();
    if (m_library.isNone()) {
        libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
        MessageBox(library::refusedLibrary(name), vbOKOnly | vbCritical, QStringLiteral("Library Name"));
        return;
    }
    fillLibrary(true);
}

void MyLib::addSelected()
{
    QModelIndexList rows = libraryDrawings->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());   // in list order, not in the order picked
    QStringList drawings;
    for (const QModelIndex &row : std::as_const(rows))
        drawings << m_libraryPaths->path(row.row());
    // A drawing the list can no longer give as it was shown (the library
    // was changed on disk meanwhile) is not guessed at: nothing is added,
    // and the library is shown as it is now.
    if (drawings.contains(QString())) {
        {
            libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
            MessageBox(library::ListWrite(library::ListWrite::Changed).message(m_library.path()), vbOKOnly | vbExclamation,
                       QStringLiteral("Library Changed"));
        }
        chooseLibrary();
        return;
    }
    appendDrawings(drawings);
}

void MyLib::addFromFile()
{
    const QString path = GetOpenFileName(QStringLiteral("Open"), QString(), QStringLiteral("Drawing Files (*.dwg)"));
    if (path.isEmpty())
        return;
    if (!library::fitsOnOneLine(path)) {
        libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
        MessageBox(library::lineBreakRefusal(), vbOKOnly | vbExclamation, QStringLiteral("Drawing Not Added"));
        return;
    }
    appendDrawings({path});
}

void MyLib::removeSelected()
{
    const int row = selectedRow(personalDrawings);
    if (row < 0) {
        libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
        MessageBox(QStringLiteral("Please Select a File to Remove"), vbOKOnly | vbInformation, QStringLiteral("No File Selected!"));
        return;
    }
    changePersonal(library::ListChange::remove(shownLine(personalDrawings, row)), [this, row] {
        m_details->drop();
        thumbnail->setDwgFileName(QString());
        keywordsBox->clear();
        commentsBox->clear();
        refillPersonal();
        // The entry that took the removed one's place, or the first after the last.
        if (personalDrawings->count() > 0)
            personalDrawings->setCurrentRow(row < personalDrawings->count() ? row : 0);
    });
}

// Makes `change` to the personal list as it is shown.
void MyLib::changePersonal(library::ListChange change, std::function<void()> shown)
{
    writePersonal([lines = m_personalLines, change = std::move(change)](library::ListFile &list, const LockWait &wait) {
        return list.change(lines, change, wait);
    },
                  std::move(shown));
}

void MyLib::relabelSelected()
{
    const int row = selectedRow(personalDrawings);
    if (row < 0)
        return;
    const QString label = labelBox->text();
    if (const QString problem = library::labelProblem(label); !problem.isEmpty()) {
        libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
        MessageBox(problem, vbOKOnly | vbExclamation, QStringLiteral("Label Not Changed"));
        return;
    }
    changePersonal(library::ListChange::relabel(shownLine(personalDrawings, row), label), [this, row] {
        refillPersonal();
        personalDrawings->setCurrentRow(row);
        personalDrawings->setFocus();
    });
}

void MyLib::clearList()
{
    int answer = vbNo;
    {
        libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
        answer = MessageBox(QStringLiteral("Are you sure you want to clear list?"), vbYesNo, QStringLiteral("Clear MyLib List"));
    }
    // The user asked for an empty list whatever it holds now.
    if (answer != vbYes || !readPersonal())
        return;
    writePersonal([lines = m_personal.lines()](library::ListFile &list, const LockWait &wait) {
        return list.change(lines, library::ListChange::removeAll(), wait);
    },
                  [this] {
                      m_details->drop();
                      personalDrawings->clear();
                      keywordsBox->clear();
                      commentsBox->clear();
                      labelBox->clear();   // keeps its look: the thumbnail keeps its picture too
                  });
}

void MyLib::previewPersonal(int row)
{
    if (row < 0)
        return;
    preview(personalDrawings->item(row)->text());
    labelBox->setText(m_personalLines.label(row, library::View::All));
    setLabelLook(true);
}

void MyLib::previewLibrary(int row)
{
    if (row < 0)
        return;
    setLabelLook(false);
    labelBox->clear();
    preview(m_libraryPaths->path(row));
}

// The drawing is read off the window's thread; what the window shows of
// it changes once it is read (showDrawing()).
void MyLib::preview(const QString &path)
{
    m_details->read(dwg::thumbnailRequest(*thumbnail, path));
}

bool MyLib::isPreviewing() const
{
    return m_details->pending().has_value();
}

void MyLib::showDrawing(const dwg::Details &read)
{
    const QString &path = read.request.path;
    if (!dwg::showThumbnail(*thumbnail, read)) {
        thumbnail->setDwgFileName(m_context.placeholder());
        commentsBox->setPlainText(QStringLiteral("Error Loading: ") + path);
        platform::showFromStart(keywordsBox, QStringLiteral("NA"));
        return;
    }
    // A drawing whose properties cannot be read shows its name alone.
    commentsBox->setPlainText(QStringLiteral("Drawing Name: ") + path + kCrLf + kCrLf + read.properties.comments);
    platform::showFromStart(keywordsBox, read.properties.keywords);
}

void MyLib::setLabelLook(bool personal) { libedit::setBoxColour(labelBox, personal ? kPaleYellow : kButtonFace); }

void MyLib::closeWindow() { forms::unload(this); }

