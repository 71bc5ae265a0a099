/*
 * One folder-picking dialog serves three uses, each taking its caption, tips, height and two
 * behaviours from the row of kSpecs its FolderUse selects. The chooser's folder is mirrored into
 * the text box, and Ok reads only that box. An existing folder is made absolute, may become the
 * start folder shared by later pickers, and is emitted through chosen before the picker unloads.
 * New opens a NewFolder dialog under the chooser's folder, and a folder it creates becomes the
 * chooser's selection. Unloading the picker unloads that dialog too.
 */
#include "dialogs/folderpicker.h"

#include "dialogs/newfolder.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using platform::twipsRect;

struct FolderPicker::Spec {
    const char *name, *caption, *frameCaption;
    const char *okTip, *cancelTip, *newTip;
    int heightTwips;
    bool remembersFolder;   // Ok makes the folder the next picker's start
    bool pinned;            // the picker and its new-folder dialog open pinned on top
};

namespace {

// By FolderUse.
const FolderPicker::Spec kSpecs[] = {
    {"xrefcopy", "Xref Copy Location", "Copy Xref To: ", "Close and Save Changes", "Discard", "", 4200, false, false},
    {"dwgcopy", "Specify Copy Location", "Copy DWG To: ", "Close and Save Changes", "Discard", "", 4200, true, false},
    {"CartCopy", "Specify Copy Location", "Copy DWG(s) To: ", "Start Copy", "Cancel Copy", "Create new folder", 4230,
     true, true},
};

} // namespace

// kSpecs is indexed by the enum's value, so its rows must stay in FolderUse's order.
FolderPicker::FolderPicker(FolderUse use) : m_use(use), m_spec(kSpecs[int(use)])
{
    const Spec &spec = m_spec;
    setWindowTitle(QLatin1String(spec.caption));
    platform::fixedDialogFrame(this, 4680, spec.heightTwips, true);
    frame = new QGroupBox(QLatin1String(spec.frameCaption), this);
    frame->setGeometry(twipsRect(120, 60, 4440, 2820));
    chooser = new platform::FolderChooser(frame);
    chooser->setGeometry(twipsRect(120, 300, 4200, 2400));
    chooser->driveList()->setFixedHeight(platform::twips(330));
    folderBox = new QLineEdit(this);
    folderBox->setGeometry(twipsRect(120, 3000, 4440, 300));
    okButton = new QPushButton(QStringLiteral("&Ok"), this);
    okButton->setGeometry(twipsRect(120, 3480, 1380, 495));
    okButton->setToolTip(QLatin1String(spec.okTip));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setGeometry(twipsRect(1650, 3480, 1380, 495));
    cancelButton->setToolTip(QLatin1String(spec.cancelTip));
    newButton = new QPushButton(QStringLiteral("&New"), this);
    newButton->setGeometry(twipsRect(3180, 3480, 1380, 495));
    // The two copy-location uses have an empty tip for New.
    newButton->setToolTip(QLatin1String(spec.newTip));

    platform::nameAndWire(this, {
        {this, spec.name},
        {frame, "Frame1"},
        {chooser->driveList(), "Drive1"},    // Drive1_Change: the chooser
        {chooser->folderList(), "Dir1"},     // Dir1_Change: the folder box follows
        {folderBox, "Text1"},
        {okButton, "Command11", &FolderPicker::okClicked},          // Command11_Click
        {cancelButton, "Command8", &FolderPicker::cancel},          // Command8_Click
        {newButton, "Command1", &FolderPicker::newFolderClicked},   // Command1_Click
    });
    // One way only: typing in the box does not move the chooser, and Ok goes by the box.
    connect(chooser, &platform::FolderChooser::folderChanged, folderBox, &QLineEdit::setText);
    new platform::DialogKeys(this, okButton, cancelButton);
}

QString FolderPicker::startFolder()
{
    // The start folder is kept once for all pickers; an empty one, or one that is no longer a
    // folder, is replaced by the current directory and stored back.
    QString &start = platform::kept<FolderPicker>().startFolder;
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::currentPath();
    return start;
}

void FolderPicker::setStartFolder(const QString &folder) { platform::kept<FolderPicker>().startFolder = folder; }

FolderPicker *FolderPicker::load(FolderUse use)
{
    FolderPicker *picker = platform::forms::getOrMake<FolderPicker>(use);
    // Of the three rows only CartCopy is pinned.
    if (picker->m_spec.pinned)
        platform::SetAlwaysOnTop(picker, true);
    return picker;
}

void FolderPicker::Form_Load()
{
    chooser->setFolder(startFolder());
    folderBox->setText(chooser->folder());
}

void FolderPicker::startAt(const QString &folder)
{
    chooser->setFolder(folder);
    // The box shows the chooser's folder after the move, as Form_Load does.
    folderBox->setText(chooser->folder());
}

void FolderPicker::setFolderText(const QString &text) { folderBox->setText(text); }

// The new-folder dialog goes with its picker; the opener gets the screen back.
void FolderPicker::Form_Unload(int &)
{
    // m_newFolder is set only once New has been clicked.
    if (m_newFolder)
        platform::forms::unload(m_newFolder);
}

void FolderPicker::okClicked()
{
    // An empty result means the folder was refused and the user told; the picker stays open.
    const QString folder = chosenFolder();
    if (folder.isEmpty())
        return;
    // Only the dwgcopy and CartCopy rows remember the folder.
    if (m_spec.remembersFolder)
        setStartFolder(folder);
    // Emitted before the unload, so receivers act while the picker still exists.
    emit chosen(folder);
    platform::forms::unload(this);
}

void FolderPicker::cancel() { platform::forms::unload(this); }

void FolderPicker::newFolderClicked()
{
    // The folder is made under the picker's folder at the time of Ok,
    // which the user may move while the dialog is open.
    m_newFolder = platform::forms::getOrMake<NewFolder>(m_use, [this] { return chooser->folder(); });
    // UniqueConnection keeps repeated New clicks on the same dialog from connecting twice and
    // running folderCreated twice for one folder.
    connect(m_newFolder, &NewFolder::created, this, &FolderPicker::folderCreated, Qt::UniqueConnection);
    connect(m_newFolder, &NewFolder::helpRequested, this, &FolderPicker::helpRequested, Qt::UniqueConnection);
    if (m_spec.pinned)
        platform::SetAlwaysOnTop(m_newFolder, true);
    // The picker stays in sight and usable, and takes the keyboard back as
    // the dialog closes: the window manager would hand it to whichever
    // window it picks, the disabled queue window among them.
    platform::openOver(this, m_newFolder, {platform::Cover::Keep});
}

void FolderPicker::folderCreated(const QString &folder)
{
    chooser->setFolder(folder);
    // The refresh lists the new folder; focus on Ok lets Enter accept it at once.
    chooser->refresh();
    okButton->setFocus();
}

QString FolderPicker::chosenFolder() const
{
    const QString folder = folderBox->text().trimmed();
    // Trimmed first, and a relative name resolves against the current directory, e.g. " docs "
    // becomes the absolute path of docs there.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QFileInfo(folder).absoluteFilePath();
    platform::MessageBox(QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist.\r\nPlease choose or create a folder."),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Folder Not Found"));
    return {};
}
