#include "app/options.h"

#include "app/fontpath.h"
#include "app/help.h"
#include "app/images.h"
#include "app/quorvel.h"
#include "dwg/dwgviewx.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

using namespace platform;

namespace {
// The switches that are one check box each: where the key lives and what a
// missing key reads as.
struct CheckKey {
    QCheckBox *Options::*box;
    const char *section;
    const char *key;
    int def;
    bool shared;   // shared settings file (read by start-up), else the application's
    void (Options::*onUnticked)();   // run when the key reads 0: the box starts unticked already
};
const CheckKey checkKeys[] = {
    {&Options::Check4, "libload", "fds", 1, true, nullptr},
    {&Options::Check2, "masterxref", "projectfolder", 0, false, &Options::Check2_Click},
    {&Options::Check6, "ShopCart", "CartOnly", 0, true, nullptr},
    {&Options::Check1, "Mylib", "userlib", 0, false, nullptr},
    {&Options::Check5, "FileLog", "WriteLog", 0, true, &Options::Check5_Click},
};

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &text, QStyle::StandardPixmap icon,
                           const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(twips(1000));
    return b;
}

namespace {

QLabel *smallPicture(QWidget *parent, const QString &name, QStyle::StandardPixmap icon)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(parent->style()->standardIcon(icon).pixmap(16, 16));
    return l;
}

template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Only the caption is bold: the controls inside keep the window's font.
void boldTitle(QGroupBox *box, QFont normal)
{
    // Weight set explicitly, or the children would inherit the bold.
    normal.setBold(false);
    QFont f = normal;
    f.setBold(true);
    box->setFont(f);
    for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QGroupBox *>(child))
            child->setFont(normal);
}
} // namespace

bool clickDialogButton(QKeyEvent *e, QAbstractButton *enter, QAbstractButton *esc)
{
    const bool isEnter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QAbstractButton *b = isEnter ? enter : e->key() == Qt::Key_Escape ? esc : nullptr;
    if (!b || e->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (b->isEnabled())
        b->click();
    return true;
}

Options::Options()
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Administrative Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(images::logo(32)));
    setFont(verdana(8.25));
    build();
    connect(Check2, &QCheckBox::stateChanged, this, &Options::Check2_Click);
    connect(Check5, &QCheckBox::stateChanged, this, &Options::Check5_Click);
    connect(Command1, &QToolButton::clicked, this, &Options::Command1_Click);
    connect(Command2, &QToolButton::clicked, this, &Options::Command2_Click);
    connect(Command11, &QToolButton::clicked, this, &Options::Command11_Click);
    connect(Command5, &QToolButton::clicked, this, &Options::Command5_Click);
    connect(Command6, &QToolButton::clicked, this, &Options::Command6_Click);
}

