#include "libedit/qvypath.h"

#include "libedit/locknotice.h"
#include "library/index.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/fonts.h"
#include "platform/lockedwrites.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/picturebutton.h"
#include "platform/services.h"
#include "settings/settingswriter.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <cerrno>

namespace {
// The dialog's buttons have their captions beside their pictures.
constexpr platform::ButtonLook kBesideCaption{.captionUnder = false};

QString appIni() { return platform::appSettingsFile(); }
} // namespace

QVYpath::QVYpath(libedit::EditorLinks links) : m_links(std::move(links))
{
    setObjectName(QStringLiteral("QVYpath"));
    setWindowTitle(QStringLiteral("Quorvel Master Libraries Folder"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(platform::verdana(8.25));
    build();
    nameControls();
    new platform::DialogKeys(this, nullptr, cancelButton);
}

void QVYpath::build()
{
    pickerFrame = new QGroupBox(QStringLiteral("Locate Quorvel Master Libraries"), this);
    folderChooser = new platform::FolderChooser(pickerFrame);
    platform::boldCaption(pickerFrame);
    okFrame = new QGroupBox(this);
    okButton = platform::pictureButton(okFrame, QStringLiteral("&Ok"), QStyle::SP_DialogOkButton,
                                       QStringLiteral("Close and Save Changes"), kBesideCaption);
    buttonsFrame = new QGroupBox(this);
    defaultButton = platform::pictureButton(buttonsFrame, QStringLiteral("&Default"), QStyle::SP_DirHomeIcon,
                                            QStringLiteral("Set Default for Quorvel List"), kBesideCaption);
    cancelButton = platform::pictureButton(buttonsFrame, QStringLiteral("&Cancel"), QStyle::SP_DialogCancelButton,
                                           QStringLiteral("Discard"), kBesideCaption);
    pathFrame = new QGroupBox(this);
    folderBox = new QLineEdit(pathFrame);
    QFont small = folderBox->font();
    small.setPointSizeF(6.75);
    folderBox->setFont(small);

    (new QVBoxLayout(pickerFrame))->addWidget(folderChooser);
    (new QVBoxLayout(okFrame))->addWidget(okButton);
    auto *bl = new QVBoxLayout(buttonsFrame);
    bl->addWidget(defaultButton);
    bl->addWidget(cancelButton);
    (new QVBoxLayout(pathFrame))->addWidget(folderBox);
    auto *grid = new QGridLayout(this);
    grid->addWidget(pickerFrame, 0, 0, 2, 1);
    grid->addWidget(okFrame, 0, 1);
    grid->addWidget(buttonsFrame, 1, 1);
    grid->addWidget(pathFrame, 2, 0, 1, 2);
    m_writes = new platform::LockedWrites(this, m_links.jobs, QStringLiteral("The folder's settings file"), m_links.waitClock);
    grid->addWidget(m_writes, 3, 0, 1, 2);
    resize(platform::twips(5295), platform::twips(3375));
}

// The window's one table: member, designer name, and the designer handler
// (as a comment) with the method that does its work.
void QVYpath::nameControls()
{
    platform::nameAndWire(this, {
        {pickerFrame, "Frame1"},
        {folderChooser->driveList(), "Drive1"},   // Drive1_Change: the chooser
        {folderChooser->folderList(), "Dir1"},    // Dir1_Change: the folder box follows (below)
        {okFrame, "Frame4"},
        {okButton, "Command11", &QVYpath::keepFolder},        // Command11_Click
        {buttonsFrame, "Frame2"},
        {defaultButton, "Command1", &QVYpath::useAppFolder},  // Command1_Click
        {cancelButton, "Command8", &QVYpath::cancel},         // Command8_Click (Esc)
        {pathFrame, "Frame3"},
        {folderBox, "Text1"},
    });
    connect(folderChooser, &platform::FolderChooser::folderChanged, folderBox, &QLineEdit::setText);
    // Enter in the folder's box presses Ok, as Enter in a dialog's text box does.
    connect(folderBox, &QLineEdit::returnPressed, okButton, &QAbstractButton::click);
}

void QVYpath::Form_Load()
{
    okFrame->setEnabled(true);
    defaultButton->setEnabled(true);
    const QString master = m_links.master.path();
    folderBox->setText(master);
    if (!folderChooser->setFolder(master))
        platform::MessageBox(QStringLiteral("Error Reading Drive: ") + master, platform::vbCritical, QStringLiteral("Drive Error"));
}

QString QVYpath::folderProblem(const QString &path, const library::MasterFolder &folder)
{
    // A name without its full path would be found from whatever folder the
    // program was started in, which the user does not see and which the
    // next start need not share: it is not looked up at all.
    if (!path.isEmpty() && !QDir::isAbsolutePath(path))
        return QStringLiteral("Please type the folder's full path, beginning with \"/\":\r\n") + path;
    if (path.isEmpty() || !folder.folder().isOpen())
        return QStringLiteral("The folder does not exist:\r\n") + path;
    if (!folder.writable())
        return QStringLiteral("The folder cannot be written:\r\n") + path;
    return {};
}

// Names every folder on the way to the master folder that others may rename
// in, each with who may, so that the user can have them all mended at once.
QString QVYpath::openParentsWarning(const QList<platform::OpenParent> &open)
{
    QStringList folders;
    for (const platform::OpenParent &p : open) {
        switch (p.why) {
        case platform::OpenParent::AnotherOwns:
            folders << QStringLiteral("%1 (it belongs to %2)").arg(p.folder, p.who);
            break;
        case platform::OpenParent::EveryoneWrites:
            folders << QStringLiteral("%1 (everyone may write in it)").arg(p.folder);
            break;
        case platform::OpenParent::GroupWrites:
            folders << QStringLiteral("%1 (group %2 may write in it)").arg(p.folder, p.who);
            break;
        case platform::OpenParent::AnotherOwnsEntry:
            folders << QStringLiteral("%1 (%2 may rename \"%3\" in it)").arg(p.folder, p.who, p.entry);
            break;
        }
    }
    const bool one = open.size() == 1;
    return QStringLiteral("Others may rename what %1 on the way to the master libraries folder %2:\r\n%3\r\n"
                          "Whoever may could put another folder, or a link, in the master folder's place, and "
                          "everyone's next start would use it. Make %4 yours or root's, and writable by its owner "
                          "only.")
        .arg(one ? QStringLiteral("this folder") : QStringLiteral("these folders"),
             one ? QStringLiteral("holds") : QStringLiteral("hold"), folders.join(QStringLiteral("\r\n")),
             one ? QStringLiteral("that folder") : QStringLiteral("each of them"));
}

QString QVYpath::seed(const library::MasterFolder &folder, const library::MasterFolder &from)
{
    QStringList names{library::indexFileName(from.folder())};
    names += library::listFileNames(from.folder());
    QStringList missing;
    for (const QString &name : std::as_const(names)) {
        // A file the folder holds already is kept as it is.
        const platform::FileFault fault = library::copyNewFile(from.folder(), folder.folder(), name);
        if (!fault.ok() && fault.error != EEXIST)
            missing << name + QStringLiteral(": ") + fault.reason();
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("These files could not be copied into %1:\r\n%2").arg(folder.path(), missing.join(QStringLiteral("\r\n")));
}

void QVYpath::Form_Unload(int &cancel)
{
    if (!m_writes->giveUp()) {
        m_closeAsked = true;
        cancel = 1;
    }
}

// The folder's own settings file names it, as the application's does.
void QVYpath::store(const library::MasterFolder &folder, bool thenClose)
{
    holdButtons(true);
    m_writes->run<platform::SettingsStored>(
        [app = appIni(), folder](const platform::LockWait &wait) {
            const platform::SharedSettings shared(folder.handle(), library::indexFileName(folder.folder()));
            return platform::storeMasterFolder(app, shared, folder.path(), wait);
        },
        [this, folder, thenClose](const platform::SettingsStored &stored) { folderStored(folder, stored, thenClose); });
}

// Not for a dialog closed meanwhile: its write was given up.
void QVYpath::folderStored(const library::MasterFolder &folder, const platform::SettingsStored &stored, bool thenClose)
{
    holdButtons(false);
    libedit::tellLockNotice(folder);
    if (stored.ok()) {
        choose(folder);
    } else {
        platform::MessageBox(QStringLiteral("The master libraries folder could not be stored in\r\n%1\r\n%2\r\n"
                                            "The master libraries folder is unchanged.")
                                 .arg(stored.file, stored.fault.reason()),
                             platform::vbExclamation, QStringLiteral("Master Libraries Folder"));
    }
    if ((thenClose && stored.ok()) || m_closeAsked)
        platform::forms::unload(this);
}

void QVYpath::holdButtons(bool held)
{
    okFrame->setEnabled(!held);
    defaultButton->setEnabled(!held);
}

void QVYpath::keepFolder()
{
    const QString path = QDir::cleanPath(folderBox->text());
    const library::MasterFolder folder = m_links.master.another(path);
    QString problem = folderProblem(path, folder);
    if (problem.isEmpty() && library::Index(folder).fault().kind == platform::FileFault::Missing)
        problem = seed(folder, m_links.master);
    if (!problem.isEmpty()) {
        platform::MessageBox(problem + QStringLiteral("\r\nThe master libraries folder is unchanged."),
                             platform::vbExclamation, QStringLiteral("Master Libraries Folder"));
        return;
    }
    if (const QList<platform::OpenParent> open = folder.openParents(); !open.isEmpty())
        platform::MessageBox(openParentsWarning(open), platform::vbExclamation,
                             QStringLiteral("Master Libraries Folder"));
    store(folder, true);
}

void QVYpath::useAppFolder()
{
    const QString app = platform::appPath();
    folderBox->setText(app);
    store(m_links.master.another(app), false);
}

// The folder stored is in force, for the editor as for the next start. A
// settings writer that told of a failed write of the application's file
// hears that it was written again.
void QVYpath::choose(const library::MasterFolder &folder)
{
    m_links.master = folder;
    emit folderChosen(folder);
    if (m_links.settingsWriter)
        m_links.settingsWriter->collect(appIni(), {});
}

void QVYpath::cancel()
{
    platform::forms::unload(this);
}
