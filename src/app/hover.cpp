// Hover pictures of the ribbon. A graphical button lights up while the mouse
// moves over it; there is no "mouse left" event, so the panel, tab or frame
// around a button sets it back when the mouse moves over that. The whole
// behaviour is one table: for each control, what a mouse move over it does.
#include "app/quorvel.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

enum class Quorvel::HoverAct {
    Hi,           // the target's highlighted picture
    Norm,         // the target's normal picture
    BoldOn,
    BoldOff,
    Orange,       // the Search button's border
    Grey,
    Tabs,         // both tab pictures by RibSet
    MainTabHover,      // only while RibSet is 2
    SettingsTabHover,  // only while RibSet is 0
    SettingsTabIfRib1, // settingsTab "not selected" while RibSet is 1
    Tools,        // the hovered viewer tool lit, the other seven normal
};

// The picture pair of a button: enlargeButton by Enlarge Mode, insertButton by the
// insert mode chosen.
bool Quorvel::pairFor(const QWidget *control, int &list, int &normal, int &highlighted) const
{
    if (control == enlargeButton) {
        const bool enlarged = m_browser && m_browser->enlargeMode();
        list = 3;
        normal = enlarged ? 2 : 1;
        highlighted = enlarged ? 8 : 7;
        return true;
    }
    if (control == insertButton) {
        const insert::ModeRow &row = insert::modeRow(optionsPanel->mode());
        list = 3;
        normal = row.hoverNormal;
        highlighted = row.hoverLit;
        return true;
    }
    for (const PicturePair &p : m_picturePairs) {
        if (control == p.control) {
            list = p.list;
            normal = p.normal;
            highlighted = p.highlighted;
            return true;
        }
    }
    return false;
}

void Quorvel::setupHover()
{
    using A = HoverAct;
    m_viewerTools = {printButton, panButton, layersButton, zoomWindowButton,
                     zoomInButton, batchPrintButton, zoomExtentsButton, zoomOutButton};
    // Picture pairs: list, normal, highlighted. insertButton and enlargeButton
    // depend on the mode and are worked out in pairFor().
    m_picturePairs = {
        {libraryButton, 4, 1, 2},     {myLibButton, 4, 6, 7},       {optionsButton, 4, 8, 9},
        {printLibraryButton, 4, 13, 14}, {previousButton, 3, 3, 5}, {nextButton, 3, 4, 6},
        {searchButton, 3, 10, 9},     {helpPicture, 3, 11, 12},     {zoomInButton, 3, 21, 22},
        {zoomOutButton, 3, 23, 24},   {panButton, 3, 25, 26},       {printButton, 3, 27, 28},
        {batchPrintButton, 3, 29, 30}, {zoomExtentsButton, 3, 31, 32}, {layersButton, 3, 33, 34},
        {zoomWindowButton, 3, 35, 36},
    };
    m_hoverRows = {
        {libraryButton, {{A::Hi, libraryButton}, {A::Norm, optionsButton}, {A::Norm, myLibButton}}},
        {myLibButton, {{A::Norm, optionsButton}, {A::Norm, libraryButton}, {A::Hi, myLibButton}}},
        {optionsButton, {{A::Hi, optionsButton}, {A::Norm, libraryButton}, {A::Norm, myLibButton}}},
        {previousButton, {{A::BoldOn, previousButton}, {A::BoldOff, nextButton}, {A::Hi, previousButton},
                          {A::Norm, nextButton}}},
        {nextButton, {{A::BoldOff, previousButton}, {A::BoldOn, nextButton}, {A::Norm, previousButton},
                      {A::Hi, nextButton}}},
        {searchButton, {{A::Orange}, {A::BoldOn, searchButton}, {A::Hi, searchButton}}},
        {printLibraryButton, {{A::Hi, printLibraryButton}, {A::BoldOn, printLibraryButton}}},
        {insertButton, {{A::BoldOn, insertButton}, {A::Hi, insertButton}}},
        {enlargeButton, {{A::Hi, enlargeButton}}},
        {toolsPanel, {{A::Norm, enlargeButton}, {A::Norm, printButton}, {A::Norm, panButton},
                      {A::Norm, layersButton}, {A::Norm, zoomWindowButton}, {A::Norm, zoomInButton},
                      {A::Norm, batchPrintButton}, {A::Norm, zoomExtentsButton}, {A::Norm, zoomOutButton},
                      {A::Tabs}}},
        {settingsPanel, {{A::SettingsTabIfRib1}, {A::Norm, enlargeButton}, {A::Tabs}, {A::Norm, libraryButton},
                         {A::Norm, optionsButton}, {A::Norm, myLibButton}}},
        {insertPanel, {{A::BoldOff, insertButton}, {A::Norm, insertButton}}},
        // The insert panel lies over the Insertion Modes panel: a move over
        // it, between its controls, is a move over that panel.
        {optionsPanel, {{A::BoldOff, insertButton}, {A::Norm, insertButton}}},
        {librariesPanel, {{A::BoldOff, previousButton}, {A::BoldOff, nextButton}, {A::Norm, previousButton},
                          {A::Norm, nextButton}}},
        {searchPanel, {{A::Grey}, {A::BoldOff, searchButton}, {A::Norm, searchButton}, {A::Norm, helpPicture}}},
        {mainTab, {{A::MainTabHover}}},
        {settingsTab, {{A::SettingsTabHover}}},
        {helpPicture, {{A::Hi, helpPicture}}},
        {onTopStrip, {{A::Norm, helpPicture}}},
        {listFrame, {{A::Grey}}}, {gridFrame, {{A::Grey}}}, {hiddenFrame, {{A::Grey}}}, {enlargeFrame, {{A::Grey}}},
        {infoFrame, {{A::Grey}, {A::Norm, printLibraryButton}, {A::BoldOff, printLibraryButton}}},
        {printFrame, {{A::Grey}, {A::Norm, printLibraryButton}, {A::BoldOff, printLibraryButton}}},
    };
    for (QWidget *tool : m_viewerTools)
        m_hoverRows.push_back({tool, {{A::Tools}}});

    // A mouse event over a control is that control's alone, as the rows
    // expect: a move over a button or an option button never reaches the
    // panel beneath (which would set the button back at once).
    const auto controls = findChildren<QWidget *>();
    for (QWidget *w : controls)
        if (!w->objectName().isEmpty())
            w->setAttribute(Qt::WA_NoMousePropagation);
    for (const HoverRow &r : m_hoverRows) {
        r.source->setMouseTracking(true);
        r.source->installEventFilter(this);
    }
}

