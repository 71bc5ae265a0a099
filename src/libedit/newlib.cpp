// The library editor's frame: its controls, their table of designer names
// and handlers, load and unload.
#include "libedit/newlib.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/drawingpreview.h"
#include "libedit/heldcontrols.h"
#include "libedit/librarybox.h"
#include "libedit/listsurvey.h"
#include "libedit/pathlist.h"
#include "libedit/propertiesedit.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/fonts.h"
#include "library/index.h"
#include "platform/listbox.h"
#include "platform/lockedwrites.h"
#include "platform/messagebox.h"
#include "platform/picturebutton.h"
#include "platform/services.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {
using platform::pictureButton;

// A one-line box that can be selected and copied from but not edited, used here for the totals and
// the drawing's file size.
QLineEdit *readOnlyBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

// These are the comments and keywords boxes. They are read-only like readOnlyBox, with the
// vertical scroll bar shown even when the text fits, so the text area's width does not change as
// text comes and goes.
QPlainTextEdit *readOnlyText(QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return e;
}

} // namespace

// The order matters. build() must make the widgets first, because the preview, the survey and the
// held controls are handed pointers to them. nameControls() comes last, because it connects
// m_survey's signals and names every control.
Newlib::Newlib(libedit::EditorLinks links) : m_links(std::move(links))
{
    // The editor's own designer name, alongside the names that nameControls() gives its controls.
    setObjectName(QStringLiteral("Newlib"));
    setWindowTitle(QStringLiteral("Library Editor"));
    // A top-level window with title, close and minimize buttons; no maximize hint is given, so it
    // has no maximize button. The fixed-size hint goes with the setFixedSize call at the end of
    // build().
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(platform::verdana(8.25));
    build();
    // The preview draws the picked drawing into the thumbnail and fills the file size, comments
    // and keywords boxes, so it can only be made once build() has made those.
    m_preview = std::make_unique<libedit::DrawingPreview>(m_links.jobs, thumbnail, fileSizeBox, commentsBox, keywordsBox,
                                                          m_links.beforeDrawingRead);
    m_survey = new libedit::ListSurvey(m_links.jobs, this, m_links.beforeSurveyLine);
    // The frames listed here are what a change of the list under way holds (holdEdits). The
    // preview and properties frames are not among them.
    m_held = new libedit::HeldControls(this, {newLibraryFrame, renameFrame, deleteFrame, pathFrame, listButtonsFrame,
                                              moveFrame, closingFrame});
    nameControls();
}

Newlib::~Newlib()
{
    // An edit of a drawing's properties under way goes with the editor while
    // it is still one: its later answers are dropped, and an editor that was
    // unloaded is not shown again as the edit lets go of it.
    delete m_propertiesEdit;
}

