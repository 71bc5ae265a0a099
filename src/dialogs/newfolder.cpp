/*
 * Builds the Create New Folder dialog in twips, names each control from a table and wires its
 * buttons. At load the read-only box shows the folder from the parent function and the name box is
 * cleared. Ok checks the name and makes the folder under that parent, then emits created with the
 * full path and unloads. Cancel unloads, and Help re-emits helpRequested.
 */
#include "dialogs/newfolder.h"

#include "dialogs/filecopy.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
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

namespace {
// By FolderUse.
const char *const kNames[] = {"xNewFolder", "cNewFolder", "sNewFolder"};
} // namespace

NewFolder::NewFolder(FolderUse use, std::function<QString()> parent) : m_parent(std::move(parent))
{
    setWindowTitle(QStringLiteral("Create New Folder"));
    platform::fixedDialogFrame(this, 5130, 2745, true);
    frame = new QGroupBox(QStringLiteral("Create New Folder Under:"), this);
    frame->setGeometry(twipsRect(120, 60, 4890, 1860));
    parentBox = new QLineEdit(frame);
    parentBox->setGeometry(twipsRect(120, 300, 4650, 300));
    parentBox->setReadOnly(true);
    platform::setWhite(parentBox, false);
    nameLabel = new QLabel(QStringLiteral("Type New Folder Name:"), frame);
    nameLabel->setGeometry(twipsRect(120, 780, 4650, 255));
    nameBox = new QLineEdit(frame);
    nameBox->setGeometry(twipsRect(120, 1140, 4650, 300));
    okButton = new QPushButton(QStringLiteral("&Ok"), this);
    okButton->setGeometry(twipsRect(120, 2040, 1500, 495));
    okButton->setToolTip(QStringLiteral("Create New Folder"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setGeometry(twipsRect(1815, 2040, 1500, 495));
    cancelButton->setToolTip(QStringLiteral("Cancel New Folder"));
    helpButton = new QPushButton(QStringLiteral("&Help"), this);
    helpButton->setGeometry(twipsRect(3510, 2040, 1500, 495));
    helpButton->setToolTip(QStringLiteral("Open Quorvel Help"));

    // The form's own name is taken from kNames by the use's enum value, so XrefCopy (0) names it
    // xNewFolder, DwgCopy cNewFolder and CartCopy sNewFolder; the table must follow the enum's
    // order.
    platform::nameAndWire(this, {
        {this, kNames[int(use)]},
        {frame, "Frame1"}, {parentBox, "Text1"}, {nameLabel, "Label1"}, {nameBox, "Text2"},
        {okButton, "Command11", &NewFolder::createClicked},   // Command11_Click
        {cancelButton, "Command4", &NewFolder::cancel},       // Command4_Click
        {helpButton, "Command3", &NewFolder::helpRequested},  // Command3_Click
    });
    new platform::DialogKeys(this, okButton, cancelButton);
}

void NewFolder::Form_Load()
{
    // m_parent is called on every load, so a reopened instance shows the parent its latest reopen
    // supplied.
    parentBox->setText(m_parent());
    nameBox->clear();
    nameBox->setFocus();   // the one box to type in; the folder above it is read-only
}

void NewFolder::createClicked()
{
    const QString name = nameBox->text();
    if (name.isEmpty()) {
        platform::MessageBox(QStringLiteral("Please Specify New Folder name"), platform::vbOKOnly | platform::vbInformation,
                             QStringLiteral("No Folder Name Specified"));
        return;
    }
    if (const QString problem = dialogs::folderNameProblem(name); !problem.isEmpty()) {
        platform::MessageBox(problem, platform::vbOKOnly | platform::vbInformation, QStringLiteral("Invalid Folder Name"));
        return;
    }
    // The parent comes from m_parent again, not from the read-only box.
    const QString path = platform::joinPath(m_parent(), name);
    // A file or folder already under that name is refused and the name cleared for another try;
    // the dialog stays open.
    if (QFileInfo::exists(path)) {
        platform::MessageBox(QStringLiteral("Folder Name: ") + path + QStringLiteral(" Already Exists"),
                             platform::vbOKOnly | platform::vbInformation, QStringLiteral("Folder Already Exists"));
        nameBox->clear();
        return;
    }
    // mkdir makes one level only, with mode 0777 narrowed by the process umask; on failure errno's
    // text says why and the dialog stays open.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        platform::MessageBox(QStringLiteral("Folder Name: ") + path + QStringLiteral(" could not be created: ")
                                 + QString::fromLocal8Bit(std::strerror(errno)),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Cannot Create Folder"));
        return;
    }
    // created carries the full joined path and is emitted before the unload.
    emit created(path);
    platform::forms::unload(this);
}

void NewFolder::cancel() { platform::forms::unload(this); }
