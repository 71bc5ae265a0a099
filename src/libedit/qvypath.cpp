#include "libedit/qvypath.h"

#include "libedit/editorparts.h"
#include "platform/dialogkeys.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/fonts.h"
#include "platform/libraryindex.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/picturebutton.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolButton>

namespace {
// The dialog's buttons have their captions beside their pictures.
constexpr platform::ButtonLook kBesideCaption{.captionUnder = false};

QString appIni() { return platform::libraryIndexFile(platform::appPath()); }
} // namespace

QVYpath::QVYpath(libedit::EditorLinks links) : m_links(std::move(links))
{
    setObjectName(QStringLiteral("QVYpath"));
    setWindowTitle(QStringLiteral("Quorvel Master Libraries Folder"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(platform::verdana(8.25));
    build();
    connect(folderChooser, &platform::FolderChooser::folderChanged, folderBox, &QLineEdit::setText);
    connect(okButton, &QToolButton::clicked, this, &QVYpath::keepFolder);
    connect(defaultButton, &QToolButton::clicked, this, &QVYpath::useAppFolder);
    connect(cancelButton, &QToolButton::clicked, this, &QVYpath::cancel);
    new platform::DialogKeys(this, nullptr, cancelButton);
}

void QVYpath::build()
{
    pickerFrame = libedit::frame(this, QStringLiteral("Locate Quorvel Master Libraries"), true);
    folderChooser = new platform::FolderChooser(pickerFrame);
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

    // control, designer name, designer handler
    platform::nameControls({
        {pickerFrame, "Frame1"},
        {folderChooser->driveList(), "Drive1"},   // Drive1_Change: the chooser
        {folderChooser->folderList(), "Dir1"},    // Dir1_Change: the folder box follows
        {okFrame, "Frame4"},
        {okButton, "Command11"},      // Command11_Click
        {buttonsFrame, "Frame2"},
        {defaultButton, "Command1"},  // Command1_Click
        {cancelButton, "Command8"},   // Command8_Click
        {pathFrame, "Frame3"},
        {folderBox, "Text1"},
    });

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
    resize(platform::twips(5295), platform::twips(3375));
}

void QVYpath::Form_Load()
{
    const QString master = m_links.master().path();
    folderBox->setText(master);
    if (!folderChooser->setFolder(master))
        platform::MessageBox(QStringLiteral("Error Reading Drive: ") + master, platform::vbCritical, QStringLiteral("Drive Error"));
}

QString QVYpath::folderProblem(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("The folder does not exist:\r\n") + folder;
    QTemporaryFile probe(platform::joinPath(folder, QStringLiteral("$write.XXXXXX")));
    if (!probe.open())
        return QStringLiteral("The folder cannot be written:\r\n") + folder;
    return {};
}

QString QVYpath::seed(const QString &folder, const QString &from)
{
    QStringList missing;
    const QString ini = platform::libraryIndexFile(folder);
    if (!QFileInfo::exists(platform::resolveCaseInsensitive(ini))
        && !QFile::copy(platform::resolveCaseInsensitive(platform::libraryIndexFile(from)), ini))
        missing << QStringLiteral("Quorvel.ini");
    const QStringList lists = QDir(from).entryList({QStringLiteral("*.lst")}, QDir::Files, QDir::Name);
    for (const QString &name : lists) {
        const QString target = platform::joinPath(folder, name);
        if (!QFileInfo::exists(target) && !QFile::copy(platform::joinPath(from, name), target))
            missing << name;
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("These files could not be copied into %1:\r\n%2").arg(folder, missing.join(QStringLiteral("\r\n")));
}

void QVYpath::storeFolder(const QString &folder, const QString &iniFile)
{
    platform::WritePrivateProfileString(QStringLiteral("Path"), QStringLiteral("QVLpath"), folder, iniFile);
}

void QVYpath::keepFolder()
{
    const QString folder = QDir::cleanPath(folderBox->text());
    QString problem = folderProblem(folder);
    const QString ini = platform::libraryIndexFile(folder);
    if (problem.isEmpty() && !QFileInfo::exists(platform::resolveCaseInsensitive(ini)))
        problem = seed(folder, m_links.master().path());
    if (!problem.isEmpty()) {
        platform::MessageBox(problem + QStringLiteral("\r\nThe master libraries folder is unchanged."),
                             platform::vbExclamation, QStringLiteral("Master Libraries Folder"));
        return;
    }
    m_links.changeMaster(folder);
    storeFolder(folder, platform::resolveCaseInsensitive(ini));
    storeFolder(folder, appIni());
    platform::forms::unload(this);
}

void QVYpath::useAppFolder()
{
    const QString app = platform::appPath();
    folderBox->setText(app);
    m_links.changeMaster(app);
    storeFolder(app, appIni());
}

void QVYpath::cancel()
{
    platform::forms::unload(this);
}
