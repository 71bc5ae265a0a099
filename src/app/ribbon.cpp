// The ribbon strip: its five panels, the two tabs that swap the middle
// panel, the search and help pictures, and the always-on-top strip.
#include "app/quorvel.h"

#include "app/ribbon_build.h"

#include "platform/services.h"

#include <QPainter>

using namespace layout;

namespace {
// Builds a picture box that paints itself as a titled panel; the title is captured by value, so
// the painter keeps its own copy after the caller's string is gone.
PictureBox *panel(QWidget *parent, const char *name, int l, int t, int w, int h, const QString &title)
{
    auto *p = make<PictureBox>(parent, name, l, t, w, h);
    p->setPainter([title](QPainter &painter, const QRect &r) { images::paintPanel(painter, r, title); });
    return p;
}

// Builds a graphical button with a caption and tooltip; an empty caption, as the tools panel
// passes, leaves the whole face within its margins to the picture.
GraphicButton *button(QWidget *parent, const char *name, int l, int t, int w, int h,
                      const QString &caption, const QString &tip)
{
    auto *b = make<GraphicButton>(parent, name, l, t, w, h);
    b->setText(caption);
    b->setToolTip(tip);
    return b;
}

} // namespace

// Builds the whole ribbon strip inside Picture7; sizes and places are design units the layout
// helpers convert, and creation order decides which overlapping panel lies on top.
void Quorvel::buildRibbon()
{
    Picture7 = make<PictureBox>(this, "Picture7", 0, 0, 13095, 1875);
    Picture7->setBackColor(kGrey);

    // Bottom-most first: the first panels created lie beneath the later ones.
    Image1 = make<QLabel>(Picture7, "Image1", 8600, -15, 1455, 360);
    setBack(Image1, QColor(48, 48, 52));
    // Settings and Search come before the Insertion Modes panel, so that panel (5400 to 9300) lies
    // over the Search panel's left edge, which starts at 9240.
    buildSearchAndSettings();
    buildInsertPanel();

    // The help picture sits inside the Search panel's span (9240 to 10470) and is created after
    // it, so it shows above that panel.
    Picture10 = make<PictureBox>(Picture7, "Picture10", 10040, -20, 375, 360);
    Picture10->setBackColor(QColor(48, 48, 52));
    Picture12 = make<PictureBox>(Picture10, "Picture12", 50, 90, 210, 210);
    Picture12->setStretch(true);
    Picture12->setToolTip(QStringLiteral("Open Help File"));
    // Image 11 of list 3 is the help picture's normal picture in the hover table, which lights it
    // with 12.
    setPicture(Picture12, ImageList3, 11);

    // Tools before Libraries: Libraries runs from 30 to 2910, so it lies over the first 45 units
    // of the tools panel, which starts at 2865.
    buildToolsPanel();
    buildLibrariesPanel();

    Picture13 = make<PictureBox>(Picture7, "Picture13", 8160, 0, 1800, 345);
    Picture13->setPainter([](QPainter &p, const QRect &r) {
        images::paintStrip(p, r, QStringLiteral("Always on top"));
    });
    Check2 = make<QCheckBox>(Picture13, "Check2", 360, 80, 195, 180);
    Check2->setToolTip(QStringLiteral("Set Quorvel dialog to be always on top"));
    setBack(Check2, kGrey);

    // Tab pictures as showTabPictures(0) would set them (Settings 11, Main 3), so the strip starts
    // with the Main tab selected.
    Picture9 = make<PictureBox>(Picture7, "Picture9", 4380, 20, 810, 315);
    Picture9->setStretch(true);
    setPicture(Picture9, ImageList4, 11);
    Picture5 = make<PictureBox>(Picture7, "Picture5", 3240, 20, 810, 315);
    Picture5->setStretch(true);
    setPicture(Picture5, ImageList4, 3);
}

