// The ribbon strip: its five panels, the two tabs that swap the middle
// panel, the search and help pictures, and the always-on-top strip.
#include "app/quorvel.h"

#include "app/ribbon_build.h"

#include "platform/services.h"

#include <QPainter>

using namespace layout;

namespace {
PictureBox *panel(QWidget *parent, int l, int t, int w, int h, const QString &title)
{
    auto *p = make<PictureBox>(parent, l, t, w, h);
    p->setPainter([title](QPainter &painter, const QRect &r) { images::paintPanel(painter, r, title); });
    return p;
}

GraphicButton *button(QWidget *parent, int l, int t, int w, int h,
                      const QString &caption, const QString &tip)
{
    auto *b = make<GraphicButton>(parent, l, t, w, h);
    b->setText(caption);
    b->setToolTip(tip);
    return b;
}

} // namespace

void Quorvel::buildRibbon()
{
    ribbon = make<PictureBox>(this, 0, 0, 13095, 1875);
    ribbon->setBackColor(kGrey);

    // Bottom-most first: the first panels created lie beneath the later ones.
    ribbonImage = make<QLabel>(ribbon, 8600, -15, 1455, 360);
    setBack(ribbonImage, QColor(48, 48, 52));
    buildSearchAndSettings();
    buildInsertPanel();

    helpBackdrop = make<PictureBox>(ribbon, 10040, -20, 375, 360);
    helpBackdrop->setBackColor(QColor(48, 48, 52));
    helpPicture = make<PictureBox>(helpBackdrop, 50, 90, 210, 210);
    helpPicture->setStretch(true);
    helpPicture->setToolTip(QStringLiteral("Open Help File"));
    images::setPicture(helpPicture, panelImages, 11);

    buildToolsPanel();
    buildLibrariesPanel();

    onTopStrip = make<PictureBox>(ribbon, 8160, 0, 1800, 345);
    onTopStrip->setPainter([](QPainter &p, const QRect &r) {
        images::paintStrip(p, r, QStringLiteral("Always on top"));
    });
    onTopBox = make<QCheckBox>(onTopStrip, 360, 80, 195, 180);
    onTopBox->setToolTip(QStringLiteral("Set Quorvel dialog to be always on top"));
    setBack(onTopBox, kGrey);

    settingsTab = make<PictureBox>(ribbon, 4380, 20, 810, 315);
    settingsTab->setStretch(true);
    images::setPicture(settingsTab, settingsImages, 11);
    mainTab = make<PictureBox>(ribbon, 3240, 20, 810, 315);
    mainTab->setStretch(true);
    images::setPicture(mainTab, settingsImages, 3);
}

void Quorvel::buildLibrariesPanel()
{
    librariesPanel = panel(ribbon, 30, 0, 2880, 1845, QStringLiteral("Libraries"));
    logo = make<PictureBox>(librariesPanel, 0, 20, 645, 675);
    logo->setStretch(true);
    logo->setPicture(images::logo(43));
    logo->setToolTip(QStringLiteral("Double-click for \"About\" info..."));
    previousButton = button(librariesPanel, 780, 540, 975, 495, QStringLiteral("&Previous"),
                      QStringLiteral("Previous Panel"));
    images::setPicture(previousButton, panelImages, 3);
    libraryBox = make<platform::DropDownBox>(librariesPanel, 120, 1140, 2655, 315);
    libraryBox->setEditable(true);
    libraryBox->setInsertPolicy(QComboBox::NoInsert);
    libraryBox->setEditText(QStringLiteral("Combo1"));
    libraryBox->setToolTip(QStringLiteral("Library List"));
    setBack(libraryBox, kCream);
    nextButton = button(librariesPanel, 1740, 540, 975, 495, QStringLiteral("&Next"),
                      QStringLiteral("Next Panel"));
    images::setPicture(nextButton, panelImages, 4);
}

void Quorvel::buildToolsPanel()
{
    toolsPanel = panel(ribbon, 2865, 0, 2580, 1845, QStringLiteral("Enlarge Mode Tools"));
    struct Tool { GraphicButton **member; int l, t, w, h; const char *tip; int image; };
    const Tool tools[] = {
        {&enlargeButton, 180, 540, 795, 750, "View Enlarge Mode", 1},
        {&panButton, 960, 540, 375, 392, "Pan", 25},
        {&zoomWindowButton, 1320, 540, 375, 392, "Zoom Window", 35},
        {&zoomExtentsButton, 1680, 540, 375, 392, "Zoom Extents", 31},
        {&layersButton, 2040, 540, 390, 392, "Layers", 33},
        {&zoomInButton, 960, 900, 375, 392, "Zoom In", 21},
        {&zoomOutButton, 1335, 900, 375, 392, "Zoom Out", 23},
        {&batchPrintButton, 1680, 900, 375, 392, "Batch Print Libraries", 29},
        {&printButton, 2055, 900, 375, 390, "Print", 27},
    };
    for (const Tool &t : tools) {
        *t.member = button(toolsPanel, t.l, t.t, t.w, t.h, QString(), QLatin1String(t.tip));
        images::setPicture(*t.member, panelImages, t.image);
    }
}

