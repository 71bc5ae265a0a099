// The search window's own insert options: the mode, AutoScale, Explode and
// the typed scale. Each choice is stored in the per-user settings at once
// (the queue mode excepted); opening restores them without writing.
#include "search/search.h"

#include "library/index.h"
#include "platform/paths.h"
#include "platform/settingsfiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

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
    const platform::SharedSettings shared = library::sharedSettings(m_host.masterFolder);
    if (shared.read().queueOnly == 1) {
        for (QRadioButton *option : {xrefOption, blockOption, openOption})
            option->setEnabled(false);
        queueOption->setChecked(true);
    }
    applyModeState();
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

// What the chosen mode and AutoScale make of the other controls: only a
// block takes Explode and AutoScale, and only a block without AutoScale a
// typed scale. The ticks and the typed text stay as they are.
void Search::applyModeState()
{
    for (QRadioButton *option : {xrefOption, openOption, blockOption, queueOption})
        setItalic(option, option->isChecked());
    const bool block = blockOption->isChecked();
    autoScaleBox->setEnabled(block);
    explodeBox->setEnabled(block);
    const bool typed = block && !autoScaleBox->isChecked();
    scaleLabel->setEnabled(typed);
    scaleBox->setEnabled(typed);
    QPalette pal = scaleBox->palette();
    pal.setColor(QPalette::Base, palette().color(typed ? QPalette::Base : QPalette::Button));
    scaleBox->setPalette(pal);
    const bool queue = queueOption->isChecked();
    setPicture(insertButton, queue ? 18 : 2);
    insertButton->setText(queue ? QStringLiteral("_Add") : QStringLiteral("_Insert"));
}