void Quorvel::buildLibrariesPanel()
{
    Picture8 = panel(Picture7, "Picture8", 30, 0, 2880, 1845, QStringLiteral("Libraries"));
    Picture11 = make<PictureBox>(Picture8, "Picture11", 0, 20, 645, 675);
    Picture11->setStretch(true);
    Picture11->setPicture(images::logo(43));
    Picture11->setToolTip(QStringLiteral("Double-click for \"About\" info..."));
    Command2 = button(Picture8, "Command2", 780, 540, 975, 495, QStringLiteral("&Previous"),
                      QStringLiteral("Previous Panel"));
    setPicture(Command2, ImageList3, 3);
    // NoInsert keeps text typed into the editable box from being added as a new list item.
    Combo1 = make<QComboBox>(Picture8, "Combo1", 120, 1140, 2655, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Library List"));
    setBack(Combo1, kCream);
    Command3 = button(Picture8, "Command3", 1740, 540, 975, 495, QStringLiteral("&Next"),
                      QStringLiteral("Next Panel"));
    setPicture(Command3, ImageList3, 4);
}

void Quorvel::buildToolsPanel()
{
    Picture3 = panel(Picture7, "Picture3", 2865, 0, 2580, 1845, QStringLiteral("Enlarge Mode Tools"));
    // Each row holds the address of the member to fill, so the loop below both creates a button
    // and stores it in its own field.
    struct Tool { GraphicButton **member; const char *name; int l, t, w, h; const char *tip; int image; };
    const Tool tools[] = {
        {&Command12, "Command12", 180, 540, 795, 750, "View Enlarge Mode", 1},
        {&Command13, "Command13", 960, 540, 375, 392, "Pan", 25},
        {&Command15, "Command15", 1320, 540, 375, 392, "Zoom Window", 35},
        {&Command21, "Command21", 1680, 540, 375, 392, "Zoom Extents", 31},
        {&Command14, "Command14", 2040, 540, 390, 392, "Layers", 33},
        {&Command16, "Command16", 960, 900, 375, 392, "Zoom In", 21},
        {&Command22, "Command22", 1335, 900, 375, 392, "Zoom Out", 23},
        {&Command18, "Command18", 1680, 900, 375, 392, "Batch Print Libraries", 29},
        {&Command10, "Command10", 2055, 900, 375, 390, "Print", 27},
    };
    // The tool buttons get no caption, only a picture and a tooltip.
    for (const Tool &t : tools) {
        *t.member = button(Picture3, t.name, t.l, t.t, t.w, t.h, QString(), QLatin1String(t.tip));
        setPicture(*t.member, ImageList3, t.image);
    }
}

void Quorvel::buildInsertPanel()
{
    Picture4 = panel(Picture7, "Picture4", 5400, 0, 3900, 1845, QStringLiteral("Insertion Modes"));
    // The View button starts hidden; viewQueue() does nothing unless the insert mode is Queue.
    Command24 = button(Picture4, "Command24", 180, 1260, 795, 255, QStringLiteral("&View"),
                       QStringLiteral("View Shopping Cart Queue"));
    Command24->hide();
    Command11 = button(Picture4, "Command11", 180, 540, 795, 765, QStringLiteral("&Insert"),
                       QStringLiteral("Insert/Attach Selected"));
    setPicture(Command11, ImageList3, 15);
    const struct { QRadioButton **member; const char *name; int t, w; const char *caption; } options[] = {
        {&Option1, "Option1", 540, 1815, "As Block"},
        {&Option2, "Option2", 780, 1815, "As Xref"},
        {&Option3, "Option3", 1020, 1815, "Open/Copy"},
        {&Option4, "Option4", 1260, 1395, "Add Queue"},
    };
    // The four option buttons share Picture4 as their parent, so Qt makes them exclusive; they
    // stand in one column 240 units apart.
    for (const auto &o : options) {
        *o.member = make<QRadioButton>(Picture4, o.name, 1080, o.t, o.w, 195);
        (*o.member)->setText(QLatin1String(o.caption));
    }
    // Open/Copy is the mode chosen at start.
    Option3->setChecked(true);
    Check4 = make<QCheckBox>(Picture4, "Check4", 2580, 600, 1095, 255);
    Check4->setText(QStringLiteral("&Explode"));
    setBack(Check4, kPanelFace);
    Check1 = make<QCheckBox>(Picture4, "Check1", 2580, 840, 1215, 255);
    Check1->setText(QStringLiteral("AutoScale"));
    setBack(Check1, kPanelFace);
    Label1 = make<QLabel>(Picture4, "Label1", 2520, 1170, 450, 255);
    Label1->setText(QStringLiteral("XYZ:"));
    setBack(Label1, kPanelFace);
    // The XYZ scale box starts disabled at 1.00; the window filters its events.
    x = make<QLineEdit>(Picture4, "x", 3030, 1140, 585, 285);
    x->setText(QStringLiteral("1.00"));
    x->setEnabled(false);
    x->installEventFilter(this);
    setBack(x, kCream);
}

void Quorvel::buildSearchAndSettings()
{
    // The Settings panel shares the tools panel's place and starts hidden; selectTab(2) swaps the
    // two.
    Picture14 = panel(Picture7, "Picture14", 2880, 0, 2580, 1845, QStringLiteral("Settings"));
    Picture14->hide();
    Command1 = button(Picture14, "Command1", 120, 540, 765, 795, QStringLiteral("&Library"),
                      QStringLiteral("Create or Edit Libraries"));
    setPicture(Command1, ImageList4, 1);
    Command9 = button(Picture14, "Command9", 900, 540, 765, 795, QStringLiteral("&Options"),
                      QStringLiteral("Set Options"));
    setPicture(Command9, ImageList4, 8);
    Command8 = button(Picture14, "Command8", 1680, 540, 765, 795, QStringLiteral("&My Lib"),
                      QStringLiteral("Edit My Library Favorites"));
    setPicture(Command8, ImageList4, 6);

    Picture2 = panel(Picture7, "Picture2", 9240, 0, 1230, 1845, QStringLiteral("Search"));
    // A grey box 30 units larger on each side than the Search button, so its back colour shows as
    // a rim around the button.
    Picture1 = make<PictureBox>(Picture2, "Picture1", 135, 480, 975, 870);
    Picture1->setBackColor(kGrey);
    Command4 = button(Picture1, "Command4", 30, 30, 850, 750, QStringLiteral("&Search"),
                      QStringLiteral("Perform Search"));
    setPicture(Command4, ImageList3, 10);

    // Frame9's print-library button starts highlighted until the first reset.
    setPicture(Command5, ImageList4, 14);
}

// ---- ribbon tabs ----

// The tab pictures for a RibSet value: 0 the Main tab selected, 2 the
// Settings tab; any other value changes nothing.
void Quorvel::showTabPictures(int ribSet)
{
    // Any other value, such as 1, returns here and leaves both tab pictures as they were.
    if (ribSet != 0 && ribSet != 2)
        return;
    const bool settings = ribSet == 2;
    // For 2, Settings gets 10 and Main gets 4; for 0, 11 and 3, the pictures buildRibbon starts
    // with.
    setPicture(Picture9, ImageList4, settings ? 10 : 11);
    setPicture(Picture5, ImageList4, settings ? 4 : 3);
}

// Selecting a tab, clicked or restored at start-up: its pictures, RibSet,
// which middle panel shows, and the value remembered for the next start.
void Quorvel::selectTab(int ribSet)
{
    // Only 2 shows the Settings panel; any other value shows the tools panel. For 1, the pictures
    // stay as they were, tools show, and "1" is stored as RibSet.
    showTabPictures(ribSet);
    kept().ribbonTab = ribSet;
    Picture14->setVisible(ribSet == 2);
    Picture3->setVisible(ribSet != 2);
    writeUserSetting(QStringLiteral("RibSet"), QString::number(ribSet));
}

// The Main tab picture selects RibSet 0 and the Settings tab picture selects 2; each click is also
// saved for the next start.
void Quorvel::Picture5_Click() { selectTab(0); }
void Quorvel::Picture9_Click() { selectTab(2); }
