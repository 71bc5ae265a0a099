// The main window's frame: its controls at their design places, the
// browser composed over them, the wiring, the default and cancel keys.
#include "app/quorvel.h"

#include "app/frmsplash.h"
#include "app/ribbon_build.h"

#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/displaytext.h"
#include "platform/forms.h"
#include "filecore/paths.h"
#include "platform/services.h"


using namespace layout;

Quorvel::Quorvel(MainState &state) : m_state(state)
{
    platform::substituteVerdana();
    setObjectName(QStringLiteral("Quorvel"));
    linkDialogs();
    setWindowTitle(QStringLiteral("Quorvel ") + frmSplash::versionText());   // "Quorvel Version 3.5.3"
    setWindowIcon(QIcon(images::logo(64)));
    setFont(verdana(8.25));
    // Only the window's own background: the controls keep their usual faces.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kGrey);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(designClient());

    buildFrames();
    buildGrid();
    m_ribbon = new Ribbon(m_state, this);

    nameControls();

    // Enter clicks the default button, Esc the cancel button, as in a dialog.
    m_keys = new platform::DialogKeys(this, m_ribbon->modes()->insertButton(), cancelButton);
    stackControls();
    auto *indicators = new FittingIndicatorStyle;
    indicators->setParent(this);
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            b->setStyle(indicators);
    resizer = new platform::Resizer(this);
    resizer->setObjectName(QStringLiteral("Resizer1"));
    resizer->capture();
    composeParts();
    wire();
}

// The parts that do the window's work over its controls: the browser, the
// library box, the type by the window's size, the ribbon's hover pictures.
void Quorvel::composeParts()
{
    m_type = new TypeScale(this, designClient(), emptyHint);
    // Below this a caption would be cut; a smaller first-run or stored size
    // gives way to it.
    const LibrariesPanel *libraries = m_ribbon->libraries();
    const ModesPanel *modes = m_ribbon->modes();
    const SettingsPanel *settings = m_ribbon->settings();
    std::vector<TypeScale::Caption> captions = {
        {libraries->previousButton(), true}, {libraries->nextButton(), true}, {modes->insertButton(), true},
        {modes->viewQueueButton(), false}, {m_ribbon->search()->searchButton(), true},
        {settings->libraryButton(), false}, {settings->optionsButton(), false}, {settings->myLibButton(), false},
        {m_printFrame->button(), true},
    };
    for (QAbstractButton *mode : modes->options()->modeButtons())
        captions.push_back({mode, true});
    for (QWidget *option : modes->options()->optionCaptions())
        captions.push_back({option, false});
    setMinimumSize(m_type->captionsWholeMinimum(captions));
    const ToolsPanel *tools = m_ribbon->tools();
    m_browser = new browse::LibraryBrowser(
        {drawingList, cells, gridFrame, emptyHint, enlargeFrame, viewer, viewerPlaceholder, drawingInfo,
         libraries->previousButton(), libraries->nextButton(), tools->button(ToolsPanel::Tool::Enlarge)},
        m_state.gestureClock, this);
    m_hover = new RibbonHover(*m_ribbon, {listFrame, gridFrame, m_hiddenFrame, enlargeFrame, infoFrame, m_printFrame},
                              m_browser, m_state, this);
}

Quorvel::~Quorvel() = default;

void Quorvel::buildFrames()
{
    m_printFrame = new PrintFrame(this);

    statusBar = make<StatusBar>(this, 0, 8220, 10455, 330);

    gridFrame = make<QGroupBox>(this, 3120, 1920, 7215, 4815);
    gridFrame->setFont(verdana(9, true));
    gridFrame->setTitle(QStringLiteral("Details/Symbols"));

    listFrame = make<QGroupBox>(this, 120, 1920, 2895, 6255);
    listFrame->setFont(verdana(9, true));
    listFrame->setTitle(QStringLiteral("Drawing Label"));
    // Created bottom-most first: cancelButton lies beneath drawingList.
    cancelButton = make<QPushButton>(listFrame, 780, 1560, 855, 795);
    cancelButton->setText(QStringLiteral("Command17"));
    // Never seen, so never given the focus: Esc clicks it wherever the focus is.
    cancelButton->setFocusPolicy(Qt::NoFocus);
    drawingList = make<browse::DrawingListView>(listFrame, 120, 285, 2655, 5775);
    drawingList->setFont(verdana(8.25));
    setBack(drawingList, kGrey, Qt::white);
    hiddenButton = make<QPushButton>(listFrame, 720, 4440, 1095, 855);
    hiddenButton->setText(QStringLiteral("Command6"));
    hiddenButton->hide();

    m_hiddenFrame = new HiddenFrame(this);

    infoFrame = make<QGroupBox>(this, 3120, 6720, 6015, 1455);
    infoFrame->setFont(verdana(9, true));
    infoFrame->setTitle(QStringLiteral("Drawing Information"));
    drawingInfo = make<QPlainTextEdit>(infoFrame, 120, 240, 5835, 1065);
    drawingInfo->setFont(verdana(6.75));
    drawingInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of writing into the text.
    drawingInfo->setTabChangesFocus(true);
    drawingInfo->setToolTip(QStringLiteral("Drawing comments"));
    setBack(drawingInfo, kCream);
}

