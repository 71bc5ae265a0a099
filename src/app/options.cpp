/*
 * Builds the Administrative Options dialog, fills it from the option values its opener passed, and
 * on Ok writes the boxes' values through a locked-write runner before emitting applied and
 * unloading. The constructor runs build, layOut and nameControls in that order: layOut places the
 * controls build made, and the table wires handlers onto those same pointers. Form_Load shows the
 * stored values and records them in m_shown. Ok checks the log path, holds the choices, and hands
 * storeOptions copies of everything. When the write completes, optionsStored releases the choices
 * and either reports the failure or applies the values and closes.
 */
#include "app/options.h"

#include "app/fontpath.h"
#include "app/optionsbuttons.h"
#include "app/help.h"
#include "app/images.h"
#include "insert/queuelog.h"
#include "libedit/locknotice.h"
#include "platform/dialogframe.h"
#include "platform/controltable.h"
#include "platform/dialogkeys.h"
#include "platform/fonts.h"
#include "platform/lockedwrites.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

namespace {

// A switch as stored: 0 and 1 untick or tick its box (which runs its
// handler when that changes it, as a click would); another value leaves
// the box as designed. True when it read 0: the box was unticked already.
bool showSwitch(QCheckBox *box, int stored)
{
    // Any other value, say 2, skips setChecked: the box keeps its unticked state from build() and
    // the function returns false.
    if (stored == 0 || stored == 1)
        box->setChecked(stored == 1);
    // True for 0 lets the caller run the handler itself: setChecked(false) on a box that is
    // already unticked emits no stateChanged, so its dependent controls would otherwise keep their
    // built state.
    return stored == 0;
}

QLabel *smallPicture(QWidget *parent, QStyle::StandardPixmap icon)
{
    auto *l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(icon).pixmap(16, 16));
    return l;
}

} // namespace

Options::Options(Inputs inputs) : m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Administrative Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(images::logo(32)));
    setFont(verdana(8.25));
    // The order matters: nameControls connects handlers to the widgets build() made, and layOut
    // creates m_writes, which saveAndClose and Form_Unload use.
    build();
    layOut();
    nameControls();
    new platform::DialogKeys(this, okButton, cancelButton);
}

void Options::build()
{
    optionsFrame = new QGroupBox(QStringLiteral("Options"), this);
    myLibExternalBox = new QCheckBox(QStringLiteral("Allow \"MyLib\" to add External Drawings Outside of Libraries"),
                                     optionsFrame);
    myLibPicture = smallPicture(optionsFrame, QStyle::SP_FileDialogContentsView);
    masterCopyBox = new QCheckBox(QStringLiteral("Allow Master Xrefs to be copied From Master folder to Project Folder"),
                                  optionsFrame);
    masterCopyPicture = smallPicture(optionsFrame, QStyle::SP_DirLinkIcon);
    copyOptional = new QRadioButton(QStringLiteral("Make Xref Copy Optional"), optionsFrame);
    copyMandatory = new QRadioButton(QStringLiteral("Make Xref Copy Mandatory"), optionsFrame);
    // Optional is ticked from the start, so one of the pair is on even when the stored forcecopy
    // is neither 0 nor 1.
    copyOptional->setChecked(true);
    filediaBox = new QCheckBox(QStringLiteral("Always Maintain Filedia = 1"), optionsFrame);
    queueOnlyBox = new QCheckBox(QStringLiteral("Use Drawing Queue Only"), optionsFrame);
    queueOnlyBox->setToolTip(QStringLiteral(
        "Check this if you want to disable all xref/insert options and only use the Shopping Cart"));
    queueOnlyPicture = smallPicture(optionsFrame, QStyle::SP_FileDialogListView);

    fontFrame = new QGroupBox(QStringLiteral("Font Location"), optionsFrame);
    fontLabel = new QLabel(QStringLiteral("Specify or Browse for Font Path"), fontFrame);
    fontFolderBox = new QLineEdit(fontFrame);
    fontBrowseButton = pictureButton(fontFrame, QStringLiteral("&Browse..."), QStyle::SP_DirOpenIcon, {},
                                     kOptionsButtons);

    logFrame = new QGroupBox(QStringLiteral("Log File"), optionsFrame);
    writeLogBox = new QCheckBox(QStringLiteral("Write Activity Log File"), logFrame);
    writeLogBox->setToolTip(QStringLiteral("Writes a log entry each time DWG is inserted"));
    logLabel = new QLabel(QStringLiteral("Log Path:"), logFrame);
    logFileBox = new QLineEdit(logFrame);
    logBrowseButton = pictureButton(logFrame, QStringLiteral("B&rowse..."), QStyle::SP_DialogSaveButton, {},
                                    kOptionsButtons);

    buttonFrame = new QGroupBox(this);
    logo = new QLabel(buttonFrame);
    logo->setPixmap(images::logo(40));
    okButton = pictureButton(buttonFrame, QStringLiteral("&Ok"), QStyle::SP_DialogApplyButton,
                             QStringLiteral("Save Settings and Exit"), kOptionsButtons);
    cancelButton = pictureButton(buttonFrame, QStringLiteral("&Cancel"), QStyle::SP_DialogCancelButton,
                                 QStringLiteral("Close without saving changes"), kOptionsButtons);
    helpButton = pictureButton(buttonFrame, QStringLiteral("&Help"), QStyle::SP_DialogHelpButton,
                               QStringLiteral("Quorvel Help Menu"), kOptionsButtons);
    helpButton->setIcon(QIcon(images::help(20)));   // the style's own help icon varies and may not read as help
}

