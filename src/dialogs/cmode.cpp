/*
 * Builds the Open and Copy dialog from fixed twip rectangles and names and wires its controls from
 * one table. Form_Load sets the copy controls from the user's project-copy setting and proposes a
 * copy path: the remembered project folder joined with the drawing's file name. Toggling the check
 * box saves that setting and enables Browse and the path box. Browse opens a folder picker, and
 * the folder chosen there, with the drawing's file name, becomes the copy path. reopen swaps the
 * host, drawing and record while the proposed path stays.
 */
#include "dialogs/cmode.h"

#include "dialogs/folderpicker.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/fonts.h"
#include "platform/openover.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsRect;
using platform::verdana;

// The caption reads only "Open:" here; the drawing's path appears once Form_Load or reopen calls
// showDrawing.
cmode::cmode(Args args)
    : m_host(std::move(args.host)), m_drawing(std::move(args.drawing)), m_record(std::move(args.record))
{
    build();
    nameControls();
}

void cmode::build()
{
    setWindowTitle(QStringLiteral("Open and Copy"));
    platform::fixedDialogFrame(this, 8700, 2055);

    copyFrame = new QGroupBox(this);
    copyFrame->setGeometry(twipsRect(120, 120, 7455, 1815));
    openLabel = new QLabel(QStringLiteral("Open:"), copyFrame);
    openLabel->setGeometry(twipsRect(120, 180, 7215, 555));
    openLabel->setFont(verdana(8.25, true));
    openLabel->setWordWrap(true);
    openLabel->setTextFormat(Qt::PlainText); // the drawing's path, shown as it is
    openLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    projectCopyBox = new QCheckBox(QStringLiteral("Copy Drawing to Project Folder then Open:"), copyFrame);
    projectCopyBox->setGeometry(twipsRect(60, 780, 6915, 315));
    projectCopyBox->setFont(verdana(8.25, false));
    browseButton = new QPushButton(QStringLiteral("&Browse..."), copyFrame);
    browseButton->setGeometry(twipsRect(60, 1140, 915, 615));
    copyPathBox = new QLineEdit(copyFrame);
    copyPathBox->setGeometry(twipsRect(1020, 1320, 6360, 285));
    copyPathBox->setFont(verdana(6.75, false));
    commandFrame = new QGroupBox(this);
    commandFrame->setGeometry(twipsRect(7620, 120, 975, 1815));
    openButton = new QPushButton(QStringLiteral("&Open"), commandFrame);
    openButton->setGeometry(twipsRect(120, 180, 735, 615));
    openButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), commandFrame);
    cancelButton->setGeometry(twipsRect(120, 1080, 735, 615));
    // Tab runs Open, Cancel, copy path, Browse and ends on the check box.
    setTabOrder(openButton, cancelButton);
    setTabOrder(cancelButton, copyPathBox);
    setTabOrder(copyPathBox, browseButton);
    setTabOrder(browseButton, projectCopyBox);
    // The window opens at the head of its tab order, not on the check box
    // that was made first, where a space would switch the copy.
    openButton->setFocus();
}

void cmode::nameControls()
{
    // The check box is wired through stateChanged, so a setChecked in Form_Load that changes its
    // state runs projectCopyToggled too.
    platform::nameAndWire(this, {
        {this, "cmode"},
        {copyFrame, "Frame2"}, {openLabel, "Label1"},
        {projectCopyBox, "Check5", &QCheckBox::stateChanged, &cmode::projectCopyToggled},   // Check5_Click
        {browseButton, "Command1", &cmode::browseCopyFolder},   // Command1_Click
        {copyPathBox, "Text1"},
        {commandFrame, "Frame8"},
        {openButton, "Command3", &cmode::openClicked},   // Command3_Click
        {cancelButton, "Command2", &cmode::cancel},      // Command2_Click
    });
    new platform::DialogKeys(this, openButton, cancelButton);
}

// An empty record in the new args replaces the old one, so the next open records nothing.
void cmode::reopen(Args args)
{
    m_host = std::move(args.host);
    m_drawing = std::move(args.drawing);
    m_record = std::move(args.record);
    showDrawing();
}

void cmode::showDrawing() { openLabel->setText(QStringLiteral("Open: ") + m_drawing); }

void cmode::Form_Load()
{
    platform::SetAlwaysOnTop(this, true);
    const int copy = m_host.userSettings().projectCopy();
    // 1 checks and enables all three copy controls; 0 unchecks the box and disables Browse and the
    // path but leaves the box usable, so the copy can be turned on; any other value leaves the
    // controls as built.
    if (copy == 1) {
        projectCopyBox->setEnabled(true);
        browseButton->setEnabled(true);
        copyPathBox->setEnabled(true);
        projectCopyBox->setChecked(true);
    } else if (copy == 0) {
        projectCopyBox->setChecked(false);
        browseButton->setEnabled(false);
        copyPathBox->setEnabled(false);
    }
    const QString projectPath = m_host.userSettings().projectPath();
    // With no remembered project folder the path box keeps what it held; for a folder /p and a
    // drawing /a/b.dwg it proposes /p joined with b.dwg.
    if (!projectPath.isEmpty())
        copyPathBox->setText(platform::joinPath(projectPath, QFileInfo(m_drawing).fileName()));
    showDrawing();
}

void cmode::projectCopyToggled()
{
    const bool on = projectCopyBox->isChecked();
    // The bold moves to whichever line will act: the check box when copying, the caption when
    // opening in place.
    QFont box = projectCopyBox->font();
    box.setBold(on);
    projectCopyBox->setFont(box);
    QFont caption = openLabel->font();
    caption.setBold(!on);
    openLabel->setFont(caption);
    browseButton->setEnabled(on);
    copyPathBox->setEnabled(on);
    // Saved on every change, including one caused by Form_Load's setChecked.
    m_host.userSettings().setProjectCopy(on);
}

// The picker opens in the folder of the copy path shown, when there is
// one; the dialog comes back when it closes, the copy path then in the
// folder chosen. The folder is remembered as the project folder only once
// a copy into it has succeeded.
void cmode::browseCopyFolder()
{
    FolderPicker *picker = FolderPicker::open(FolderUse::DwgCopy, this, &cmode::copyFolderChosen, &cmode::showHelp);
    // An empty path box leaves the picker at its own start folder.
    if (!copyPathBox->text().isEmpty())
        picker->startAt(QFileInfo(copyPathBox->text()).absolutePath());
    platform::openOver(this, picker, {platform::Cover::Hide});
}

void cmode::copyFolderChosen(const QString &folder)
{
    // The drawing's file name replaces any name typed in the box: with /y chosen and drawing
    // b.dwg, the box reads /y joined with b.dwg.
    copyPathBox->setText(platform::joinPath(folder, QFileInfo(m_drawing).fileName()));
}

void cmode::showHelp() { m_host.help(); }

void cmode::cancel() { platform::forms::unload(this); }
