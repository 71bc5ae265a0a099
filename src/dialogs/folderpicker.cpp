#include "dialogs/folderpicker.h"

#include "dialogs/cart.h"
#include "dialogs/cmode.h"
#include "dialogs/formkit.h"
#include "dialogs/newfolder.h"
#include "dialogs/xattach.h"
#include "platform/filelists.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsRect;
using platform::forms::find;
using platform::forms::get;

struct FolderPicker::Spec {
    const char *name, *caption, *frameCaption;
    const char *okTip, *cancelTip, *newTip;
    int heightTwips;
    void (*start)(FolderPicker *);           // where the picker opens
    void (*ok)(FolderPicker *);              // the Ok button's work
    void (*newFolder)(FolderPicker *);       // the New button
    void (*unload)();                        // gives the screen back to the opener
};

namespace {

void startAtCurrent(FolderPicker *p) { p->Dir1->setPath(FolderPicker::startFolder()); }

// dwgcopy: in the folder of the copy path the dialog holds, when it has one.
void startAtCopyPath(FolderPicker *p)
{
    startAtCurrent(p);
    const cmode *c = find<cmode>();
    if (c && !c->Text1->text().isEmpty()) {
        const QString folder = QFileInfo(c->Text1->text()).absolutePath();
        p->Drive1->setDrive(folder);
        p->Dir1->setPath(folder);
    }
    p->Text1->setText(p->Dir1->path());
}

// CartCopy: the project folder saved last, else the start folder.
void startAtProject(FolderPicker *p)
{
    startAtCurrent(p);
    const QString project = dialogs::userString(QStringLiteral("Settings"), QStringLiteral("projectpath"));
    if (!project.isEmpty())
        p->Text1->setText(project);
}

void okXref(FolderPicker *p)
{
    const QString folder = p->chosenFolder();
    if (folder.isEmpty())
        return;
    Xattach *x = get<Xattach>();
    x->show();
    x->Text8->setText(folder);
    platform::forms::unload(p);
}

void okDwg(FolderPicker *p)
{
    const QString folder = p->chosenFolder();
    if (folder.isEmpty())
        return;
    FolderPicker::setStartFolder(folder);
    cmode *c = get<cmode>();
    c->show();
    c->Text1->setText(platform::joinPath(folder, QFileInfo(cmode::vars().vvdwg).fileName()));
    dialogs::writeUser(QStringLiteral("Settings"), QStringLiteral("projectpath"), folder);
    platform::forms::unload(p);
}

void okCart(FolderPicker *p)
{
    const QString folder = p->chosenFolder();
    if (folder.isEmpty())
        return;
    if (Cart *cart = find<Cart>())
        cart->copyQueue(folder, p);
    platform::forms::unload(p);
}

void newDwg(FolderPicker *) { get<cNewFolder>()->show(); }
void newCart(FolderPicker *)
{
    auto *n = get<sNewFolder>();
    platform::SetAlwaysOnTop(n, true);
    n->show();
}

void backToXattach()
{
    platform::forms::unload<xNewFolder>();
    get<Xattach>()->show();
}
void backToCmode()
{
    platform::forms::unload<cNewFolder>();
    get<cmode>()->show();
}
void backToCart()
{
    platform::forms::unload<sNewFolder>();
    if (Cart *cart = find<Cart>())
        cart->setEnabled(true);
}

const FolderPicker::Spec kXrefCopy{
    "xrefcopy", "Xref Copy Location", "Copy Xref To: ", "Close and Save Changes", "Discard", "",
    4200, startAtCurrent, okXref, [](FolderPicker *) { get<xNewFolder>()->show(); }, backToXattach};
const FolderPicker::Spec kDwgCopy{
    "dwgcopy", "Specify Copy Location", "Copy DWG To: ", "Close and Save Changes", "Discard", "",
    4200, startAtCopyPath, okDwg, newDwg, backToCmode};
const FolderPicker::Spec kCartCopy{
    "CartCopy", "Specify Copy Location", "Copy DWG(s) To: ", "Start Copy", "Cancel Copy", "Create new folder",
    4230, startAtProject, okCart, newCart, backToCart};

} // namespace

