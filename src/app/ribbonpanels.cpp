// The ribbon's panels: each one's controls at their design places, their
// designer names and what their clicks report.
#include "app/ribbonpanels.h"

#include "app/images.h"
#include "app/mainstate.h"
#include "app/ribbon_build.h"

#include "platform/controltable.h"
#include "platform/dropdownbox.h"

#include <QPainter>

using namespace layout;

namespace {
// Picture numbers given with this list to images::setPicture below pick among its images. The
// ribbon strip makes its own lists with the same arguments for the help picture and the tabs.
const ImageList kPanelImages(3);      // the panels' buttons and the help icon
const ImageList kSettingsImages(4);   // the tabs and the Settings panel

// The panel `p` at its design place on the ribbon, drawn with `title`.
void placePanel(PictureBox *p, int l, int w, const QString &title)
{
    // Every panel starts at the ribbon's top and is 1845 high, so panels differ only in their left
    // edge and width. The lambda copies `title`, so the painter still has it after this call
    // returns.
    p->setGeometry(platform::twipsRect(l, 0, w, 1845));
    p->setPainter([title](QPainter &painter, const QRect &r) { images::paintPanel(painter, r, title); });
}

// Makes the button at its design place with its caption and tip. The Tools panel passes an empty
// caption, so its buttons show only their pictures.
GraphicButton *captioned(QWidget *parent, int l, int t, int w, int h, const QString &caption, const QString &tip)
{
    auto *b = make<GraphicButton>(parent, l, t, w, h);
    b->setText(caption);
    b->setToolTip(tip);
    return b;
}
} // namespace

// ---- Libraries ----

LibrariesPanel::LibrariesPanel(const MainState &state, QWidget *ribbon) : PictureBox(ribbon)
{
    // Left 30 and width 2880 end at 2910, past the Tools panel's left at 2865. The ribbon makes
    // this panel after the Tools panel, so this one lies above it where they overlap.
    placePanel(this, 30, 2880, QStringLiteral("Libraries"));
    m_logo = make<PictureBox>(this, 0, 20, 645, 675);
    m_logo->setStretch(true);
    m_logo->setPicture(images::logo(43));
    m_logo->setToolTip(QStringLiteral("Double-click for \"About\" info..."));
    m_previous = captioned(this, 780, 540, 975, 495, QStringLiteral("&Previous"), QStringLiteral("Previous Panel"));
    images::setPicture(m_previous, kPanelImages, 3);
    m_box = make<platform::DropDownBox>(this, 120, 1140, 2655, 315);
    // Editable with NoInsert: the user can type a name, but typed text is never added to the list.
    m_box->setEditable(true);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    // The designer's name stays as the edit text until something sets the box's text.
    m_box->setEditText(QStringLiteral("Combo1"));
    m_box->setToolTip(QStringLiteral("Library List"));
    setBack(m_box, kCream);
    m_next = captioned(this, 1740, 540, 975, 495, QStringLiteral("&Next"), QStringLiteral("Next Panel"));
    images::setPicture(m_next, kPanelImages, 4);
    // Gives each control its designer name. Entries carrying a signal pair connect the control's
    // signal to this panel's signal. Name-only entries leave their clicks to whoever takes them
    // through the accessors: Previous and Next through previousButton() and nextButton(), the box
    // through LibraryBox.
    platform::nameAndWire(this, {
        {this, "Picture8"},
        {m_logo, "Picture11", &PictureBox::doubleClicked, &LibrariesPanel::aboutRequested},   // Picture11_DblClick
        {m_previous, "Command2"},   // Command2_Click: the browser's previous
        {m_box, "Combo1"},          // Combo1_Click, Combo1_DropDown: the library box (LibraryBox)
        {m_next, "Command3"},       // Command3_Click: the browser's next
    });
    // Made last, over the finished box. As a child of the panel it is deleted with it.
    m_libraries = new LibraryBox(m_box, state, this);
}

void LibrariesPanel::focusBox() { m_box->setFocus(); }
void LibrariesPanel::showName(const QString &name) { m_libraries->showName(name); }
// The box is editable, so this returns whatever is typed there, even a name that is not in the
// list.
QString LibrariesPanel::shownName() const { return m_box->currentText(); }

// ---- Enlarge Mode Tools ----