// Top to bottom as designed.
void Options::layOut()
{
    auto *fontRows = new QGridLayout(fontFrame);
    fontRows->addWidget(fontLabel, 0, 0, 1, 2);
    fontRows->addWidget(fontFolderBox, 1, 0);
    fontRows->addWidget(fontBrowseButton, 1, 1);
    auto *logRows = new QGridLayout(logFrame);
    logRows->addWidget(writeLogBox, 0, 0, 1, 2);
    logRows->addWidget(logLabel, 1, 0, 1, 2);
    logRows->addWidget(logFileBox, 2, 0);
    logRows->addWidget(logBrowseButton, 2, 1);

    auto *opts = new QGridLayout(optionsFrame);
    opts->setColumnStretch(0, 1);
    opts->addWidget(myLibExternalBox, 0, 0);
    opts->addWidget(myLibPicture, 0, 1);
    opts->addWidget(masterCopyBox, 1, 0);
    opts->addWidget(masterCopyPicture, 1, 1);
    auto *copy = new QVBoxLayout;
    // The two copy choices sit indented beneath the master copy box; masterCopyChanged enables and
    // disables them with it.
    copy->setContentsMargins(twips(360), 0, 0, 0);
    copy->addWidget(copyOptional);
    copy->addWidget(copyMandatory);
    opts->addLayout(copy, 2, 0);
    opts->addWidget(filediaBox, 3, 0);
    opts->addWidget(queueOnlyBox, 4, 0);
    opts->addWidget(queueOnlyPicture, 4, 1);
    opts->addWidget(fontFrame, 5, 0, 1, 2);
    opts->addWidget(logFrame, 6, 0, 1, 2);

    auto *buttons = new QHBoxLayout(buttonFrame);
    buttons->addWidget(logo);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);

    auto *window = new QVBoxLayout(this);
    window->addWidget(optionsFrame);
    window->addWidget(buttonFrame);
    // The runner is made here rather than in build() because it goes straight into the window's
    // column, below the buttons.
    m_writes = new platform::LockedWrites(this, m_inputs.jobs, QStringLiteral("The settings file"), m_inputs.waitClock);
    window->addWidget(m_writes);
    // As designed, and taller by the bar while a write waits.
    window->setSizeConstraint(QLayout::SetFixedSize);
    // The design width of 4680 twips covers the whole inside, so the layout's left and right
    // margins are taken off the frame's minimum width.
    optionsFrame->setMinimumWidth(twips(4680) - window->contentsMargins().left() - window->contentsMargins().right());
    for (QGroupBox *box : {optionsFrame, fontFrame, logFrame})
        platform::boldCaption(box);
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSizeF(8.25);
    sans.setBold(false);
    logFileBox->setFont(sans);
}

