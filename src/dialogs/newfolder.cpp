#include "dialogs/newfolder.h"

#include "dialogs/filecopy.h"
#include "dialogs/folderpicker.h"
#include "dialogs/formkit.h"
#include "dialogs/links.h"
#include "platform/filelists.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using platform::twipsRect;

NewFolder::NewFolder(const char *name, std::function<FolderPicker *()> picker) : m_picker(std::move(picker))
{
    setWindowTitle(QStringLiteral("Create New Folder"));
    dialogs::fixedDialogFrame(this, 5130, 2745, true);
    Frame1 = new QGroupBox(QStringLiteral("Create New Folder Under:"), this);
    Frame1->setGeometry(twipsRect(120, 60, 4890, 1860));
    Text1 = new QLineEdit(Frame1);
    Text1->setGeometry(twipsRect(120, 300, 4650, 300));
    Text1->setReadOnly(true);
    dialogs::setWhite(Text1, false);
    Label1 = new QLabel(QStringLiteral("Type New Folder Name:"), Frame1);
    Label1->setGeometry(twipsRect(120, 780, 4650, 255));
    Text2 = new QLineEdit(Frame1);
    Text2->setGeometry(twipsRect(120, 1140, 4650, 300));
    Command11 = new QPushButton(QStringLiteral("&Ok"), this);
    Command11->setGeometry(twipsRect(120, 2040, 1500, 495));
    Command11->setToolTip(QStringLiteral("Create New Folder"));
    Command11->setDefault(true);
    Command4 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command4->setGeometry(twipsRect(1815, 2040, 1500, 495));
    Command4->setToolTip(QStringLiteral("Cancel New Folder"));
    Command3 = new QPushButton(QStringLiteral("&Help"), this);
    Command3->setGeometry(twipsRect(3510, 2040, 1500, 495));
    Command3->setToolTip(QStringLiteral("Open Quorvel Help"));

    dialogs::nameControls({
        {this, name},
        {Frame1, "Frame1"}, {Text1, "Text1"}, {Label1, "Label1"}, {Text2, "Text2"},
        {Command11, "Command11"},   // Command11_Click (create)
        {Command4, "Command4"},     // Command4_Click (cancel)
        {Command3, "Command3"},     // Command3_Click (help)
    });
    connect(Command11, &QPushButton::clicked, this, &NewFolder::Command11_Click);
    connect(Command4, &QPushButton::clicked, this, &NewFolder::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &NewFolder::Command3_Click);
    dialogs::dialogKeys(this, Command11, Command4);
}

void NewFolder::Form_Load()
{
    if (FolderPicker *p = m_picker())
        Text1->setText(p->Dir1->path());
    Text2->clear();
}

void NewFolder::Command11_Click()
{
    const QString name = Text2->text();
    if (name.isEmpty()) {
        platform::MessageBox(QStringLiteral("Please Specify New Folder name"), platform::vbOKOnly | platform::vbInformation,
                             QStringLiteral("No Folder Name Specified"));
        return;
    }
    FolderPicker *p = m_picker();
    if (!p)
        return;
    if (const QString problem = dialogs::folderNameProblem(name); !problem.isEmpty()) {
        platform::MessageBox(problem, platform::vbOKOnly | platform::vbInformation, QStringLiteral("Invalid Folder Name"));
        return;
    }
    // Under the picker's folder now, which the user may have moved since.
    const QString path = platform::joinPath(p->Dir1->path(), name);
    if (QFileInfo::exists(path)) {
        platform::MessageBox(QStringLiteral("Folder Name: ") + path + QStringLiteral(" Already Exists"),
                             platform::vbOKOnly | platform::vbInformation, QStringLiteral("Folder Already Exists"));
        Text2->clear();
        return;
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        platform::MessageBox(QStringLiteral("Folder Name: ") + path + QStringLiteral(" could not be created: ")
                                 + QString::fromLocal8Bit(std::strerror(errno)),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Cannot Create Folder"));
        return;
    }
    p->Dir1->setPath(path);
    p->Dir1->refresh();
    p->Command11->setFocus();
    platform::forms::unload(this);
}

void NewFolder::Command4_Click() { platform::forms::unload(this); }

void NewFolder::Command3_Click()
{
    if (const auto &help = dialogs::mainWindowLink().showHelp)
        help();
}

template <class Picker> NewFolderFor<Picker>::NewFolderFor()
    : NewFolder(std::is_same_v<Picker, dwgcopy> ? "cNewFolder" : std::is_same_v<Picker, CartCopy> ? "sNewFolder" : "xNewFolder",
                [] { return static_cast<FolderPicker *>(platform::forms::find<Picker>()); })
{
}

template class NewFolderFor<xrefcopy>;
template class NewFolderFor<dwgcopy>;
template class NewFolderFor<CartCopy>;
