#include "dialogs/cmode.h"

#include "dialogs/folderpicker.h"
#include "dialogs/formkit.h"
#include "dialogs/links.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsRect;
using platform::verdana;

cmode::cmode()
{
    setWindowTitle(QStringLiteral("Open and Copy"));
    dialogs::fixedDialogFrame(this, 8700, 2055);

    Frame2 = new QGroupBox(this);
    Frame2->setGeometry(twipsRect(120, 120, 7455, 1815));
    Label1 = new QLabel(QStringLiteral("Open:"), Frame2);
    Label1->setGeometry(twipsRect(120, 180, 7215, 555));
    Label1->setFont(verdana(8.25, true));
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText); // the drawing's path, shown as it is
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Check5 = new QCheckBox(QStringLiteral("Copy Drawing to Project Folder then Open:"), Frame2);
    Check5->setGeometry(twipsRect(60, 780, 6915, 315));
    Check5->setFont(verdana(8.25, false));
    Command1 = new QPushButton(QStringLiteral("&Browse..."), Frame2);
    Command1->setGeometry(twipsRect(60, 1140, 915, 615));
    Text1 = new QLineEdit(Frame2);
    Text1->setGeometry(twipsRect(1020, 1320, 6360, 285));
    Text1->setFont(verdana(6.75, false));
    Frame8 = new QGroupBox(this);
    Frame8->setGeometry(twipsRect(7620, 120, 975, 1815));
    Command3 = new QPushButton(QStringLiteral("&Open"), Frame8);
    Command3->setGeometry(twipsRect(120, 180, 735, 615));
    Command3->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Cancel"), Frame8);
    Command2->setGeometry(twipsRect(120, 1080, 735, 615));
    setTabOrder(Command3, Command2);
    setTabOrder(Command2, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Check5);

    dialogs::nameControls({
        {this, "cmode"},
        {Frame2, "Frame2"}, {Label1, "Label1"},
        {Check5, "Check5"},       // Check5_Click
        {Command1, "Command1"},   // Command1_Click (Browse)
        {Text1, "Text1"},
        {Frame8, "Frame8"},
        {Command3, "Command3"},   // Command3_Click (Open)
        {Command2, "Command2"},   // Command2_Click (Cancel)
    });

    connect(Check5, &QCheckBox::stateChanged, this, &cmode::Check5_Click);
    connect(Command1, &QPushButton::clicked, this, &cmode::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &cmode::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &cmode::Command3_Click);
    dialogs::dialogKeys(this, Command3, Command2);
}

CmodeState &cmode::vars() { return platform::state<CmodeState>(); }

cmode *cmode::openFor(const QString &drawing, int callerCode)
{
    CmodeState &s = vars();
    s.ecode = callerCode;
    s.vvdwg = drawing;
    cmode *c = platform::forms::get<cmode>();
    c->Label1->setText(QStringLiteral("Open: ") + drawing);
    c->show();
    return c;
}

void cmode::Form_Load()
{
    platform::SetAlwaysOnTop(this, true);
    const int copy = dialogs::userInt(QStringLiteral("Settings"), QStringLiteral("projectcopy"), 1);
    if (copy == 1) {
        Check5->setEnabled(true);
        Command1->setEnabled(true);
        Text1->setEnabled(true);
        Check5->setChecked(true);
    } else if (copy == 0) {
        Check5->setChecked(false);
        Command1->setEnabled(false);
        Text1->setEnabled(false);
    }
    const QString projectPath = dialogs::userString(QStringLiteral("Settings"), QStringLiteral("projectpath"));
    CmodeState &s = vars();
    if (s.vvdwg.isEmpty())
        s.vvdwg = s.ecode == dialogs::SearchCaller ? dialogs::searchDrawing() : dialogs::selectedDrawing();
    s.GetFileName = QFileInfo(s.vvdwg).fileName();
    if (!projectPath.isEmpty())
        Text1->setText(platform::joinPath(projectPath, s.GetFileName));
}

void cmode::Check5_Click()
{
    const bool on = Check5->isChecked();
    QFont box = Check5->font();
    box.setBold(on);
    Check5->setFont(box);
    QFont caption = Label1->font();
    caption.setBold(!on);
    Label1->setFont(caption);
    Command1->setEnabled(on);
    Text1->setEnabled(on);
    dialogs::writeUser(QStringLiteral("Settings"), QStringLiteral("projectcopy"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void cmode::Command1_Click()
{
    hide();
    platform::forms::get<dwgcopy>()->show();
}

void cmode::Command2_Click() { platform::forms::unload(this); }

// Cancel and the close box hand the screen back alike, so no window is
// left hidden.
void cmode::Form_Unload(int &)
{
    if (m_handingBack)
        return;
    CmodeState &s = vars();
    if (s.ecode == dialogs::SearchCaller) {
        dialogs::showSearchWindow();
        return;
    }
    s.ecode = dialogs::MainCaller;
    if (QWidget *main = dialogs::mainWindow())
        main->show();
}
