// The main window's frame: its parts made in order, the parts that work
// across them, the wiring, the default and cancel keys.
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

Quorvel::Quorvel(MainState &state, jobs::Jobs &jobs) : m_state(state), m_jobs(jobs)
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

    buildParts();
    // Enter clicks the default button, Esc the cancel button, as in a dialog.
    m_keys = new platform::DialogKeys(this, m_ribbon->modes()->insertButton(), m_keyButtons->cancelButton());
    stackControls();
    auto *indicators = new FittingIndicatorStyle;
    indicators->setParent(this);
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            b->setStyle(indicators);
    m_resizer = new platform::Resizer(this);
    m_resizer->setObjectName(QStringLiteral("Resizer1"));
    m_resizer->capture();
    composeParts();
    wire();
}

// The parts that work across the others: the type by the window's size,
// the browser's page buttons on the ribbon, the ribbon's hover pictures.
void Quorvel::composeParts()
{
    m_type = new TypeScale(this, designClient(), m_browser->emptyHint());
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
    m_browser->drivePageButtons(
        {libraries->previousButton(), libraries->nextButton(), m_ribbon->tools()->button(ToolsPanel::Tool::Enlarge)});
    m_hover = new RibbonHover(*m_ribbon,
                              {m_browser->listFrame(), m_browser->gridFrame(), m_hiddenFrame, m_browser->enlargeFrame(),
                               m_browser->infoFrame(), m_printFrame},
                              m_browser, m_state, this);
}

Quorvel::~Quorvel() = default;

// The window's parts, each building its own controls, made in the design's
// order, which is the keyboard's order through them.
void Quorvel::buildParts()
{
    m_printFrame = new PrintFrame(this);
    m_status = make<StatusBar>(this, 0, 8220, 10455, 330);
    m_browser = new browse::LibraryBrowser(this, m_jobs, m_state.gestureClock);
    m_keyButtons = new KeyButtons(m_browser->listFrame());
    m_hiddenFrame = new HiddenFrame(this);
    m_ribbon = new Ribbon(m_state, this);
    // Whatever window's insert asked, a record that waits for another
    // writer is said here, where the program's inserts are made. The records
    // are the kept state's: a window loaded again takes them as they are.
    if (!m_state.options.records)
        m_state.options.records = std::make_shared<insert::RecordWrites>(m_jobs);
    m_recordsBar = new insert::RecordsBar(this, m_status, *m_state.options.records);
}

QWidget *Quorvel::cellWidget(int n) const { return m_browser->cell(n); }

// What the parts report, to the window's handlers.
void Quorvel::wire()
{
    const insert::InsertPanel *optionsPanel = m_ribbon->modes()->options();
    connect(optionsPanel, &insert::InsertPanel::scaleLockedOnceChanged, this,
            [this](bool locked) { m_state.scaleBoxLocked = locked; });
    connect(optionsPanel, &insert::InsertPanel::optionsChanged, this, [this](const insert::PanelOptions &chosen) {
        static_cast<insert::PanelOptions &>(m_state.options) = chosen;
    });
    connect(m_keyButtons, &KeyButtons::cancelClicked, this, &Quorvel::closeWindow);
    connect(m_resizer, &platform::Resizer::AfterResize, this, &Quorvel::layOutGrid);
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
    for (QWidget *w : std::initializer_list<QWidget *>{m_ribbon, m_browser->infoFrame(), m_hiddenFrame, m_browser->listFrame(),
                       m_browser->gridFrame(), m_status, m_printFrame, m_recordsBar})
        w->raise();
}