ToolsPanel::ToolsPanel(QWidget *ribbon) : PictureBox(ribbon)
{
    // Same height and width as the Settings panel, 15 to its left. Ribbon::showTab shows one or
    // the other.
    placePanel(this, 2865, 2580, QStringLiteral("Enlarge Mode Tools"));
    struct Design {
        Tool tool;
        const char *name;
        int l, t, w, h;
        const char *tip;
        int image;
    };
    // The designer's handlers, Command12_Click .. Command10_Click, are the
    // browser's and the viewer's work: the window connects toolClicked.
    const Design design[kTools] = {
        {Tool::Enlarge, "Command12", 180, 540, 795, 750, "View Enlarge Mode", 1},
        {Tool::Pan, "Command13", 960, 540, 375, 392, "Pan", 25},
        {Tool::ZoomWindow, "Command15", 1320, 540, 375, 392, "Zoom Window", 35},
        {Tool::ZoomExtents, "Command21", 1680, 540, 375, 392, "Zoom Extents", 31},
        {Tool::Layers, "Command14", 2040, 540, 390, 392, "Layers", 33},
        {Tool::ZoomIn, "Command16", 960, 900, 375, 392, "Zoom In", 21},
        {Tool::ZoomOut, "Command22", 1335, 900, 375, 392, "Zoom Out", 23},
        {Tool::BatchPrint, "Command18", 1680, 900, 375, 392, "Batch Print Libraries", 29},
        {Tool::Print, "Command10", 2055, 900, 375, 390, "Print", 27},
    };
    // The panel is named here, not through nameAndWire, because its buttons are named and
    // connected in the loop below.
    setObjectName(QStringLiteral("Picture3"));
    // Each row's Tool value is its slot in m_buttons, so every Tool must appear in the table once.
    // A Tool left out would keep the null pointer from m_buttons{}. For example, the Print row
    // fills m_buttons[8]. Each lambda copies its row's tool, so every click reports the button's
    // own Tool.
    for (const Design &d : design) {
        GraphicButton *b = captioned(this, d.l, d.t, d.w, d.h, QString(), QLatin1String(d.tip));
        images::setPicture(b, kPanelImages, d.image);
        b->setObjectName(QLatin1String(d.name));
        connect(b, &QAbstractButton::clicked, this, [this, tool = d.tool] { emit toolClicked(tool); });
        m_buttons[std::size_t(d.tool)] = b;
    }
}

// Only the tip and picture change. Picture 1 when off is the design's picture, but the off tip
// differs from the design's "View Enlarge Mode".
void ToolsPanel::showEnlargeMode(bool on)
{
    GraphicButton *enlarge = button(Tool::Enlarge);
    enlarge->setToolTip(on ? QStringLiteral("Return to Thumbnail View") : QStringLiteral("Enlarge Selected Drawing"));
    images::setPicture(enlarge, kPanelImages, on ? 2 : 1);
}

// ---- Insertion Modes ----

