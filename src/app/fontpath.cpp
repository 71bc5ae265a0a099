#include "app/fontpath.h"

#include "app/images.h"
#include "app/options.h"
#include "platform/fonts.h"
#include "platform/services.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

using namespace platform;

namespace {
QGroupBox *frame(QWidget *parent, const QString &name, const QString &title = {})
{
    auto *f = new QGroupBox(title, parent);
    f->setObjectName(name);
    return f;
}
} // namespace

Fontpath::Fontpath()
{
    setObjectName(QStringLiteral("Fontpath"));
    setWindowTitle(QStringLiteral("Font Path"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QFont f = verdana(8.25);   // its weight set, so the lists do not take the frame's bold
    setFont(f);

    Frame1 = frame(this, QStringLiteral("Frame1"), QStringLiteral("Locate Font Folder:"));
    QFont bold = f;
    bold.setBold(true);
    Frame1->setFont(bold);
    Drive1 = new DriveListBox(Frame1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setFont(f);
    Dir1 = new DirListBox(Frame1);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setFont(f);
    Frame4 = frame(this, QStringLiteral("Frame4"));
    Image1 = new QLabel(Frame4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(images::logo(48));
    Image1->setAlignment(Qt::AlignCenter);
    Frame2 = frame(this, QStringLiteral("Frame2"));
    Command11 = pictureButton(Frame2, QStringLiteral("Command11"), QStringLiteral("&Ok"),
                              QStyle::SP_DialogApplyButton, QStringLiteral("Close and Save Changes"));
    Command8 = pictureButton(Frame2, QStringLiteral("Command8"), QStringLiteral("&Cancel"),
                             QStyle::SP_DialogCancelButton, QStringLiteral("Discard"));
    Frame3 = frame(this, QStringLiteral("Frame3"));
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    QFont small = f;
    small.setPointSizeF(6.75);
    Text1->setFont(small);

    auto *lists = new QVBoxLayout(Frame1);
    lists->addWidget(Drive1);
    lists->addWidget(Dir1, 1);
    (new QVBoxLayout(Frame4))->addWidget(Image1);
    auto *buttons = new QVBoxLayout(Frame2);
    buttons->addWidget(Command11);
    buttons->addWidget(Command8);
    buttons->addStretch();
    (new QVBoxLayout(Frame3))->addWidget(Text1);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Frame1, 0, 0, 2, 1);
    grid->addWidget(Frame4, 0, 1);
    grid->addWidget(Frame2, 1, 1);
    grid->addWidget(Frame3, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    setFixedSize(twips(4680), twips(3495) + 60);

    connect(Drive1, &DriveListBox::driveChanged, this, &Fontpath::Drive1_Change);
    connect(Dir1, &DirListBox::pathChanged, this, &Fontpath::Dir1_Change);
    connect(Command11, &QToolButton::clicked, this, &Fontpath::Command11_Click);
    connect(Command8, &QToolButton::clicked, this, &Fontpath::Command8_Click);
}

void Fontpath::Drive1_Change() { followDrive(Drive1, Dir1); }

void Fontpath::Dir1_Change() { Text1->setText(Dir1->path()); }

void Fontpath::Command11_Click()
{
    // Handed back as typed: the options dialog saves it on its own Ok.
    if (Options *o = forms::find<Options>())
        o->Text1->setText(Text1->text());
    forms::unload(this);
}

void Fontpath::Command8_Click() { forms::unload(this); }

// Every close gives the screen back to the options dialog.
void Fontpath::Form_Unload(int &cancel)
{
    Q_UNUSED(cancel);
    if (Options *o = forms::find<Options>())
        o->show();
}

void Fontpath::keyPressEvent(QKeyEvent *e)
{
    if (!clickDialogButton(e, nullptr, Command8))
        Form::keyPressEvent(e);
}
