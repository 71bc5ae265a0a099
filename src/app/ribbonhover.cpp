// The ribbon's hover table and what each of its steps does.
#include "app/ribbonhover.h"

#include "app/images.h"
#include "app/mainstate.h"
#include "app/ribbon_widgets.h"
#include "browse/librarybrowser.h"
#include "insert/insertpanel.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

enum class RibbonHover::Act {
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

namespace {
// The bold caption of a button under the mouse.
void setBold(QWidget *w, bool on)
{
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}
} // namespace

RibbonHover::RibbonHover(const Controls &controls, const browse::LibraryBrowser *browser,
                         const insert::InsertPanel *panel, const MainState &state, QWidget *window)
    : QObject(window), m_controls(controls), m_browser(browser), m_panel(panel), m_state(state), m_window(window)
{
    fillTable();
    // A mouse event over a control is that control's alone, as the rows
    // expect: a move over a button or an option button never reaches the
    // panel beneath (which would set the button back at once).
    const auto all = window->findChildren<QWidget *>();
    for (QWidget *w : all)
        if (!w->objectName().isEmpty())
            w->setAttribute(Qt::WA_NoMousePropagation);
    for (const Row &r : m_rows) {
        r.source->setMouseTracking(true);
        r.source->installEventFilter(this);
    }
}

void RibbonHover::fillTable()
{
    using A = Act;
    const Controls &c = m_controls;
    m_viewerTools = {c.printButton, c.panButton, c.layersButton, c.zoomWindowButton,
                     c.zoomInButton, c.batchPrintButton, c.zoomExtentsButton, c.zoomOutButton};
    // Picture pairs: list, normal, highlighted. insertButton and enlargeButton
    // depend on the mode and are worked out in pairFor().
    m_picturePairs = {
        {c.libraryButton, 4, 1, 2},     {c.myLibButton, 4, 6, 7},       {c.optionsButton, 4, 8, 9},
        {c.printLibraryButton, 4, 13, 14}, {c.previousButton, 3, 3, 5}, {c.nextButton, 3, 4, 6},
        {c.searchButton, 3, 10, 9},     {c.helpPicture, 3, 11, 12},     {c.zoomInButton, 3, 21, 22},
        {c.zoomOutButton, 3, 23, 24},   {c.panButton, 3, 25, 26},       {c.printButton, 3, 27, 28},
        {c.batchPrintButton, 3, 29, 30}, {c.zoomExtentsButton, 3, 31, 32}, {c.layersButton, 3, 33, 34},
        {c.zoomWindowButton, 3, 35, 36},
    };
    m_rows = {
        {c.libraryButton, {{A::Hi, c.libraryButton}, {A::Norm, c.optionsButton}, {A::Norm, c.myLibButton}}},
        {c.myLibButton, {{A::Norm, c.optionsButton}, {A::Norm, c.libraryButton}, {A::Hi, c.myLibButton}}},
        {c.optionsButton, {{A::Hi, c.optionsButton}, {A::Norm, c.libraryButton}, {A::Norm, c.myLibButton}}},
        {c.previousButton, {{A::BoldOn, c.previousButton}, {A::BoldOff, c.nextButton}, {A::Hi, c.previousButton},
                            {A::Norm, c.nextButton}}},
        {c.nextButton, {{A::BoldOff, c.previousButton}, {A::BoldOn, c.nextButton}, {A::Norm, c.previousButton},
                        {A::Hi, c.nextButton}}},
        {c.searchButton, {{A::Orange}, {A::BoldOn, c.searchButton}, {A::Hi, c.searchButton}}},
        {c.printLibraryButton, {{A::Hi, c.printLibraryButton}, {A::BoldOn, c.printLibraryButton}}},
        {c.insertButton, {{A::BoldOn, c.insertButton}, {A::Hi, c.insertButton}}},
        {c.enlargeButton, {{A::Hi, c.enlargeButton}}},
        {c.toolsPanel, {{A::Norm, c.enlargeButton}, {A::Norm, c.printButton}, {A::Norm, c.panButton},
                        {A::Norm, c.layersButton}, {A::Norm, c.zoomWindowButton}, {A::Norm, c.zoomInButton},
                        {A::Norm, c.batchPrintButton}, {A::Norm, c.zoomExtentsButton}, {A::Norm, c.zoomOutButton},
                        {A::Tabs}}},
        {c.settingsPanel, {{A::SettingsTabIfRib1}, {A::Norm, c.enlargeButton}, {A::Tabs}, {A::Norm, c.libraryButton},
                           {A::Norm, c.optionsButton}, {A::Norm, c.myLibButton}}},
        {c.insertPanel, {{A::BoldOff, c.insertButton}, {A::Norm, c.insertButton}}},
        // The insert panel lies over the Insertion Modes panel: a move over
        // it, between its controls, is a move over that panel.
        {c.optionsPanel, {{A::BoldOff, c.insertButton}, {A::Norm, c.insertButton}}},
        {c.librariesPanel, {{A::BoldOff, c.previousButton}, {A::BoldOff, c.nextButton}, {A::Norm, c.previousButton},
                            {A::Norm, c.nextButton}}},
        {c.searchPanel, {{A::Grey}, {A::BoldOff, c.searchButton}, {A::Norm, c.searchButton}, {A::Norm, c.helpPicture}}},
        {c.mainTab, {{A::MainTabHover}}},
        {c.settingsTab, {{A::SettingsTabHover}}},
        {c.helpPicture, {{A::Hi, c.helpPicture}}},
        {c.onTopStrip, {{A::Norm, c.helpPicture}}},
        {c.listFrame, {{A::Grey}}}, {c.gridFrame, {{A::Grey}}}, {c.hiddenFrame, {{A::Grey}}}, {c.enlargeFrame, {{A::Grey}}},
        {c.infoFrame, {{A::Grey}, {A::Norm, c.printLibraryButton}, {A::BoldOff, c.printLibraryButton}}},
        {c.printFrame, {{A::Grey}, {A::Norm, c.printLibraryButton}, {A::BoldOff, c.printLibraryButton}}},
    };
    for (QWidget *tool : m_viewerTools)
        m_rows.push_back({tool, {{A::Tools}}});
}

// The picture pair of a button: enlargeButton by Enlarge Mode, insertButton by the
// insert mode chosen.
bool RibbonHover::pairFor(const QWidget *control, int &list, int &normal, int &highlighted) const
{
    if (control == m_controls.enlargeButton) {
        const bool enlarged = m_browser && m_browser->enlargeMode();
        list = 3;
        normal = enlarged ? 2 : 1;
        highlighted = enlarged ? 8 : 7;
        return true;
    }
    if (control == m_controls.insertButton) {
        const insert::ModeRow &row = insert::modeRow(m_panel->mode());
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

bool RibbonHover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // A disabled control gets no mouse moves: its container does.
        auto *w = qobject_cast<QWidget *>(watched);
        while (w && w != m_window && !w->isEnabled())
            w = w->parentWidget();
        if (w)
            hover(w);
    }
    return QObject::eventFilter(watched, event);
}

// The window makes way for another (My Lib, Search, the editor): nothing it
// lit stays lit, for no mouse move over its panels would set it back
// before the pointer comes over them again.
void RibbonHover::clear()
{
    const Controls &c = m_controls;
    for (QWidget *panel : std::initializer_list<QWidget *>{c.librariesPanel, c.settingsPanel, c.toolsPanel,
                                                          c.insertPanel, c.searchPanel, c.printFrame, c.onTopStrip})
        hover(panel);
}

void RibbonHover::showTabPictures(RibbonTab tab)
{
    if (tab != RibbonTab::Main && tab != RibbonTab::Settings)
        return;
    const bool settings = tab == RibbonTab::Settings;
    const ImageList settingsImages(4);
    images::setPicture(m_controls.settingsTab, settingsImages, settings ? 10 : 11);
    images::setPicture(m_controls.mainTab, settingsImages, settings ? 4 : 3);
}

void RibbonHover::showPicture(QWidget *control, bool lit)
{
    int list = 0, normal = 0, high = 0;
    if (pairFor(control, list, normal, high))
        images::setPicture(control, ImageList(list), lit ? high : normal);
}

void RibbonHover::hover(QObject *source)
{
    const auto row = std::find_if(m_rows.cbegin(), m_rows.cend(), [source](const Row &r) { return r.source == source; });
    if (row == m_rows.cend())
        return;
    const RibbonTab tab = m_state.ribbonTab;
    const ImageList settingsImages(4);
    for (const Step &s : row->steps) {
        switch (s.act) {
        case Act::Hi: showPicture(s.target, true); break;
        case Act::Norm: showPicture(s.target, false); break;
        case Act::BoldOn: setBold(s.target, true); break;
        case Act::BoldOff: setBold(s.target, false); break;
        case Act::Orange: m_controls.searchBorder->setBackColor(QColor(255, 128, 0)); break;
        case Act::Grey: m_controls.searchBorder->setBackColor(QColor(128, 128, 128)); break;
        case Act::Tabs: showTabPictures(tab); break;
        case Act::MainTabHover:
            if (tab == RibbonTab::Settings)
                images::setPicture(m_controls.mainTab, settingsImages, 5);
            break;
        case Act::SettingsTabHover:
            if (tab == RibbonTab::Main)
                images::setPicture(m_controls.settingsTab, settingsImages, 12);
            break;
        case Act::SettingsTabIfRib1:
            if (tab == RibbonTab{1})
                images::setPicture(m_controls.settingsTab, settingsImages, 11);
            break;
        case Act::Tools:
            for (QWidget *tool : m_viewerTools)
                showPicture(tool, tool == source);
            break;
        }
    }
}