void Options::build()
{
    Frame1 = named(new QGroupBox(QStringLiteral("Options"), this), QStringLiteral("Frame1"));
    Check1 = named(new QCheckBox(QStringLiteral("Allow \"MyLib\" to add External Drawings Outside of Libraries"), Frame1),
                   QStringLiteral("Check1"));
    Image3 = smallPicture(Frame1, QStringLiteral("Image3"), QStyle::SP_FileDialogContentsView);
    Check2 = named(new QCheckBox(QStringLiteral("Allow Master Xrefs to be copied From Master folder to Project Folder"),
                                 Frame1), QStringLiteral("Check2"));
    Image1 = smallPicture(Frame1, QStringLiteral("Image1"), QStyle::SP_DirLinkIcon);
    Option1 = named(new QRadioButton(QStringLiteral("Make Xref Copy Optional"), Frame1), QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(QStringLiteral("Make Xref Copy Mandatory"), Frame1), QStringLiteral("Option2"));
    Option1->setChecked(true);
    Check4 = named(new QCheckBox(QStringLiteral("Always Maintain Filedia = 1"), Frame1), QStringLiteral("Check4"));
    Check6 = named(new QCheckBox(QStringLiteral("Use Drawing Queue Only"), Frame1), QStringLiteral("Check6"));
    Check6->setToolTip(QStringLiteral(
        "Check this if you want to disable all xref/insert options and only use the Shopping Cart"));
    Image4 = smallPicture(Frame1, QStringLiteral("Image4"), QStyle::SP_FileDialogListView);

    Frame4 = named(new QGroupBox(QStringLiteral("Font Location"), Frame1), QStringLiteral("Frame4"));
    Label1 = named(new QLabel(QStringLiteral("Specify or Browse for Font Path"), Frame4), QStringLiteral("Label1"));
    Text1 = named(new QLineEdit(Frame4), QStringLiteral("Text1"));
    Command1 = pictureButton(Frame4, QStringLiteral("Command1"), QStringLiteral("&Browse..."), QStyle::SP_DirOpenIcon);

    Frame3 = named(new QGroupBox(QStringLiteral("Log File"), Frame1), QStringLiteral("Frame3"));
    Check5 = named(new QCheckBox(QStringLiteral("Write Activity Log File"), Frame3), QStringLiteral("Check5"));
    Check5->setToolTip(QStringLiteral("Writes a log entry each time DWG is inserted"));
    Label2 = named(new QLabel(QStringLiteral("Log Path:"), Frame3), QStringLiteral("Label2"));
    Text2 = named(new QLineEdit(Frame3), QStringLiteral("Text2"));
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSizeF(8.25);
    sans.setBold(false);
    Command2 = pictureButton(Frame3, QStringLiteral("Command2"), QStringLiteral("B&rowse..."), QStyle::SP_DialogSaveButton);

    Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
    Picture1 = named(new QLabel(Frame2), QStringLiteral("Picture1"));
    Picture1->setPixmap(images::logo(40));
    Command11 = pictureButton(Frame2, QStringLiteral("Command11"), QStringLiteral("&Ok"), QStyle::SP_DialogApplyButton,
                              QStringLiteral("Save Settings and Exit"));
    Command5 = pictureButton(Frame2, QStringLiteral("Command5"), QStringLiteral("&Cancel"),
                             QStyle::SP_DialogCancelButton, QStringLiteral("Close without saving changes"));
    Command6 = pictureButton(Frame2, QStringLiteral("Command6"), QStringLiteral("&Help"), QStyle::SP_DialogHelpButton,
                             QStringLiteral("Quorvel Help Menu"));
    Command6->setIcon(QIcon(images::help(20)));   // the style's own help icon varies and may not read as help

    // Layout, top to bottom as designed.
    auto *fontRows = new QGridLayout(Frame4);
    fontRows->addWidget(Label1, 0, 0, 1, 2);
    fontRows->addWidget(Text1, 1, 0);
    fontRows->addWidget(Command1, 1, 1);
    auto *logRows = new QGridLayout(Frame3);
    logRows->addWidget(Check5, 0, 0, 1, 2);
    logRows->addWidget(Label2, 1, 0, 1, 2);
    logRows->addWidget(Text2, 2, 0);
    logRows->addWidget(Command2, 2, 1);

    auto *opts = new QGridLayout(Frame1);
    opts->setColumnStretch(0, 1);
    opts->addWidget(Check1, 0, 0);
    opts->addWidget(Image3, 0, 1);
    opts->addWidget(Check2, 1, 0);
    opts->addWidget(Image1, 1, 1);
    auto *copy = new QVBoxLayout;
    copy->setContentsMargins(twips(360), 0, 0, 0);
    copy->addWidget(Option1);
    copy->addWidget(Option2);
    opts->addLayout(copy, 2, 0);
    opts->addWidget(Check4, 3, 0);
    opts->addWidget(Check6, 4, 0);
    opts->addWidget(Image4, 4, 1);
    opts->addWidget(Frame4, 5, 0, 1, 2);
    opts->addWidget(Frame3, 6, 0, 1, 2);

    auto *buttons = new QHBoxLayout(Frame2);
    buttons->addWidget(Picture1);
    buttons->addStretch();
    buttons->addWidget(Command11);
    buttons->addWidget(Command5);
    buttons->addWidget(Command6);

    auto *window = new QVBoxLayout(this);
    window->addWidget(Frame1);
    window->addWidget(Frame2);
    for (QGroupBox *box : {Frame1, Frame4, Frame3})
        boldTitle(box, font());
    Text2->setFont(sans);
    setFixedSize(sizeHint().expandedTo(QSize(twips(4680), 0)));
}

void Options::Form_Load()
{
    dumpform = 1;
    const MainState &v = Quorvel::kept();
    if (v.alwaysOnTop == 1 || v.alwaysOnTop == 0)
        SetAlwaysOnTop(this, v.alwaysOnTop == 1);
    sfile = joinPath(appPath(), QStringLiteral("quorvel.ini"));
    sharedFile = v.sharedIni();
    readKeys();
}

