// The ribbon's tabs as the window keeps them.
#include "app/quorvel.h"

// Selecting a tab, clicked or restored at start-up: the ribbon shows it,
// and the window keeps it, for the hover pictures and the next start.
void Quorvel::selectTab(RibbonTab tab)
{
    m_ribbon->showTab(tab);
    m_state.ribbonTab = tab;
    m_state.userSettings().setRibbonTab(int(tab));
}

void Quorvel::showSettingsTab() { selectTab(RibbonTab::Settings); }