namespace {
// The insert panel as the ribbon shows it, and its rules here.
insert::PanelLook ribbonLook()
{
    using L = insert::PanelLook;
    // The rectangles are left, top, width, height in the ribbon's design units. Explode and
    // AutoScale stack at 600 and 840, and the XYZ label and box sit below them, ending at 3615,
    // inside the panel's width of 3900.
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

// Indexed by each mode row's insertPicture, not by the numbers used with kPanelImages.
const ImageList kInsertModeImages(1);   // the Insert button's picture by mode
} // namespace

ModesPanel::ModesPanel(bool scaleLockedOnce, QWidget *ribbon) : PictureBox(ribbon)
{
    placePanel(this, 5400, 3900, QStringLiteral("Insertion Modes"));
    // View's top at 1260 lies inside Insert's span of 540 to 1305. Insert is made later, so it
    // lies above View where the two meet.
    m_viewQueue = captioned(this, 180, 1260, 795, 255, QStringLiteral("&View"), QStringLiteral("View Shopping Cart Queue"));
    // Hidden until Queue mode is chosen: only modeChosen shows it.
    m_viewQueue->hide();
    m_insert = captioned(this, 180, 540, 795, 765, QStringLiteral("&Insert"), QStringLiteral("Insert/Attach Selected"));
    images::setPicture(m_insert, kPanelImages, 15);
    // Option1 to Option4 (Option1_Click .. Option4_Click), Check4
    // (Check4_Click), Check1 (Check1_Click), Label1 and x (x_KeyUp) are the
    // insert panel's, named from the table of modes and ribbonLook(); the
    // panel runs their work.
    m_options = new insert::InsertPanel(ribbonLook(), this);
    // The connect below comes after this call. Any modeChosen the insert panel sends while it is
    // built, or from this call, does not reach this panel.
    m_options->setScaleLockedOnce(scaleLockedOnce);
    platform::nameAndWire(this, {
        {this, "Picture4"},
        {m_viewQueue, "Command24", &ModesPanel::viewQueueClicked},   // Command24_Click
        {m_insert, "Command11", &ModesPanel::insertClicked},         // Command11_Click (Enter)
    });
    connect(m_options, &insert::InsertPanel::modeChosen, this, &ModesPanel::modeChosen);
}

// A chosen mode sets Insert's caption, picture and tip from its mode row. View shows only for
// Queue and hides for every other mode.
void ModesPanel::modeChosen(insert::Mode mode)
{
    const insert::ModeRow &row = insert::modeRow(mode);
    m_viewQueue->setVisible(mode == insert::Mode::Queue);
    m_insert->setText(QString::fromUtf8(row.insertCaption));
    images::setPicture(m_insert, kInsertModeImages, row.insertPicture);
    m_insert->setToolTip(QString::fromUtf8(row.insertTip));
}

// Unlike modeChosen, this leaves Insert's tip and View's visibility as they are.
void ModesPanel::showRestoredMode(insert::Mode mode)
{
    const insert::ModeRow &row = insert::modeRow(mode);
    images::setPicture(m_insert, kInsertModeImages, row.insertPicture);
    m_insert->setText(QString::fromUtf8(row.insertCaption));
}

// ---- Search ----

SearchPanel::SearchPanel(QWidget *ribbon) : PictureBox(ribbon)
{
    placePanel(this, 9240, 1230, QStringLiteral("Search"));
    // The grey border shows as a frame round the button: 30 on the left and top, and 95 and 90 on
    // the right and bottom (975 − 30 − 850, 870 − 30 − 750).
    m_border = make<PictureBox>(this, 135, 480, 975, 870);
    m_border->setBackColor(kGrey);
    m_search = captioned(m_border, 30, 30, 850, 750, QStringLiteral("&Search"), QStringLiteral("Perform Search"));
    images::setPicture(m_search, kPanelImages, 10);
    // The double-click is the panel's own, not the border's or the button's.
    platform::nameAndWire(this, {
        {this, "Picture2", &PictureBox::doubleClicked, &SearchPanel::aboutRequested},   // Picture2_DblClick
        {m_border, "Picture1"},
        {m_search, "Command4", &SearchPanel::searchClicked},   // Command4_Click
    });
}

// ---- Settings ----

SettingsPanel::SettingsPanel(QWidget *ribbon) : PictureBox(ribbon)
{
    placePanel(this, 2880, 2580, QStringLiteral("Settings"));
    // Hidden at start, so the Tools panel in the same place is what shows. Ribbon::showTab swaps
    // the two.
    hide();
    m_library = captioned(this, 120, 540, 765, 795, QStringLiteral("&Library"), QStringLiteral("Create or Edit Libraries"));
    images::setPicture(m_library, kSettingsImages, 1);
    m_options = captioned(this, 900, 540, 765, 795, QStringLiteral("&Options"), QStringLiteral("Set Options"));
    images::setPicture(m_options, kSettingsImages, 8);
    m_myLib = captioned(this, 1680, 540, 765, 795, QStringLiteral("&My Lib"), QStringLiteral("Edit My Library Favorites"));
    images::setPicture(m_myLib, kSettingsImages, 6);
    platform::nameAndWire(this, {
        {this, "Picture14"},
        {m_library, "Command1", &SettingsPanel::libraryClicked},   // Command1_Click
        {m_options, "Command9", &SettingsPanel::optionsClicked},   // Command9_Click
        {m_myLib, "Command8", &SettingsPanel::myLibClicked},       // Command8_Click
    });
}

// My Lib is not touched, so it stays enabled whatever `on` is.
void SettingsPanel::setWritable(bool on)
{
    m_library->setEnabled(on);
    m_options->setEnabled(on);
}