void Quorvel::buildInsertPanel()
{
    insertPanel = panel(ribbon, 5400, 0, 3900, 1845, QStringLiteral("Insertion Modes"));
    viewQueueButton = button(insertPanel, 180, 1260, 795, 255, QStringLiteral("&View"),
                       QStringLiteral("View Shopping Cart Queue"));
    viewQueueButton->hide();
    insertButton = button(insertPanel, 180, 540, 795, 765, QStringLiteral("&Insert"),
                       QStringLiteral("Insert/Attach Selected"));
    images::setPicture(insertButton, panelImages, 15);
    optionsPanel = new insert::InsertPanel(optionsLook(), insertPanel);
    optionsPanel->setScaleLockedOnce(m_state.scaleBoxLocked);
}

// The insert panel as this window shows it, and its rules here.
insert::PanelLook Quorvel::optionsLook()
{
    using L = insert::PanelLook;
    return L{
        .face = L::Face::Ribbon,
        .frames = {},
        .modeFrame = -1,
        .explodeAfter = std::nullopt,
        .explode = {"Check4", "&Explode", -1, {2580, 600, 1095, 255}, kPanelFace},
        .autoScale = {"Check1", "AutoScale", -1, {2580, 840, 1215, 255}, kPanelFace},
        .scaleLabel = {"Label1", "XYZ:", -1, {2520, 1170, 450, 255}, kPanelFace},
        .scaleBox = {"x", nullptr, -1, {3030, 1140, 585, 285}, kCream},
        .designMode = insert::Mode::Open,
        .designScale = "1.00",
        .emphasis = L::Emphasis::Bold,
        .scaleRule = L::ScaleRule::ByAutoScale,
        .restore = L::Restore::Aloud,
        .storesQueue = true,
        .storesExplode = true,
        .storesScaleOnKeyRelease = true,
        .locksScaleOnce = true,
    };
}

void Quorvel::buildSearchAndSettings()
{
    settingsPanel = panel(ribbon, 2880, 0, 2580, 1845, QStringLiteral("Settings"));
    settingsPanel->hide();
    libraryButton = button(settingsPanel, 120, 540, 765, 795, QStringLiteral("&Library"),
                      QStringLiteral("Create or Edit Libraries"));
    images::setPicture(libraryButton, settingsImages, 1);
    optionsButton = button(settingsPanel, 900, 540, 765, 795, QStringLiteral("&Options"),
                      QStringLiteral("Set Options"));
    images::setPicture(optionsButton, settingsImages, 8);
    myLibButton = button(settingsPanel, 1680, 540, 765, 795, QStringLiteral("&My Lib"),
                      QStringLiteral("Edit My Library Favorites"));
    images::setPicture(myLibButton, settingsImages, 6);

    searchPanel = panel(ribbon, 9240, 0, 1230, 1845, QStringLiteral("Search"));
    searchBorder = make<PictureBox>(searchPanel, 135, 480, 975, 870);
    searchBorder->setBackColor(kGrey);
    searchButton = button(searchBorder, 30, 30, 850, 750, QStringLiteral("&Search"),
                      QStringLiteral("Perform Search"));
    images::setPicture(searchButton, panelImages, 10);

    // printFrame's print-library button starts highlighted until the first reset.
    images::setPicture(printLibraryButton, settingsImages, 14);
}

// ---- ribbon tabs ----

// Selecting a tab, clicked or restored at start-up: its pictures, RibSet,
// which middle panel shows, and the value remembered for the next start.
void Quorvel::selectTab(RibbonTab tab)
{
    m_hover->showTabPictures(tab);
    m_state.ribbonTab = tab;
    settingsPanel->setVisible(tab == RibbonTab::Settings);
    toolsPanel->setVisible(tab != RibbonTab::Settings);
    m_state.userSettings().setRibbonTab(int(tab));
}

void Quorvel::showMainTab() { selectTab(RibbonTab::Main); }
void Quorvel::showSettingsTab() { selectTab(RibbonTab::Settings); }
