// The search window's own insert options: its insert panel, restored from
// the per-user settings as the window opens (nothing is written then), and
// the Insert button, which follows the mode chosen.
#include "search/search.h"

#include "library/index.h"
#include "settings/settingsfiles.h"

#include <QToolButton>

insert::Mode Search::insertMode() const { return optionsPanel->mode(); }

void Search::restoreOptions()
{
    optionsPanel->restore(userSettings());
    // Queue-only mode: the drawing queue is the one thing a result can go to.
    const library::MasterFolder &master = m_host.masterFolder;
    const platform::SharedSettings shared(master.handle(), library::indexFileName(master.folder()));
    if (shared.read().queueOnly == 1)
        optionsPanel->setQueueOnly(true);
    showInsertButton(optionsPanel->mode());
}

void Search::showInsertButton(insert::Mode mode)
{
    const insert::ModeRow &row = insert::modeRow(mode);
    setPicture(insertButton, row.searchInsertPicture);
    insertButton->setText(QString::fromUtf8(row.searchInsertCaption));
}