// Every control is made with a parent inside the editor, so Qt deletes them with it; the members
// only point at them. The editing grid, by row: 0 holds the new-library and rename frames; 1 the
// Add Files label and the delete and path frames; 2 to 4 the folder chooser over the file list,
// beside the list buttons, drawing list and move frames; 5 the label and totals row; 6 the write
// bar.
void Newlib::build()
{
    editFrame = new QGroupBox(QStringLiteral("Create/Edit Library"), this);
    newLibraryFrame = new QGroupBox(QStringLiteral("Type New Library Name"), editFrame);
    newNameBox = new QLineEdit(newLibraryFrame);
    existingLabel = new QLabel(QStringLiteral("Or Select Existing Library"), newLibraryFrame);
    editBox = new libedit::LibraryBox(newLibraryFrame);
    renameFrame = new QGroupBox(QStringLiteral("Rename Library"), editFrame);
    renameBox = new libedit::LibraryBox(renameFrame);
    renameToLabel = new QLabel(QStringLiteral("To"), renameFrame);
    renameToBox = new QLineEdit(renameFrame);
    renameButton = new QPushButton(QStringLiteral("OK"), renameFrame);
    deleteFrame = new QGroupBox(QStringLiteral("Delete Library"), editFrame);
    deleteBox = new libedit::LibraryBox(deleteFrame);
    deleteButton = pictureButton(deleteFrame, QStringLiteral("&Delete"), QStyle::SP_TrashIcon,
                                 QStringLiteral("Delete Current Library"));
    pathFrame = new QGroupBox(QStringLiteral("Set Library Path"), editFrame);
    setPathButton = pictureButton(pathFrame, QStringLiteral("&Set Path"), QStyle::SP_DirOpenIcon,
                                  QStringLiteral("Set Path for Quorvel Libraries (%1)").arg(library::listFilePattern()));
    addFilesLabel = new QLabel(QStringLiteral("Add Drawing Files:"), editFrame);
    folderChooser = new platform::FolderChooser(editFrame);
    fileList = new platform::FileListBox(editFrame);
    fileList->setPattern(QStringLiteral("*.dwg"));
    // Shift and Ctrl clicks can select several drawing files at once.
    fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listButtonsFrame = new QGroupBox(editFrame);
    addButton = pictureButton(listButtonsFrame, QStringLiteral("Add"), QStyle::SP_ArrowRight, QStringLiteral("Add file to list"));
    removeButton = pictureButton(listButtonsFrame, QStringLiteral("Remove"), QStyle::SP_ArrowLeft,
                                 QStringLiteral("Remove selected file from list"));
    removeAllButton = pictureButton(listButtonsFrame, QStringLiteral("Remove All"), QStyle::SP_DialogResetButton,
                                    QStringLiteral("Remove all files from list"));
    labelCaption = new QLabel(QStringLiteral("Drawing Label:"), editFrame);
    labelBox = new QLineEdit(editFrame);
    relabelButton = new QPushButton(QStringLiteral("OK"), editFrame);
    relabelButton->setToolTip(QStringLiteral("Rename Label"));
    totalFilesLabel = new QLabel(QStringLiteral("Total Files:"), editFrame);
    totalFilesBox = readOnlyBox(editFrame);
    totalSizeLabel = new QLabel(QStringLiteral("Total Size:"), editFrame);
    totalSizeBox = readOnlyBox(editFrame);
    drawingList = new libedit::ListLinesView(editFrame);
    moveFrame = new QGroupBox(editFrame);
    moveUpButton = pictureButton(moveFrame, QStringLiteral("UP"), QStyle::SP_ArrowUp, QStringLiteral("Move File Up in List"));
    moveDownButton = pictureButton(moveFrame, QStringLiteral("DN"), QStyle::SP_ArrowDown, QStringLiteral("Move File Down in List"));
    // The writer of list changes sits inside the editing frame at row 6 and runs its work on
    // m_links.jobs. Its bar names the library list while a change waits.
    m_writes = new platform::LockedWrites(editFrame, m_links.jobs, QStringLiteral("The library list"), m_links.waitClock);

    previewFrame = new QGroupBox(QStringLiteral("Drawing Preview"), this);
    thumbnail = new DwgThumbnail(previewFrame);
    thumbnail->setMinimumSize(160, 120);
    // Both the drawn bitmap and the control itself get a white background (0xFFFFFF, full red,
    // green and blue).
    thumbnail->setBitmapBackColor(0xFFFFFF);
    thumbnail->setBackColor(0xFFFFFF);
    propertiesFrame = new QGroupBox(QStringLiteral("DWG Properties"), this);
    editPropertiesButton = pictureButton(propertiesFrame, QStringLiteral("&Edit"), QStyle::SP_FileDialogDetailedView,
                                         QStringLiteral("Edit AutoCAD DWGPROPS"));
    fileSizeBox = readOnlyBox(propertiesFrame);
    commentsBox = readOnlyText(propertiesFrame);
    keywordsBox = readOnlyText(propertiesFrame);
    closingFrame = new QGroupBox(this);
    doneButton = pictureButton(closingFrame, QStringLiteral("&Done"), QStyle::SP_DialogOkButton, QStringLiteral("Close and Save Changes"));
    resetButton = pictureButton(closingFrame, QStringLiteral("&Reset"), QStyle::SP_DialogResetButton, QStringLiteral("Discard"));
    saveButton = pictureButton(closingFrame, QStringLiteral("&Save"), QStyle::SP_DialogSaveButton, QStringLiteral("Apply Changes"));

    // Layout, as designed: the editing area left, preview and properties right.
    auto *nl = new QGridLayout(newLibraryFrame);
    nl->addWidget(newNameBox, 0, 0);
    nl->addWidget(existingLabel, 1, 0);
    nl->addWidget(editBox, 2, 0);
    auto *rl = new QGridLayout(renameFrame);
    rl->addWidget(renameBox, 0, 0, 1, 3);
    rl->addWidget(renameToLabel, 1, 0);
    rl->addWidget(renameToBox, 1, 1);
    rl->addWidget(renameButton, 1, 2);
    auto *dl = new QGridLayout(deleteFrame);
    dl->addWidget(deleteBox, 0, 0);
    dl->addWidget(deleteButton, 0, 1);
    auto *pl = new QGridLayout(pathFrame);
    pl->addWidget(setPathButton, 0, 0);
    auto *bl = new QVBoxLayout(listButtonsFrame);
    bl->addWidget(addButton);
    bl->addWidget(removeButton);
    bl->addWidget(removeAllButton);
    bl->addStretch();
    auto *ml = new QVBoxLayout(moveFrame);
    ml->addWidget(new QLabel(QStringLiteral("Move"), moveFrame));
    ml->addWidget(moveUpButton);
    ml->addWidget(moveDownButton);
    ml->addStretch();

    auto *el = new QGridLayout(editFrame);
    el->addWidget(newLibraryFrame, 0, 0, 1, 2);
    el->addWidget(renameFrame, 0, 2, 1, 2);
    el->addWidget(deleteFrame, 1, 2);
    el->addWidget(pathFrame, 1, 3);
    el->addWidget(addFilesLabel, 1, 0, 1, 2);
    // The chooser spans rows 2 and 3, and row 4 below it is the file list's.
    el->addWidget(folderChooser, 2, 0, 2, 1);
    // The drive list's row keeps its height, so the folder list and the
    // file list below share what is left alike.
    el->setRowMinimumHeight(2, folderChooser->driveList()->sizeHint().height() + el->verticalSpacing());
    el->addWidget(fileList, 4, 0);
    // The list buttons, drawing list and move frames each span rows 2 to 4, so they stand as tall
    // as the folder chooser and the file list together.
    el->addWidget(listButtonsFrame, 2, 1, 3, 1);
    el->addWidget(drawingList, 2, 2, 3, 1);
    el->addWidget(moveFrame, 2, 3, 3, 1);
    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(labelCaption);
    labelRow->addWidget(labelBox, 1);
    labelRow->addWidget(relabelButton);
    labelRow->addWidget(totalFilesLabel);
    labelRow->addWidget(totalFilesBox);
    labelRow->addWidget(totalSizeLabel);
    labelRow->addWidget(totalSizeBox);
    // The label and totals row spans all four columns. Only labelBox stretches, so the totals
    // boxes stay within the widths capped below.
    el->addLayout(labelRow, 5, 0, 1, 4);
    el->addWidget(m_writes, 6, 0, 1, 4);
    // Spare width goes to the file column and the drawing list column in the ratio 2 to 3: 100
    // extra pixels give them 40 and 60. Columns 1 and 3, the button frames, have no stretch and
    // keep their own widths.
    el->setColumnStretch(0, 2);
    el->setColumnStretch(2, 3);
    totalFilesBox->setMaximumWidth(60);
    totalSizeBox->setMaximumWidth(90);

    auto *vl = new QVBoxLayout(previewFrame);
    vl->addWidget(thumbnail);
    auto *prl = new QGridLayout(propertiesFrame);
    prl->addWidget(editPropertiesButton, 0, 0);
    auto *hint = new QLabel(QStringLiteral("Select the Edit button to modify DWGPROPS"), propertiesFrame);
    hint->setWordWrap(true);
    prl->addWidget(hint, 0, 1);
    prl->addWidget(new QLabel(QStringLiteral("File Size:"), propertiesFrame), 1, 0);
    prl->addWidget(fileSizeBox, 1, 1);
    prl->addWidget(new QLabel(QStringLiteral("Comments:"), propertiesFrame), 2, 0, 1, 2);
    prl->addWidget(commentsBox, 3, 0, 1, 2);
    prl->addWidget(new QLabel(QStringLiteral("Keywords:"), propertiesFrame), 4, 0, 1, 2);
    prl->addWidget(keywordsBox, 5, 0, 1, 2);
    auto *cl = new QHBoxLayout(closingFrame);
    cl->addWidget(doneButton);
    cl->addWidget(resetButton);
    cl->addWidget(saveButton);

    auto *right = new QVBoxLayout;
    right->addWidget(previewFrame);
    // Only the properties frame has a stretch in the right column, so the comments and keywords
    // boxes take its spare height rather than the preview or the closing buttons.
    right->addWidget(propertiesFrame, 1);
    right->addWidget(closingFrame);
    auto *top = new QHBoxLayout(this);
    top->addWidget(editFrame, 3);
    // The editing frame gets three quarters of the spare width and the right column one quarter.
    top->addLayout(right, 1);
    // The designed client area, or what the controls need when that is more.
    for (QWidget *w : {static_cast<QWidget *>(folderChooser->folderList()), static_cast<QWidget *>(fileList)})
        w->setMinimumHeight(60);
    drawingList->setMinimumWidth(platform::twips(3600));
    for (QGroupBox *box : {editFrame, previewFrame, propertiesFrame})
        platform::boldCaption(box);
    // expandedTo takes the larger of each dimension. With a design of 800 by 450 pixels and a size
    // hint of 780 by 500, the editor is fixed at 800 by 500: never smaller than its controls need,
    // and never resizable by the user.
    setFixedSize(QSize(platform::twips(13155), platform::twips(7350)).expandedTo(minimumSizeHint()));
}

