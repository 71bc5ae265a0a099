// The ribbon's hover table and what each of its steps does.
#include "app/ribbonhover.h"

#include "app/images.h"
#include "app/mainstate.h"
#include "app/ribbonstrip.h"
#include "app/windowframes.h"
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

RibbonHover::RibbonHover(Ribbon &ribbon, const Crossings &crossed, const browse::LibraryBrowser *browser,
                         const MainState &state, QWidget *window)
    : QObject(window), m_ribbon(ribbon), m_browser(browser), m_state(state), m_window(window)
{
    fillTable(ribbon, crossed);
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

void RibbonHover::fillTable(Ribbon &ribbon, const Crossings &crossed)
{
    using A = Act;
    using T = ToolsPanel::Tool;
    // The controls the rows name, by what they are.
    const ToolsPanel &tools = *ribbon.tools();
    QWidget *const librariesPanel = ribbon.libraries(), *const toolsPanel = ribbon.tools();
    QWidget *const insertPanel = ribbon.modes(), *const searchPanel = ribbon.search();
    QWidget *const settingsPanel = ribbon.settings();
    QWidget *const mainTab = ribbon.mainTab(), *const settingsTab = ribbon.settingsTab();
    QWidget *const onTopStrip = ribbon.onTopStrip(), *const helpPicture = ribbon.helpPicture();
    QWidget *const optionsPanel = ribbon.modes()->options();
    QWidget *const previousButton = ribbon.libraries()->previousButton(), *const nextButton = ribbon.libraries()->nextButton();
    QWidget *const insertButton = ribbon.modes()->insertButton(), *const searchButton = ribbon.search()->searchButton();
    QWidget *const libraryButton = ribbon.settings()->libraryButton(), *const optionsButton = ribbon.settings()->optionsButton();
    QWidget *const myLibButton = ribbon.settings()->myLibButton(), *const printLibraryButton = crossed.print->button();
    QWidget *const enlargeButton = tools.button(T::Enlarge), *const panButton = tools.button(T::Pan);
    QWidget *const zoomWindowButton = tools.button(T::ZoomWindow), *const zoomExtentsButton = tools.button(T::ZoomExtents);
    QWidget *const layersButton = tools.button(T::Layers), *const zoomInButton = tools.button(T::ZoomIn);
    QWidget *const zoomOutButton = tools.button(T::ZoomOut), *const batchPrintButton = tools.button(T::BatchPrint);
    QWidget *const printButton = tools.button(T::Print);
    m_panels = {librariesPanel, settingsPanel, toolsPanel, insertPanel, searchPanel, crossed.print, onTopStrip};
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
    m_rows = {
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
        {crossed.list, {{A::Grey}}}, {crossed.grid, {{A::Grey}}}, {crossed.hidden, {{A::Grey}}}, {crossed.enlarge, {{A::Grey}}},
        {crossed.info, {{A::Grey}, {A::Norm, printLibraryButton}, {A::BoldOff, printLibraryButton}}},
        {crossed.print, {{A::Grey}, {A::Norm, printLibraryButton}, {A::BoldOff, printLibraryButton}}},
    };
    for (QWidget *tool : m_viewerTools)
        m_rows.push_back({tool, {{A::Tools}}});
}

// The picture pair of a button: enlargeButton by Enlarge Mode, insertButton by the
// insert mode chosen.
bool RibbonHover::pairFor(const QWidget *control, int &list, int &normal, int &highlighted) const
{
    if (control == m_ribbon.tools()->button(ToolsPanel::Tool::Enlarge)) {
        const bool enlarged = m_browser && m_browser->enlargeMode();
        list = 3;
        normal = enlarged ? 2 : 1;
        highlighted = enlarged ? 8 : 7;
        return true;
    }
    if (control == m_ribbon.modes()->insertButton()) {
        const insert::ModeRow &row = insert::modeRow(m_ribbon.modes()->options()->mode());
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
    for (QWidget *panel : m_panels)
        hover(panel);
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
        case Act::Orange: m_ribbon.search()->border()->setBackColor(QColor(255, 128, 0)); break;
        case Act::Grey: m_ribbon.search()->border()->setBackColor(QColor(128, 128, 128)); break;
        case Act::Tabs: m_ribbon.showTabPictures(tab); break;
        case Act::MainTabHover:
            if (tab == RibbonTab::Settings)
                images::setPicture(m_ribbon.mainTab(), settingsImages, 5);
            break;
        case Act::SettingsTabHover:
            if (tab == RibbonTab::Main)
                images::setPicture(m_ribbon.settingsTab(), settingsImages, 12);
            break;
        case Act::SettingsTabIfRib1:
            if (tab == RibbonTab{1})
                images::setPicture(m_ribbon.settingsTab(), settingsImages, 11);
            break;
        case Act::Tools:
            for (QWidget *tool : m_viewerTools)
                showPicture(tool, tool == source);
            break;
        }
    }
}