FolderPicker::FolderPicker(const Spec &spec) : m_spec(spec)
{
    setWindowTitle(QLatin1String(spec.caption));
    dialogs::fixedDialogFrame(this, 4680, spec.heightTwips, true);
    Frame1 = new QGroupBox(QLatin1String(spec.frameCaption), this);
    Frame1->setGeometry(twipsRect(120, 60, 4440, 2820));
    Drive1 = new platform::DriveListBox(Frame1);
    Drive1->setGeometry(twipsRect(120, 300, 4200, 330));
    Dir1 = new platform::DirListBox(Frame1);
    Dir1->setGeometry(twipsRect(120, 720, 4200, 1980));
    Text1 = new QLineEdit(this);
    Text1->setGeometry(twipsRect(120, 3000, 4440, 300));
    Command11 = new QPushButton(QStringLiteral("&Ok"), this);
    Command11->setGeometry(twipsRect(120, 3480, 1380, 495));
    Command11->setToolTip(QLatin1String(spec.okTip));
    Command11->setDefault(true);
    Command8 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command8->setGeometry(twipsRect(1650, 3480, 1380, 495));
    Command8->setToolTip(QLatin1String(spec.cancelTip));
    Command1 = new QPushButton(QStringLiteral("&New"), this);
    Command1->setGeometry(twipsRect(3180, 3480, 1380, 495));
    Command1->setToolTip(QLatin1String(spec.newTip));

    dialogs::nameControls({
        {this, spec.name},
        {Frame1, "Frame1"},
        {Drive1, "Drive1"},        // Drive1_Change
        {Dir1, "Dir1"},            // Dir1_Change
        {Text1, "Text1"},
        {Command11, "Command11"},  // Command11_Click (Ok)
        {Command8, "Command8"},    // Command8_Click (Cancel)
        {Command1, "Command1"},    // Command1_Click (New)
    });

    connect(Drive1, &platform::DriveListBox::driveChanged, this, &FolderPicker::Drive1_Change);
    connect(Dir1, &platform::DirListBox::pathChanged, this, &FolderPicker::Dir1_Change);
    connect(Command11, &QPushButton::clicked, this, &FolderPicker::Command11_Click);
    connect(Command8, &QPushButton::clicked, this, &FolderPicker::Command8_Click);
    dialogs::dialogKeys(this, Command11, Command8);
    connect(Command1, &QPushButton::clicked, this, &FolderPicker::Command1_Click);
}

QString FolderPicker::startFolder()
{
    PickerFolderState &s = platform::state<PickerFolderState>();
    if (s.current.isEmpty() || !QFileInfo(s.current).isDir())
        s.current = QDir::currentPath();
    return s.current;
}

void FolderPicker::setStartFolder(const QString &folder) { platform::state<PickerFolderState>().current = folder; }

void FolderPicker::Form_Load()
{
    Drive1->setDrive(startFolder());
    m_spec.start(this);
    if (Text1->text().isEmpty())
        Text1->setText(Dir1->path());
}

void FolderPicker::Form_Unload(int &) { m_spec.unload(); }

void FolderPicker::Drive1_Change() { platform::followDrive(Drive1, Dir1); }

void FolderPicker::Dir1_Change() { Text1->setText(Dir1->path()); }

void FolderPicker::Command11_Click() { m_spec.ok(this); }

void FolderPicker::Command8_Click() { platform::forms::unload(this); }

void FolderPicker::Command1_Click() { m_spec.newFolder(this); }

QString FolderPicker::chosenFolder() const
{
    const QString folder = Text1->text().trimmed();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QFileInfo(folder).absoluteFilePath();
    platform::MessageBox(QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist.\r\nPlease choose or create a folder."),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Folder Not Found"));
    return {};
}

xrefcopy::xrefcopy() : FolderPicker(kXrefCopy) {}
dwgcopy::dwgcopy() : FolderPicker(kDwgCopy) {}
CartCopy::CartCopy() : FolderPicker(kCartCopy) {}