void Quorvel::buildGrid()
{
    // Bottom-most first, so enlargeFrame ends on top of the cells and emptyHint
    // beneath them.
    emptyHint = make<QLabel>(gridFrame, 1200, 2160, 4095, 855);
    emptyHint->setFont(verdana(12, true));
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setWordWrap(true);
    emptyHint->setText(QStringLiteral(
        "Select a Library to Load or Create a New Library using the Settings Tab-Library button"));
    for (int n = 1; n <= 20; ++n) {
        const int c = (n - 1) % 5, r = (n - 1) / 5;
        auto *cell = make<DwgThumbnail>(gridFrame, 120 + 1200 * c, 360 + 1080 * r, 1215, 1095);
        cells[std::size_t(n - 1)] = cell;
    }
    enlargeFrame = make<QGroupBox>(gridFrame, 0, 0, 7215, 4815);
    enlargeFrame->setFont(verdana(9, true));
    enlargeFrame->setTitle(QStringLiteral("Enlarge Mode"));
    setBack(enlargeFrame, kGrey);
    viewerBox = make<PictureBox>(enlargeFrame, 120, 240, 6975, 4455);
    viewerBox->setBackColor(Qt::black);
    viewer = make<DwgViewX>(viewerBox, 0, 0, 6975, 4455);
    // Over the viewer, which a resize shows again whatever it holds: a
    // picture only, never a target of the mouse or the keys.
    viewerPlaceholder = make<DwgThumbnail>(viewerBox, 0, 0, 6975, 4455);
    viewerPlaceholder->setFocusPolicy(Qt::NoFocus);
    viewerPlaceholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    viewerPlaceholder->hide();
}

QWidget *Quorvel::cellWidget(int n) const { return cell(n); }
QWidget *Quorvel::viewerWidget() const { return viewer; }

// The signals the table of controls cannot name: the insert panel's (the
// panel runs its own controls' work) and the resizer's.
void Quorvel::wire()
{
    const insert::InsertPanel *optionsPanel = m_ribbon->modes()->options();
    connect(optionsPanel, &insert::InsertPanel::scaleLockedOnceChanged, this,
            [this](bool locked) { m_state.scaleBoxLocked = locked; });
    connect(optionsPanel, &insert::InsertPanel::optionsChanged, this, [this](const insert::PanelOptions &chosen) {
        static_cast<insert::PanelOptions &>(m_state.options) = chosen;
    });
    connect(resizer, &platform::Resizer::AfterResize, this, &Quorvel::layOutGrid);
    connect(m_ribbon->libraries()->libraries(), &LibraryBox::picked, this, &Quorvel::libraryPicked);
    connect(m_ribbon, &Ribbon::tabClicked, this, &Quorvel::selectTab);
    connect(m_ribbon, &Ribbon::onTopChanged, this, &Quorvel::onTopChanged);
    connect(m_ribbon->modes(), &ModesPanel::insertClicked, this, &Quorvel::insertSelected);
    connect(m_ribbon->modes(), &ModesPanel::viewQueueClicked, this, &Quorvel::viewQueue);
    wireBrowser();
    wireOpeners();
}

void Quorvel::resizeEvent(QResizeEvent *e)
{
    platform::Form::resizeEvent(e);
    // After the resizer has placed the controls: the prompt is fitted to
    // its box as it is now.
    if (m_type)
        m_type->follow();
    Form_Resize();
}

void Quorvel::changeEvent(QEvent *e)
{
    platform::Form::changeEvent(e);
    if (e->type() == QEvent::ApplicationFontChange && m_type)
        m_type->readableChanged();
}

// Nothing the window lit stays lit while another window is up.
void Quorvel::hideEvent(QHideEvent *e)
{
    platform::Form::hideEvent(e);
    m_hover->clear();
}

// Stacking order of the layout: within each container the control listed
// first in the design lies on top.
void Quorvel::stackControls()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_ribbon, infoFrame, m_hiddenFrame, listFrame, gridFrame,
                                                       statusBar, m_printFrame})
        w->raise();
}