// The editor's one table of controls: designer name, and the method that
// answers the control (the designer's handler in the comment).
void Newlib::nameControls()
{
    using Lines = libedit::ListLinesView;
    // Each row gives a control its designer name. A row with a handler also wires the control to
    // it, through the signal named where the row names one. Handlers of signals that no row
    // carries are connected after the table.
    platform::nameAndWire(this, {
        {editFrame, "Frame1"},
        {newLibraryFrame, "Frame7"},
        {newNameBox, "Text1", &QLineEdit::textChanged, &Newlib::newNameChanged},   // Text1_Change
        {existingLabel, "Label1"},
        // Combo2_Click; Combo2_Change, Combo2_GotFocus: connect() below; Combo2_DropDown: the box itself
        {editBox, "Combo2", &libedit::LibraryBox::chosen, &Newlib::openChosenLibrary},
        {renameFrame, "Frame5"},
        {renameBox, "Combo1", &libedit::LibraryBox::chosen, &Newlib::renameChosen},   // Combo1_Click, Combo1_DropDown
        {renameToLabel, "Label9"},
        {renameToBox, "Text2"},
        {renameButton, "Command4", &Newlib::renameLibrary},              // Command4_Click
        {deleteFrame, "Frame8"},
        {deleteBox, "Combo3", &libedit::LibraryBox::chosen, &Newlib::deleteChosen},   // Combo3_Click, Combo3_DropDown
        {deleteButton, "Command6", &Newlib::deleteLibrary},              // Command6_Click
        {pathFrame, "Frame10"},
        {setPathButton, "Command14", &Newlib::setMasterFolder},          // Command14_Click
        {addFilesLabel, "Label2"},
        {folderChooser->driveList(), "Drive1"},   // Drive1_Change: the chooser
        {folderChooser->folderList(), "Dir1"},    // Dir1_Change: the file list follows (connect() below)
        {fileList, "File1", &platform::FileListBox::picked, &Newlib::filePicked},     // File1_Click
        {listButtonsFrame, "Frame6"},
        {addButton, "Command1", &Newlib::addSelectedFiles},              // Command1_Click
        {removeButton, "Command2", &Newlib::removeSelected},             // Command2_Click
        {removeAllButton, "Command3", &Newlib::removeAll},               // Command3_Click
        {labelCaption, "Label3"},
        {labelBox, "Text5"},
        {relabelButton, "Command5", &Newlib::relabelSelected},           // Command5_Click
        {totalFilesLabel, "Label7"},
        {totalFilesBox, "Text7"},
        {totalSizeLabel, "Label11"},
        {totalSizeBox, "Text8"},
        {drawingList, "List1", &Lines::currentRowChanged, &Newlib::drawingSelected},   // List1_Click
        {moveFrame, "Frame9"},
        {moveUpButton, "Command7", &Newlib::moveUp},                     // Command7_Click
        {moveDownButton, "Command10", &Newlib::moveDown},                // Command10_Click
        {previewFrame, "Frame3"},
        {thumbnail, "DwgThumbnail1"},
        {propertiesFrame, "Frame4"},
        {editPropertiesButton, "Command12", &Newlib::editProperties},    // Command12_Click
        {fileSizeBox, "Text6"},
        {commentsBox, "Text3"},
        {keywordsBox, "Text4"},
        {closingFrame, "Frame2"},
        {doneButton, "Command11", &Newlib::done},                        // Command11_Click
        {resetButton, "Command8", &Newlib::reset},                       // Command8_Click
        {saveButton, "Command9", &Newlib::save},                         // Command9_Click
    });
    // The signals no single row carries: a second handler of the library
    // box, the file list following the folder, the survey's sums.
    connect(editBox, &libedit::LibraryBox::typed, this, &Newlib::editBoxTyped);
    // The box's focus-in is caught in eventFilter below and turned into a call of editBoxFocused.
    editBox->installEventFilter(this);
    // Each folder the chooser moves to becomes the file list's path, so the file list shows that
    // folder's .dwg files.
    connect(folderChooser, &platform::FolderChooser::folderChanged, fileList, &platform::FileListBox::setPath);
    connect(m_survey, &libedit::ListSurvey::finished, this, &Newlib::surveyed);
    // A list changed in place under the editor is shown as it is now, once
    // the paint or the survey that found it is over.
    connect(drawingList, &libedit::ListLinesView::linesGone, this, &Newlib::shownLinesGone, Qt::QueuedConnection);
    connect(m_survey, &libedit::ListSurvey::linesGone, this, &Newlib::shownLinesGone, Qt::QueuedConnection);
    new platform::DialogKeys(this, nullptr, doneButton);
}