// The dialog's one table of controls: each control's designer name (its
// objectName, by which tests find it) and the handler its signal runs. The
// comment names the designer's handler where the control has one.
void Options::nameControls()
{
    // The names are the controls' objectNames, so renaming one breaks whatever looks the control
    // up by name.
    platform::nameAndWire(this, {
        {optionsFrame, "Frame1"},
        {myLibExternalBox, "Check1"},
        {myLibPicture, "Image3"},
        {masterCopyBox, "Check2", &QCheckBox::stateChanged, &Options::masterCopyChanged},   // Check2_Click
        {masterCopyPicture, "Image1"},
        {copyOptional, "Option1"},
        {copyMandatory, "Option2"},
        {filediaBox, "Check4"},
        {queueOnlyBox, "Check6"},
        {queueOnlyPicture, "Image4"},
        {fontFrame, "Frame4"},
        {fontLabel, "Label1"},
        {fontFolderBox, "Text1"},
        {fontBrowseButton, "Command1", &Options::browseFontFolder},   // Command1_Click
        {logFrame, "Frame3"},
        {writeLogBox, "Check5", &QCheckBox::stateChanged, &Options::writeLogChanged},   // Check5_Click
        {logLabel, "Label2"},
        {logFileBox, "Text2"},
        {logBrowseButton, "Command2", &Options::browseLogFile},   // Command2_Click
        {buttonFrame, "Frame2"},
        {logo, "Picture1"},
        {okButton, "Command11", &Options::saveAndClose},   // Command11_Click (Enter)
        {cancelButton, "Command5", &Options::cancel},      // Command5_Click (Esc)
        {helpButton, "Command6", &Options::showHelp},      // Command6_Click
    });
}

void Options::Form_Load()
{
    SetAlwaysOnTop(this, m_inputs.alwaysOnTop);
    // showStored also sets m_shown, which every Ok hands to the write.
    showStored();
}

void Options::showHelp() { ShowHelpContents(m_inputs.alwaysOnTop); }

// Shows what the settings files held when the dialog was opened.
void Options::showStored()
{
    const platform::SharedValues &shared = m_inputs.stored.shared;
    const platform::AppValues &app = m_inputs.stored.app;
    showSwitch(filediaBox, shared.keepFiledia);
    // Only stored 0 needs this call. With 1, setChecked changes the box and stateChanged has
    // already run masterCopyChanged, which enables both copy choices; with 0 the box does not
    // change, so the call here disables them.
    if (showSwitch(masterCopyBox, app.projectFolder))
        masterCopyChanged();
    showSwitch(queueOnlyBox, shared.queueOnly);
    showSwitch(myLibExternalBox, app.myLibExternal);
    // As with the master copy box: with 0, this call disables the log path and its Browse button.
    if (showSwitch(writeLogBox, shared.writeLog))
        writeLogChanged();
    // A forcecopy of 1 picks Mandatory and 0 picks Optional; any other value keeps Optional as
    // build() set it.
    if (app.forceCopy == 1)
        copyMandatory->setChecked(true);
    else if (app.forceCopy == 0)
        copyOptional->setChecked(true);
    // An empty shared fontpath falls back to the opener's folder, and the next Ok stores that
    // folder by name, since chosen() reads the box.
    fontFolderBox->setText(shared.fontFolder.isEmpty() ? m_inputs.fontFolder : shared.fontFolder);
    logFileBox->setText(shared.logPath);
    // Taken after every box is set, so m_shown matches what the user first saw, handler effects
    // included.
    m_shown = chosen();
}

void Options::masterCopyChanged()
{
    // The handler reads the box, not the signal's state, so showStored can call it with no
    // argument.
    copyOptional->setEnabled(masterCopyBox->isChecked());
    copyMandatory->setEnabled(masterCopyBox->isChecked());
}

void Options::writeLogChanged()
{
    logFileBox->setEnabled(writeLogBox->isChecked());
    logBrowseButton->setEnabled(writeLogBox->isChecked());
}

// The picker opens in the dialog's place, starts from the box's text and
// hands a chosen folder back to the box; the dialog saves it on its own Ok,
// and comes back as the picker closes.
void Options::browseFontFolder()
{
    Fontpath *picker = forms::get<Fontpath>();
    // If get hands back a picker that was already linked, UniqueConnection keeps a single setText
    // link to the box.
    connect(picker, &Fontpath::folderChosen, fontFolderBox, &QLineEdit::setText, Qt::UniqueConnection);
    platform::openOver(this, picker, {platform::Cover::Hide});
    // The picker starts from whatever the box holds now, an unsaved edit included.
    picker->openAt(fontFolderBox->text());
}

void Options::browseLogFile()
{
    // The file dialog proposes "Quorvel_Log.csv" whatever the box holds and
    // asks before an existing file is chosen.
    const QString file = GetSaveFileName(QStringLiteral("Quorvel Log File:"), QStringLiteral("Quorvel_Log.csv"),
                                         QStringLiteral("CSV Files (*.csv)"));
    // A cancelled file dialog gives an empty name, which leaves the box as it was.
    if (!file.isEmpty())
        logFileBox->setText(file);
}

