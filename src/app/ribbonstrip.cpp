// The ribbon strip: its panels, tabs, help picture and always-on-top strip
// at their design places, their designer names and what they report.
#include "app/ribbonstrip.h"

#include "app/images.h"
#include "app/mainstate.h"
#include "app/ribbon_build.h"

#include "platform/controltable.h"

#include <QCheckBox>
#include <QPainter>
#include <QSignalBlocker>

using namespace layout;

namespace {
// The numbers used with these lists below (11, 10, 4, 3) pick among their images.
const ImageList kPanelImages(3);
const ImageList kSettingsImages(4);
} // namespace

Ribbon::Ribbon(const MainState &state, QWidget *window) : PictureBox(window)
{
    // The panels are 1845 high, leaving 30 of the ribbon's grey below them.
    setGeometry(platform::twipsRect(0, 0, 13095, 1875));
    setBackColor(kGrey);
    // Bottom-most first: the first panels made lie beneath the later ones.
    m_image = make<QLabel>(this, 8600, -15, 1455, 360);
    setBack(m_image, QColor(48, 48, 52));
    m_settings = new SettingsPanel(this);
    m_search = new SearchPanel(this);
    m_modes = new ModesPanel(state.scaleBoxLocked, this);
    m_helpBackdrop = make<PictureBox>(this, 10040, -20, 375, 360);
    m_helpBackdrop->setBackColor(QColor(48, 48, 52));
    m_help = make<PictureBox>(m_helpBackdrop, 50, 90, 210, 210);
    m_help->setStretch(true);
    m_help->setToolTip(QStringLiteral("Open Help File"));
    images::setPicture(m_help, kPanelImages, 11);
    m_tools = new ToolsPanel(this);
    m_libraries = new LibrariesPanel(state, this);
    // Made after the panels, so the strip and its box lie above them where they meet.
    m_onTopStrip = make<PictureBox>(this, 8160, 0, 1800, 345);
    m_onTopStrip->setPainter([](QPainter &p, const QRect &r) { images::paintStrip(p, r, QStringLiteral("Always on top")); });
    m_onTop = make<QCheckBox>(m_onTopStrip, 360, 80, 195, 180);
    m_onTop->setToolTip(QStringLiteral("Set Quorvel dialog to be always on top"));
    setBack(m_onTop, kGrey);
    m_settingsTab = make<PictureBox>(this, 4380, 20, 810, 315);
    m_settingsTab->setStretch(true);
    images::setPicture(m_settingsTab, kSettingsImages, 11);
    m_mainTab = make<PictureBox>(this, 3240, 20, 810, 315);
    m_mainTab->setStretch(true);
    images::setPicture(m_mainTab, kSettingsImages, 3);
    // Check2 and the two tabs have no signal pair here: their signals carry a value, so the
    // lambdas below connect them.
    platform::nameAndWire(this, {
        {this, "Picture7"},
        {m_image, "Image1"},
        {m_helpBackdrop, "Picture10"},
        {m_help, "Picture12", &PictureBox::clicked, &Ribbon::helpRequested},   // Picture12_Click
        {m_onTopStrip, "Picture13", &PictureBox::clicked, &Ribbon::toggleOnTop},   // Picture13_Click
        {m_onTop, "Check2"},   // Check2_Click: onTopChanged
        {m_settingsTab, "Picture9"},   // Picture9_Click: tabClicked
        {m_mainTab, "Picture5"},       // Picture5_Click: tabClicked
    });
    // stateChanged also fires for setChecked from code, so toggleOnTop reports onTopChanged too.
    // tickOnTop blocks it.
    connect(m_onTop, &QCheckBox::stateChanged, this, [this] { emit onTopChanged(m_onTop->isChecked()); });
    connect(m_settingsTab, &PictureBox::clicked, this, [this] { emit tabClicked(RibbonTab::Settings); });
    connect(m_mainTab, &PictureBox::clicked, this, [this] { emit tabClicked(RibbonTab::Main); });
}

void Ribbon::showTab(RibbonTab tab)
{
    showTabPictures(tab);
    m_settings->setVisible(tab == RibbonTab::Settings);
    m_tools->setVisible(tab != RibbonTab::Settings);
}

void Ribbon::showTabPictures(RibbonTab tab)
{
    // Any value other than Main or Settings returns before either picture changes.
    if (tab != RibbonTab::Main && tab != RibbonTab::Settings)
        return;
    const bool settings = tab == RibbonTab::Settings;
    // Settings gives pictures 10 and 4, Main gives 11 and 3. The constructor's 11 and 3 therefore
    // show Main selected at start.
    images::setPicture(m_settingsTab, kSettingsImages, settings ? 10 : 11);
    images::setPicture(m_mainTab, kSettingsImages, settings ? 4 : 3);
}

// The caller pins the window itself; the file holds the value already, so
// nothing is written (a locked write at every start).
void Ribbon::tickOnTop()
{
    // The blocker re-enables the box's signals when it goes out of scope at the end of this
    // function.
    const QSignalBlocker quiet(m_onTop);
    m_onTop->setChecked(true);
}

// A click on the strip flips the box, and through stateChanged it sends onTopChanged.
void Ribbon::toggleOnTop() { m_onTop->setChecked(!m_onTop->isChecked()); }