// Runs each time the editor is loaded, so it starts afresh. No new list is counted for Done's
// question, the controls are switched as for a load, the boxes are filled from the current master
// folder's index, the folder chooser is put at that folder, and no library is chosen.
void Newlib::Form_Load()
{
    m_links.applyPin(this);
    m_newListMade = false;
    switchControls(Switching::Load);
    loadIndex();
    folderChooser->setFolder(master().path());
    m_mode = Mode::NoLibrary;
}

// cancel is left alone, so unloading goes on. A list file that could not be removed stays in
// m_createdLists and is tried again later.
void Newlib::Form_Unload(int &cancel)
{
    Q_UNUSED(cancel);
    // Done, Esc and the close box alike: a new library not saved is not kept.
    discardNewLists();
}

void Newlib::closeEvent(QCloseEvent *event)
{
    // A disabled or unloaded editor closes the way any Form does, without the questions that Done
    // asks.
    if (!isEnabled() || !isLoaded()) {
        platform::Form::closeEvent(event);
        return;
    }
    // Done unloads the editor when the user's answers allow it; the event
    // itself closes nothing. A change still waiting for another writer's
    // lock is given up first, and said. One being written has its lock and
    // ends in a moment: the editor stays until it has, so that a library
    // being saved keeps the list made for it.
    event->ignore();
    if (m_writes->isBusy()) {
        if (!m_writes->giveUp())
            return;
        // This is set before the message, so the result handler in writeLibraries, which clears it
        // with std::exchange, drops the failed result of this same change instead of telling it a
        // second time.
        m_giveUpTold = true;
        platform::MessageBox(QStringLiteral("Your change of the library list was still waiting for another user, "
                                            "and has been given up: nothing was written."),
                             platform::vbExclamation, QStringLiteral("Library List"));
    }
    // done() may ask whether to save, then unloads the editor, either at once or after the save's
    // index write. A save that fails leaves the editor open.
    done();
}

bool Newlib::isWriting() const
{
    return m_writes->isBusy();
}

// This only watches for editBox gaining focus. Every event, that one included, still goes on to
// the Form's own filter, and its answer is returned, so nothing is swallowed here.
bool Newlib::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editBox && event->type() == QEvent::FocusIn)
        editBoxFocused();
    return platform::Form::eventFilter(watched, event);
}

// The folder is read from m_links on each call. After useMasterFolder or reopen replaces it,
// loadIndex, createdListOf and the save and rename steps all work in the new folder.
library::MasterFolder Newlib::master() const
{
    return m_links.master;
}