// Logging stays on only with a log file it can be written to: with none,
// every insertion would go unrecorded without a word.
bool Options::logPathAccepted()
{
    // With logging off, any text in the path box passes and is stored as it stands.
    if (!writeLogBox->isChecked())
        return true;
    const QString problem = insert::logPathProblem(logFileBox->text());
    if (problem.isEmpty())
        return true;
    MessageBox(QStringLiteral("Write Activity Log File needs the full path of the log file, in a folder that exists.\r\n")
                   + problem,
               vbOKOnly | vbExclamation, QStringLiteral("Log Path Not Valid"));
    // The path box gets the focus for a correction; the dialog stays open and nothing is written.
    logFileBox->setFocus();
    return false;
}

void Options::saveAndClose()
{
    if (!logPathAccepted())
        return;
    // The values are read before holdChoices disables the frame. The job captures copies of the
    // files, these values, m_shown and the held values, so the work off the window's thread never
    // reads a widget.
    const platform::OptionValues values = chosen();
    holdChoices(true);
    m_writes->run<platform::SettingsStored>(
        [files = m_inputs.files, values, shown = m_shown, held = m_inputs.stored](const platform::LockWait &wait) {
            return platform::storeOptions(files, values, shown, held, wait);
        },
        [this, values](const platform::SettingsStored &stored) { optionsStored(values, stored); });
}

void Options::Form_Unload(int &cancel)
{
    // False means a write already holds its lock: cancel = 1 keeps the dialog open, and
    // m_closeAsked has optionsStored finish the close afterwards.
    if (!m_writes->giveUp()) {
        m_closeAsked = true;
        cancel = 1;
    }
}

// Not for a dialog closed meanwhile: its write was given up.
void Options::optionsStored(const platform::OptionValues &values, const platform::SettingsStored &stored)
{
    // Released first, so after a failed write the choices can be edited again for another Ok.
    holdChoices(false);
    // Runs after every write, stored or not, so a notice the write left on the master folder
    // reaches the user before any failure message.
    libedit::tellLockNotice(m_inputs.master);
    if (!stored.ok()) {
        // Not stored, not applied: the dialog stays with the user's choices,
        // for another Ok or a Cancel.
        MessageBox(QStringLiteral("Your options could not be saved to\r\n%1\r\n%2\r\n"
                                  "The options it holds are unchanged and were not applied.")
                       .arg(stored.file, stored.fault.reason()),
                   vbOKOnly | vbExclamation, QStringLiteral("Options Not Saved"));
        // A close the user asked for while the write held its lock is carried out now, after the
        // message.
        if (m_closeAsked)
            forms::unload(this);
        return;
    }
    // Set before unload, so the opener's closed handler, which reads answered(), sees it; applied
    // also goes out while the dialog still exists.
    m_answered = true;
    emit applied(values);
    forms::unload(this);
}

void Options::holdChoices(bool held)
{
    // Only the options frame and Ok are held; Cancel, Help and the close box stay live, and
    // Form_Unload decides what a close does during a write.
    optionsFrame->setEnabled(!held);
    okButton->setEnabled(!held);
}

void Options::cancel()
{
    // Cancel counts as answered as well, so the opener pins the main window again as it does after
    // Ok, though nothing is written.
    m_answered = true;
    forms::unload(this);
}

// What the boxes show, over what the files held.
platform::OptionValues Options::chosen() const
{
    // Starts from the held values, so fields the dialog does not show pass through unchanged. The
    // boxes' bools become 0 or 1; for example, a stored forcecopy of 2 with Optional ticked is
    // written back as 0.
    platform::OptionValues values = m_inputs.stored;
    platform::SharedValues &shared = values.shared;
    shared.keepFiledia = filediaBox->isChecked();
    shared.queueOnly = queueOnlyBox->isChecked();
    shared.fontFolder = fontFolderBox->text();
    shared.writeLog = writeLogBox->isChecked();
    shared.logPath = logFileBox->text();
    platform::AppValues &app = values.app;
    app.myLibExternal = myLibExternalBox->isChecked();
    app.projectFolder = masterCopyBox->isChecked();
    app.forceCopy = copyMandatory->isChecked();
    return values;
}