bool Quorvel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == emptyHint)
        fitEmptyHint();
    if (event->type() == QEvent::MouseMove) {
        // A disabled control gets no mouse moves: its container does.
        auto *w = qobject_cast<QWidget *>(watched);
        while (w && w != this && !w->isEnabled())
            w = w->parentWidget();
        if (w)
            hover(w);
    }
    return platform::Form::eventFilter(watched, event);
}

// The window makes way for another (My Lib, Search, the editor): nothing it
// lit stays lit, for no mouse move over its panels would set it back
// before the pointer comes over them again. Each panel's own row does it.
void Quorvel::hideEvent(QHideEvent *e)
{
    platform::Form::hideEvent(e);
    clearHover();
}

void Quorvel::clearHover()
{
    for (QWidget *panel : std::initializer_list<QWidget *>{librariesPanel, settingsPanel, toolsPanel, insertPanel,
                                                          searchPanel, printFrame, onTopStrip})
        hover(panel);
}

void Quorvel::hover(QObject *source)
{
    const auto row = std::find_if(m_hoverRows.cbegin(), m_hoverRows.cend(),
                                  [source](const HoverRow &r) { return r.source == source; });
    if (row == m_hoverRows.cend())
        return;
    const int ribSet = kept().ribbonTab;
    auto pic = [this](QWidget *control, bool lit) {
        int list = 0, normal = 0, high = 0;
        if (pairFor(control, list, normal, high))
            setPicture(control, list == 3 ? panelImages : settingsImages, lit ? high : normal);
    };
    for (const HoverStep &s : row->steps) {
        switch (s.act) {
        case HoverAct::Hi: pic(s.target, true); break;
        case HoverAct::Norm: pic(s.target, false); break;
        case HoverAct::BoldOn: setBold(s.target, true); break;
        case HoverAct::BoldOff: setBold(s.target, false); break;
        case HoverAct::Orange: searchBorder->setBackColor(QColor(255, 128, 0)); break;
        case HoverAct::Grey: searchBorder->setBackColor(QColor(128, 128, 128)); break;
        case HoverAct::Tabs: showTabPictures(ribSet); break;
        case HoverAct::MainTabHover:
            if (ribSet == 2)
                setPicture(mainTab, settingsImages, 5);
            break;
        case HoverAct::SettingsTabHover:
            if (ribSet == 0)
                setPicture(settingsTab, settingsImages, 12);
            break;
        case HoverAct::SettingsTabIfRib1:
            if (ribSet == 1)
                setPicture(settingsTab, settingsImages, 11);
            break;
        case HoverAct::Tools:
            for (QWidget *tool : m_viewerTools)
                pic(tool, tool == source);
            break;
        }
    }
}