// Shows what the settings files hold; a value other than 0 and 1 leaves its
// box as designed. Setting a box runs its Click handler, as a click would.
void Options::readKeys()
{
    for (const CheckKey &k : checkKeys) {
        const int value = GetPrivateProfileInt(QLatin1String(k.section), QLatin1String(k.key), k.def,
                                               k.shared ? sharedFile : sfile);
        if (value == 0 || value == 1)
            (this->*k.box)->setChecked(value == 1);
        if (value == 0 && k.onUnticked)
            (this->*k.onUnticked)();
    }
    const int force = GetPrivateProfileInt(QStringLiteral("masterxref"), QStringLiteral("forcecopy"), 0, sfile);
    if (force == 1)
        Option2->setChecked(true);
    else if (force == 0)
        Option1->setChecked(true);

    const QString fontPath = GetPrivateProfileString(QStringLiteral("printing"), QStringLiteral("fontpath"), {},
                                                     sharedFile);
    Text1->setText(fontPath.isEmpty() ? Quorvel::kept().fontFolder : fontPath);
    Text2->setText(GetPrivateProfileString(QStringLiteral("FileLog"), QStringLiteral("LogPath"), {}, sharedFile));
}

void Options::Check2_Click()
{
    Option1->setEnabled(Check2->isChecked());
    Option2->setEnabled(Check2->isChecked());
}

void Options::Check5_Click()
{
    Text2->setEnabled(Check5->isChecked());
    Command2->setEnabled(Check5->isChecked());
}

void Options::Command1_Click()
{
    hide();
    auto *picker = forms::get<Fontpath>();
    picker->Text1->setText(Text1->text());
    picker->show();
}

void Options::Command2_Click()
{
    // The file dialog proposes "Quorvel_Log.csv" whatever the box holds and
    // asks before an existing file is chosen.
    const QString file = GetSaveFileName(QStringLiteral("Quorvel Log File:"), QStringLiteral("Quorvel_Log.csv"),
                                         QStringLiteral("CSV Files (*.csv)"));
    if (!file.isEmpty())
        Text2->setText(file);
}

void Options::Command11_Click()
{
    dumpform = 2;
    writeKeys();
    applyToMainWindow();
    showMainWindow(true);
    forms::unload(this);
}

void Options::Command5_Click()
{
    dumpform = 2;
    showMainWindow(true);
    forms::unload(this);
}

void Options::Command6_Click() { ShowHelpContents(); }

void Options::Form_Unload(int &cancel)
{
    Q_UNUSED(cancel);
    if (dumpform == 1)
        showMainWindow(false);
}

void Options::keyPressEvent(QKeyEvent *e)
{
    if (!clickDialogButton(e, Command11, Command5))
        Form::keyPressEvent(e);
}

void Options::writeKeys()
{
    for (const CheckKey &k : checkKeys) {
        if (k.box == &Options::Check5)
            continue;   // written with the log path below
        WritePrivateProfileString(QLatin1String(k.section), QLatin1String(k.key), flag((this->*k.box)->isChecked()),
                                  k.shared ? sharedFile : sfile);
    }
    // The copy option is only chosen while copying is allowed.
    if (Check2->isChecked())
        WritePrivateProfileString(QStringLiteral("masterxref"), QStringLiteral("forcecopy"),
                                  flag(Option2->isChecked()), sfile);
    WritePrivateProfileString(QStringLiteral("printing"), QStringLiteral("fontpath"), Text1->text(), sharedFile);
    WritePrivateProfileString(QStringLiteral("FileLog"), QStringLiteral("WriteLog"), flag(Check5->isChecked()),
                              sharedFile);
    if (Check5->isChecked())
        WritePrivateProfileString(QStringLiteral("FileLog"), QStringLiteral("LogPath"), Text2->text(), sharedFile);
}

void Options::applyToMainWindow()
{
    MainState &v = Quorvel::kept();
    v.options.keepFiledia = Check4->isChecked();
    v.fontFolder = Text1->text();
    v.options.writeLog = Check5->isChecked();
    if (Check5->isChecked())
        v.options.logFile = Text2->text();
    Quorvel *q = forms::find<Quorvel>();
    if (!q)
        return;
    if (q->viewer)
        q->viewer->setFontPath(Text1->text());
    const bool queueOnly = Check6->isChecked();
    for (QRadioButton *mode : {q->blockMode, q->xrefMode, q->openMode})
        mode->setEnabled(!queueOnly);
    if (queueOnly)
        q->queueMode->setChecked(true);
}

void Options::showMainWindow(bool pin)
{
    Quorvel *q = forms::find<Quorvel>();
    if (!q)
        return;
    q->show();
    if (pin && Quorvel::kept().alwaysOnTop == 1)
        SetAlwaysOnTop(q, true);
}
