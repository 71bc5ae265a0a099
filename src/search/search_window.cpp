// The search window's frame: its controls, what they show and where they
// sit at design, the wiring the table leaves, opening and closing.
#include "search/search.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/animation.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/fonts.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/picturebutton.h"
#include "platform/profile.h"
#include "platform/resizer.h"
#include "platform/services.h"
#include "search/librarybox.h"
#include "search/scan.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include <utility>

using platform::twipsRect;

namespace {

QGroupBox *frame(QWidget *parent, const QString &title = {}) { return new QGroupBox(title, parent); }

QLineEdit *readOnlyText(QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setReadOnly(true);
    return t;
}

// The buttons have their pictures above their captions.
constexpr platform::ButtonLook kButtons{.iconPixels = 16};

// A tick box that is one target with its text: the style counts only the
// small square and the text's own lines as the box, which leaves the space
// beside and between them (the box is taller than its two lines) dead.
class WholeTickBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace

Search::Search(search::Host host)
    : m_host(std::move(host)),
      m_details(new dwg::DetailsReader(*m_host.jobs, std::make_shared<dwg::PreviewCache>(), {}, this))
{
    setWindowTitle(QStringLiteral("Search Detail/Symbol"));
    setFont(platform::verdana(8.25));
    resize(twipsRect(0, 0, 12075, 9300).size());
    build();
    nameControls();
    resizer = new platform::Resizer(this);
    resizer->setObjectName(QStringLiteral("Resizer2"));
    resizer->capture();
    wire();
}

// A search under way ends with the window, touching nothing of it.
Search::~Search() = default;

void Search::build()
{
    librariesFrame = frame(this, QStringLiteral("Select Libraries to Search:"));
    libraryBox = new search::LibraryBox(librariesFrame);
    allLibrariesBox = new WholeTickBox(QStringLiteral("Search All\nLibraries"), librariesFrame);
    animationFrame = new QFrame(librariesFrame);
    animation = new platform::Animation(animationFrame);
    keywordsLabel = new QLabel(QStringLiteral("Enter Keywords to Search for:"), librariesFrame);
    for (QLineEdit *&box : keywordBoxes)
        box = new QLineEdit(librariesFrame);
    resultsLabel = new QLabel(QStringLiteral("Results:  "), librariesFrame);
    resultList = new platform::ListBox(librariesFrame);
    resultList->setSortingEnabled(true);
    foundLabel = new QLabel(QStringLiteral("DWGS Found:"), this);
    foundCount = readOnlyText(this);

    progressFrame = frame(this);
    libraryLabel = new QLabel(QStringLiteral("Library:"), progressFrame);
    scannedLibrary = readOnlyText(progressFrame);
    scanningLabel = new QLabel(QStringLiteral("Scanning:"), progressFrame);
    scannedDrawing = readOnlyText(progressFrame);

    searchButtonsFrame = frame(this);
    searchButton = platform::pictureButton(searchButtonsFrame, QStringLiteral("&Search"), {}, kButtons);
    clearButton = platform::pictureButton(searchButtonsFrame, QStringLiteral("&Clear"), {}, kButtons);

    previewFrame = frame(this, QStringLiteral("Drawing Preview  Thumbnail Mode"));
    viewer = new DwgViewX(previewFrame);
    thumbnail = new DwgThumbnail(previewFrame);
    enlargeButton = platform::pictureButton(previewFrame, QStringLiteral("&Enlarge"), QStyle::SP_TitleBarMaxButton,
                                            QStringLiteral("DWGViewX Control"), kButtons);
    previewButton = platform::pictureButton(previewFrame, QStringLiteral("&Preview"), QStyle::SP_FileDialogContentsView,
                                            QStringLiteral("Thumbnail View"), kButtons);

    descriptionFrame = frame(this, QStringLiteral("Drawing Description"));
    sizeLabel = new QLabel(QStringLiteral("File Size:"), descriptionFrame);
    sizeText = readOnlyText(descriptionFrame);
    storedKeywordsLabel = new QLabel(QStringLiteral("Key Words:"), descriptionFrame);
    storedKeywordsText = readOnlyText(descriptionFrame);
    description = new QPlainTextEdit(descriptionFrame);
    description->setReadOnly(true);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    optionsPanel = new insert::InsertPanel(optionsLook(), this);

    windowButtonsFrame = frame(this);
    insertButton = platform::pictureButton(windowButtonsFrame, QStringLiteral("&Insert"), {}, kButtons);
    closeButton = platform::pictureButton(windowButtonsFrame, QStringLiteral("C&lose"), QStyle::SP_DialogCloseButton,
                                          {}, kButtons);
    helpButton = platform::pictureButton(windowButtonsFrame, QStringLiteral("&Help"), QStyle::SP_DialogHelpButton,
                                         {}, kButtons);
    setPicture(insertButton, 2);

    logoFrame = frame(this);
    logo = new QLabel(logoFrame);
    logo->setToolTip(QStringLiteral("Double Click for About Quorvel"));
    logo->setPixmap(qApp->windowIcon().pixmap(48, 48));
    logo->setAlignment(Qt::AlignCenter);

    for (QGroupBox *b : {librariesFrame, previewFrame, descriptionFrame})
        platform::boldCaption(b);
    placeControls();
    // The viewer's area holds the thumbnail's; the thumbnail shows first.
    viewer->hide();
}

// The design places: twips within each control's container.
void Search::placeControls()
{
    const std::pair<QWidget *, QRect> places[] = {
        {librariesFrame, twipsRect(120, 0, 5535, 6495)},
        {libraryBox, twipsRect(120, 480, 2775, 315)},
        {allLibrariesBox, twipsRect(3000, 360, 1215, 645)},
        {animationFrame, twipsRect(4320, 240, 1095, 1095)},
        {animation, twipsRect(0, 0, 1155, 1095)},
        {keywordsLabel, twipsRect(120, 1320, 3015, 255)},
        {keywordBoxes[0], twipsRect(120, 1560, 1695, 252)},
        {keywordBoxes[1], twipsRect(1920, 1560, 1695, 252)},
        {keywordBoxes[2], twipsRect(3720, 1560, 1695, 252)},
        {keywordBoxes[3], twipsRect(120, 1920, 1695, 252)},
        {keywordBoxes[4], twipsRect(1920, 1920, 1695, 252)},
        {keywordBoxes[5], twipsRect(3720, 1920, 1695, 252)},
        {resultsLabel, twipsRect(120, 2160, 1215, 255)},
        {resultList, twipsRect(120, 2400, 5325, 3900)},
        {foundLabel, twipsRect(120, 7860, 1200, 255)},
        {foundCount, twipsRect(1470, 7860, 705, 240)},
        {progressFrame, twipsRect(120, 6480, 5535, 1095)},
        {libraryLabel, twipsRect(120, 270, 855, 255)},
        {scannedLibrary, twipsRect(1020, 240, 4365, 285)},
        {scanningLabel, twipsRect(120, 720, 855, 255)},
        {scannedDrawing, twipsRect(1020, 720, 4365, 285)},
        {searchButtonsFrame, twipsRect(120, 8220, 2055, 975)},
        {searchButton, twipsRect(120, 240, 855, 615)},
        {clearButton, twipsRect(1080, 240, 855, 615)},
        {previewFrame, twipsRect(5760, 0, 6195, 5655)},
        {viewer, twipsRect(120, 240, 5955, 4515)},
        {thumbnail, twipsRect(120, 735, 5955, 3840)},
        {enlargeButton, twipsRect(1920, 4860, 855, 615)},
        {previewButton, twipsRect(3600, 4860, 855, 615)},
        {descriptionFrame, twipsRect(5760, 5700, 6195, 2535)},
        {sizeLabel, twipsRect(120, 420, 855, 255)},
        {sizeText, twipsRect(1200, 420, 4815, 285)},
        {storedKeywordsLabel, twipsRect(120, 780, 1095, 255)},
        {storedKeywordsText, twipsRect(1200, 780, 4815, 285)},
        {description, twipsRect(120, 1200, 5895, 1200)},
        {windowButtonsFrame, twipsRect(5760, 8220, 5055, 975)},
        {insertButton, twipsRect(120, 240, 975, 615)},
        {closeButton, twipsRect(2280, 240, 975, 615)},
        {helpButton, twipsRect(3900, 240, 975, 615)},
        {logoFrame, twipsRect(10860, 8220, 1095, 975)},
        {logo, twipsRect(90, 165, 900, 720)},
    };
    for (const auto &[control, twips] : places)
        control->setGeometry(twips);
}

// The insert panel as this window shows it (two frames below the results,
// the place of each control within its frame), and its rules here.
insert::PanelLook Search::optionsLook()
{
    using L = insert::PanelLook;
    return L{
        .face = L::Face::Search,
        .frames = {{"Frame6", {2280, 7560, 1875, 1635}}, {"Frame7", {4260, 7560, 1395, 1635}}},
        .modeFrame = 0,
        .explodeAfter = insert::Mode::Block,
        .explode = {"Check3", "Explode", 0, {345, 1005, 1095, 255}, std::nullopt},
        .autoScale = {"Check2", "AutoScale", 1, {120, 240, 1215, 255}, std::nullopt},
        .scaleLabel = {"Label4", "XYZ Scale:", 1, {120, 720, 1095, 255}, std::nullopt},
        .scaleBox = {"Text3", nullptr, 1, {120, 960, 975, 285}, std::nullopt},
        .designMode = insert::Mode::Xref,
        .designScale = "1.00",
        .emphasis = L::Emphasis::Italic,
        .scaleRule = L::ScaleRule::ByModeAndAutoScale,
        .restore = L::Restore::Quietly,
        // Close hands the queue mode to the main window instead.
        .storesQueue = false,
        .storesExplode = false,
        .storesScaleOnKeyRelease = false,
    };
}

// What the table of controls (search_names.cpp) does not wire: the keys,
// the result list's second signal and the insert panel.
void Search::wire()
{
    // Enter presses the focused button, else Search (the default button).
    new platform::DialogKeys(this, searchButton, closeButton);
    connect(resultList, &QListWidget::itemDoubleClicked, this, &Search::insertDoubleClicked);
    connect(m_details, &dwg::DetailsReader::detailsRead, this, &Search::onPreviewRead);
    connect(optionsPanel, &insert::InsertPanel::modeChosen, this, &Search::showInsertButton);
}

void Search::Form_Load()
{
    restoreOptions();
    platform::SetAlwaysOnTop(this, m_host.alwaysOnTop == 1);
    // A clip that cannot be read shows nothing; the window opens all the same.
    animation->Open(platform::joinPath(platform::appPath(), QStringLiteral("Quorvel.avi")));
    setPicture(searchButton, 13);
    setPicture(clearButton, 8);
    libraryBox->showIndexOf(m_host.masterFolder);
    libraryBox->setEditText(m_host.library);
}

void Search::reopen(search::Host host)
{
    m_host = std::move(host);
    libraryBox->showIndexOf(m_host.masterFolder);
}

void Search::Form_Unload(int &)
{
    dropSearch();
}

void Search::closeWithOptions()
{
    dropSearch();
    // The mode chosen (the queue mode too, which is not stored here), and
    // AutoScale as stored, which the xref dialog may have set meanwhile.
    emit optionsKept(optionsPanel->mode(), userSettings().autoScale());
    platform::forms::unload(this);
}

void Search::showHelp()
{
    if (m_host.showHelp)
        m_host.showHelp();
}

void Search::allLibrariesToggled()
{
    m_searchAll = allLibrariesBox->isChecked();
    enableControls();
}

// Which state enables what, in one place.
void Search::enableControls()
{
    const std::pair<QWidget *, bool> enabled[] = {
        {libraryBox, !m_searchAll},     // the one library searched, unless all are
        {searchButton, !searching()},   // one search at a time
    };
    for (const auto &[control, on] : enabled)
        control->setEnabled(on);
}

int Search::message(const QString &prompt, int buttons, const QString &title)
{
    platform::SetAlwaysOnTop(this, false);
    const int answer = platform::MessageBox(prompt, buttons, title);
    pinAgain();
    return answer;
}

void Search::pinAgain()
{
    if (m_host.alwaysOnTop == 1)
        platform::SetAlwaysOnTop(this, true);
}

// A choice the file cannot take is kept for the rest of the run, as the
// failed write's message promises, and read back at the next opening.
platform::UserSettings Search::userSettings() const
{
    return platform::UserSettings(m_host.userIni, &platform::kept<Search>().unsavedSettings,
                                  m_host.dialogHost.settingsWriter);
}

// The pictures: 2 Insert, 8 Clear, 13 Search, 17 Stop, 18 Add to the queue.
void Search::setPicture(QToolButton *button, int image)
{
    static const std::pair<int, QStyle::StandardPixmap> pictures[] = {
        {2, QStyle::SP_DialogApplyButton}, {8, QStyle::SP_DialogResetButton},
        {13, QStyle::SP_FileDialogContentsView}, {17, QStyle::SP_BrowserStop},
        {18, QStyle::SP_FileDialogNewFolder},
    };
    for (const auto &[index, pixmap] : pictures)
        if (index == image)
            button->setIcon(style()->standardIcon(pixmap));
    button->setProperty("picture", image);
}
