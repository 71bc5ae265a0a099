// The search window's own insert options: the mode, AutoScale, Explode and
// the typed scale. Each choice is stored in the per-user settings at once
// (the queue mode excepted); opening restores them without writing.
#include "search/search.h"

#include "library/index.h"
#include "platform/paths.h"
#include "platform/settingsfiles.h"
#include "search/librarybox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <utility>

namespace {
void setItalic(QWidget *w, bool on)
{
    QFont f = w->font();
    f.setItalic(on);
    w->setFont(f);
}
} // namespace

int Search::insertMode() const
{
    if (queueOption->isChecked())
        return 3;
    if (openOption->isChecked())
        return 2;
    return blockOption->isChecked() ? 0 : 1;
}

void Search::restoreOptions()
{
    // What is read back is not written back: the toggles' handlers stay
    // silent, and the window's look follows once, at the end.
    const QSignalBlocker blockers[] = {QSignalBlocker(xrefOption), QSignalBlocker(openOption),
                                       QSignalBlocker(blockOption), QSignalBlocker(queueOption),
                                       QSignalBlocker(autoScaleBox)};
    const platform::UserSettings settings = userSettings();
    const int mode = settings.insertMode();
    (mode == 0 ? blockOption : xrefOption)->setChecked(true);
    if (mode == 2)
        openOption->setChecked(true);
    autoScaleBox->setChecked(settings.autoScale());
    explodeBox->setChecked(settings.explode());
    if (mode == 3)
        queueOption->setChecked(true);
    // Queue-only mode: the drawing queue is the one thing a result can go to.
    const library::MasterFolder &master = m_host.masterFolder;
    const platform::SharedSettings shared(master.handle(), library::indexFileName(master.folder()));
    if (shared.read().queueOnly == 1) {
        m_queueOnly = true;
        queueOption->setChecked(true);
    }
    applyModeState();
}

// An option chosen: the one that goes off on the way tells nothing.
void Search::modeToggled(bool on)
{
    if (on)
        modeChosen();
}

void Search::modeChosen()
{
    applyModeState();
    // The queue mode is not stored: Close hands it to the main window.
    if (!queueOption->isChecked())
        userSettings().setInsertMode(insertMode());
}

void Search::autoScaleToggled()
{
    userSettings().setAutoScale(autoScaleBox->isChecked());
    applyModeState();
}

void Search::scaleTyped() { userSettings().setTypedScale(scaleBox->text()); }

bool Search::typedScale() const { return blockOption->isChecked() && !autoScaleBox->isChecked(); }

// What the chosen mode and AutoScale make of the other controls: the
// chosen option in italics, the typed scale's box grey while it is not
// taken, and Insert or Add (the queue) on the insert button.
void Search::applyModeState()
{
    for (QRadioButton *option : {xrefOption, openOption, blockOption, queueOption})
        setItalic(option, option->isChecked());
    enableControls();
    QPalette pal = scaleBox->palette();
    pal.setColor(QPalette::Base, palette().color(typedScale() ? QPalette::Base : QPalette::Button));
    scaleBox->setPalette(pal);
    const bool queue = queueOption->isChecked();
    setPicture(insertButton, queue ? 18 : 2);
    insertButton->setText(queue ? QStringLiteral("_Add") : QStringLiteral("_Insert"));
}

// Which state enables what, in one place. Disabled, a box keeps its tick
// and its text.
void Search::enableControls()
{
    const bool block = blockOption->isChecked();
    const std::pair<QWidget *, bool> enabled[] = {
        {libraryBox, !m_searchAll},     // the one library searched, unless all are
        {searchButton, !searching()},   // one search at a time
        {xrefOption, !m_queueOnly},     // queue-only: the queue is the one place a result goes
        {openOption, !m_queueOnly},
        {blockOption, !m_queueOnly},
        {autoScaleBox, block},          // only a block takes AutoScale and Explode
        {explodeBox, block},
        {scaleLabel, typedScale()},     // only a block without AutoScale a typed scale
        {scaleBox, typedScale()},
    };
    for (const auto &[control, on] : enabled)
        control->setEnabled(on);
}
