#include "app/fontpath.h"

#include "app/images.h"
#include "app/optionsbuttons.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/fonts.h"
#include "platform/services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

Fontpath::Fontpath()
{
    setObjectName(QStringLiteral("Fontpath"));
    setWindowTitle(QStringLiteral("Font Path"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    platform::activateOnShow(this);   // opened over a disabled window, which would keep the keys
    build();
    nameControls();
    new platform::DialogKeys(this, nullptr, cancelButton);
}

void Fontpath::build()
{
    setFont(verdana(8.25));

    pickerFrame = new QGroupBox(QStringLiteral("Locate Font Folder:"), this);
    chooser = new FolderChooser(pickerFrame);
    platform::boldCaption(pickerFrame);
    logoFrame = new QGroupBox(this);
    logo = new QLabel(logoFrame);
    logo->setPixmap(images::logo(48));
    logo->setAlignment(Qt::AlignCenter);
    buttonFrame = new QGroupBox(this);
    okButton = pictureButton(buttonFrame, QStringLiteral("&Ok"), QStyle::SP_DialogApplyButton,
                             QStringLiteral("Close and Save Changes"), kOptionsButtons);
    cancelButton = pictureButton(buttonFrame, QStringLiteral("&Cancel"), QStyle::SP_DialogCancelButton,
                                 QStringLiteral("Discard"), kOptionsButtons);
    folderFrame = new QGroupBox(this);
    folderBox = new QLineEdit(folderFrame);
    folderBox->setFont(verdana(6.75));

    (new QVBoxLayout(pickerFrame))->addWidget(chooser);
    (new QVBoxLayout(logoFrame))->addWidget(logo);
    auto *buttons = new QVBoxLayout(buttonFrame);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    (new QVBoxLayout(folderFrame))->addWidget(folderBox);
    auto *grid = new QGridLayout(this);
    grid->addWidget(pickerFrame, 0, 0, 2, 1);
    grid->addWidget(logoFrame, 0, 1);
    grid->addWidget(buttonFrame, 1, 1);
    grid->addWidget(folderFrame, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    setFixedSize(twips(4680), twips(3495) + 60);
}

// The window's one table of controls: each control's designer name (its
// objectName, by which tests find it) and the handler its signal runs. The
// comment names the designer's handler where the control has one.
void Fontpath::nameControls()
{
    platform::nameAndWire(this, {
        {pickerFrame, "Frame1"},
        {chooser->driveList(), "Drive1"},   // Drive1_Change: the chooser follows the drive
        {chooser->folderList(), "Dir1"},    // Dir1_Change: the folder into folderBox (below)
        {logoFrame, "Frame4"},
        {logo, "Image1"},
        {buttonFrame, "Frame2"},
        {okButton, "Command11", &Fontpath::chooseFolder},   // Command11_Click
        {cancelButton, "Command8", &Fontpath::cancel},      // Command8_Click (Esc)
        {folderFrame, "Frame3"},
        {folderBox, "Text1"},
    });
    // The chooser reports a change of either list as one folder, and the box
    // itself takes it: no method of the window stands between them.
    connect(chooser, &FolderChooser::folderChanged, folderBox, &QLineEdit::setText);
}

void Fontpath::openAt(const QString &folder)
{
    folderBox->setText(folder);
    show();
}

// Handed back as typed: the options dialog saves it on its own Ok.
void Fontpath::chooseFolder()
{
    emit folderChosen(folderBox->text());
    forms::unload(this);
}

void Fontpath::cancel() { forms::unload(this); }
