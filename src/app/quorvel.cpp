// The main window's frame: its controls at their design places, the
// browser composed over them, the wiring, the default and cancel keys.
#include "app/quorvel.h"

#include "app/dialoglinks.h"
#include "app/frmsplash.h"
#include "app/ribbon_build.h"

#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/displaytext.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QKeyEvent>

using namespace layout;

Quorvel::Quorvel()
{
    // Verdana where it is installed; a narrow sans serif of the same build
    // where it is not, so captions keep to their buttons.
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans Condensed"));
    setObjectName(QStringLiteral("Quorvel"));
    linkDialogsToMainWindow(this);
    setWindowTitle(QStringLiteral("Quorvel ") + frmSplash::versionText());   // "Quorvel Version 3.5.3"
    setWindowIcon(QIcon(images::logo(64)));
    setFont(verdana(8.25));
    // Only the window's own background: the controls keep their usual faces.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kGrey);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(designClient());
    // Below this the ribbon's option buttons run into each other once their
    // type stops shrinking at a readable size; the first-run size lies above.
    setMinimumSize(int(designClient().width() * 0.6), int(designClient().height() * 0.7));

    buildFrames();
    buildGrid();
    buildRibbon();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &Quorvel::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5);
    CommonDialog1 = new QObject(this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));

    m_default = Command11;
    stackControls();
    auto *indicators = new FittingIndicatorStyle;
    indicators->setParent(this);
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            b->setStyle(indicators);
    Resizer1 = new browse::Resizer(this);
    Resizer1->capture();
    for (QWidget *w : findChildren<QWidget *>())
        if (!w->objectName().isEmpty())
            m_designFonts.append({w, w->font().pointSizeF()});
    m_browser = new browse::LibraryBrowser(
        {List1, cells, Frame4, Labelx, Frame8, DwgViewX1, Text1, Command2, Command3, Command12}, this);
    setupHover();
    wire();
}

Quorvel::~Quorvel() = default;

Quorvel::Kept &Quorvel::kept() { return platform::kept<Quorvel>(); }

QString MainState::libraryFile(const QString &name) const
{
    if (name.compare(userName, Qt::CaseInsensitive) == 0)
        return personalList;
    return platform::joinPath(masterFolder, name + QStringLiteral(".lst"));
}

QString MainState::sharedIni() const
{
    return platform::joinPath(masterFolder.isEmpty() ? platform::appPath() : masterFolder, QStringLiteral("Quorvel.ini"));
}

void Quorvel::buildFrames()
{
    Frame9 = make<QGroupBox>(this, "Frame9", 9240, 6740, 1095, 1460);
    Frame9->setFont(verdana(8.25, true));
    Command5 = make<GraphicButton>(Frame9, "Command5", 120, 180, 795, 1155);
    Command5->setText(QStringLiteral("&Print Library"));
    Command5->setToolTip(QStringLiteral("Batch Print Libraries"));

    StatusBar1 = make<StatusBar>(this, "StatusBar1", 0, 8220, 10455, 330);

    Frame4 = make<QGroupBox>(this, "Frame4", 3120, 1920, 7215, 4815);
    Frame4->setFont(verdana(9, true));
    Frame4->setTitle(QStringLiteral("Details/Symbols"));

    Frame1 = make<QGroupBox>(this, "Frame1", 120, 1920, 2895, 6255);
    Frame1->setFont(verdana(9, true));
    Frame1->setTitle(QStringLiteral("Drawing Label"));
    // Created bottom-most first: Command17 lies beneath List1.
    Command17 = make<QPushButton>(Frame1, "Command17", 780, 1560, 855, 795);
    Command17->setText(QStringLiteral("Command17"));
    connect(Command17, &QPushButton::clicked, this, &Quorvel::Command17_Click);
    List1 = make<browse::DrawingListView>(Frame1, "List1", 120, 285, 2655, 5775);
    List1->setFont(verdana(8.25));
    setBack(List1, kGrey, Qt::white);
    Command6 = make<QPushButton>(Frame1, "Command6", 720, 4440, 1095, 855);
    Command6->setText(QStringLiteral("Command6"));
    Command6->hide();

    Frame5 = make<QGroupBox>(this, "Frame5", 5640, 9540, 3495, 1215);
    Frame5->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    Frame5->hide();
    Command7 = make<GraphicButton>(Frame5, "Command7", 180, 300, 855, 735);
    Command7->setText(QStringLiteral("&Print Lib"));
    Command7->setToolTip(QStringLiteral("Print Library"));
    Command7->hide();
    Label2 = make<QLabel>(Frame5, "Label2", 1320, 360, 975, 375);
    Label2->setText(QStringLiteral("Label2"));
    Label2->setFont(verdana(6.75));
    Label2->setAlignment(Qt::AlignCenter);

    Frame2 = make<QGroupBox>(this, "Frame2", 3120, 6720, 6015, 1455);
    Frame2->setFont(verdana(9, true));
    Frame2->setTitle(QStringLiteral("Drawing Information"));
    Text1 = make<QPlainTextEdit>(Frame2, "Text1", 120, 240, 5835, 1065);
    Text1->setFont(verdana(6.75));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setToolTip(QStringLiteral("Drawing comments"));
    setBack(Text1, kCream);
}

void Quorvel::buildGrid()
{
    // Bottom-most first, so Frame8 ends on top of the cells and Labelx
    // beneath them.
    Labelx = make<QLabel>(Frame4, "Labelx", 1200, 2160, 4095, 855);
    Labelx->setFont(verdana(12, true));
    Labelx->setAlignment(Qt::AlignCenter);
    Labelx->setWordWrap(true);
    Labelx->setText(QStringLiteral(
        "Select a Library to Load or Create a New Library using the Settings Tab-Library button"));
    for (int n = 1; n <= 20; ++n) {
        const int c = (n - 1) % 5, r = (n - 1) / 5;
        auto *cell = make<DwgThumbnail>(Frame4, "", 120 + 1200 * c, 360 + 1080 * r, 1215, 1095);
        cell->setObjectName(QStringLiteral("DwgThumbnail%1").arg(n));
        cells[std::size_t(n - 1)] = cell;
    }
    Frame8 = make<QGroupBox>(Frame4, "Frame8", 0, 0, 7215, 4815);
    Frame8->setFont(verdana(9, true));
    Frame8->setTitle(QStringLiteral("Enlarge Mode"));
    setBack(Frame8, kGrey);
    Picture6 = make<PictureBox>(Frame8, "Picture6", 120, 240, 6975, 4455);
    Picture6->setBackColor(Qt::black);
    DwgViewX1 = make<DwgViewX>(Picture6, "DwgViewX1", 0, 0, 6975, 4455);
}

QWidget *Quorvel::cellWidget(int n) const { return cell(n); }
QWidget *Quorvel::viewerWidget() const { return DwgViewX1; }

void Quorvel::setBold(QWidget *w, bool on)
{
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}

void Quorvel::setPicture(QWidget *control, const ImageList &list, int index)
{
    // Every mouse move over the ribbon sets its pictures back: one already
    // shown is not drawn again.
    const QString tag = list.tag(index);
    if (pictureTag(control) == tag)
        return;
    const QPixmap pm = list.image(index);
    if (auto *b = qobject_cast<GraphicButton *>(control))
        b->setPicture(pm, tag);
    else if (auto *p = qobject_cast<PictureBox *>(control)) {
        p->setPicture(pm);
        p->setPictureTag(tag);
    }
}

QString Quorvel::pictureTag(const QWidget *control)
{
    if (auto *b = qobject_cast<const GraphicButton *>(control))
        return b->pictureTag();
    if (auto *p = qobject_cast<const PictureBox *>(control))
        return p->pictureTag();
    return {};
}

// Every control's handler, in one place. Check boxes run on a change of
// value and option buttons on becoming selected, by the user or the program.
void Quorvel::wire()
{
    connect(Picture5, &PictureBox::clicked, this, &Quorvel::Picture5_Click);
    connect(Picture9, &PictureBox::clicked, this, &Quorvel::Picture9_Click);
    connect(Picture13, &PictureBox::clicked, this, &Quorvel::Picture13_Click);
    connect(Check1, &QCheckBox::stateChanged, this, &Quorvel::Check1_Click);
    connect(Check2, &QCheckBox::stateChanged, this, &Quorvel::Check2_Click);
    connect(Check4, &QCheckBox::stateChanged, this, &Quorvel::Check4_Click);
    const std::array<void (Quorvel::*)(), 4> modeHandlers{&Quorvel::Option1_Click, &Quorvel::Option2_Click,
                                                          &Quorvel::Option3_Click, &Quorvel::Option4_Click};
    for (int m = 0; m < 4; ++m)
        connect(modeButton(m), &QRadioButton::toggled, this, [this, m, modeHandlers](bool on) {
            if (on)
                (this->*modeHandlers[std::size_t(m)])();
        });
    connect(x, &QLineEdit::textChanged, this, &Quorvel::syncInsertOptions);
    connect(Command24, &QAbstractButton::clicked, this, &Quorvel::Command24_Click);
    connect(Command11, &QAbstractButton::clicked, this, &Quorvel::Command11_Click);
    connect(Combo1, &QComboBox::activated, this, &Quorvel::Combo1_Click);
    connect(Command10, &QAbstractButton::clicked, this, &Quorvel::Command10_Click);
    connect(Resizer1, &browse::Resizer::AfterResize, this, &Quorvel::Resizer1_AfterResize);
    wireBrowser();
    wireOpeners();
}

void Quorvel::resizeEvent(QResizeEvent *e)
{
    platform::Form::resizeEvent(e);
    scaleFonts();
    Form_Resize();
}

// The controls shrink and grow with the window (Resizer1); their type does
// too, by the smaller of the two ratios, but never below a readable size.
void Quorvel::scaleFonts()
{
    if (!Resizer1)
        return;
    const QSize design = designClient();
    const double ratio = std::min(double(width()) / design.width(), double(height()) / design.height());
    const double scale = std::clamp(ratio, 0.7, 1.5);
    const double readable = platform::readablePointSize();
    for (const auto &[w, pt] : std::as_const(m_designFonts)) {
        if (!w || pt <= 0)
            continue;
        QFont f = w->font();   // keeps bold as the handlers set it
        // Never below what the desktop calls readable, unless designed so.
        f.setPointSizeF(std::max(pt * scale, std::min(pt, readable)));
        w->setFont(f);
    }
    fitLabelx();
}

// The prompt in the empty grid keeps all its words inside its box: its type
// gives way where the box has become too small for it.
void Quorvel::fitLabelx()
{
    QFont f = Labelx->font();
    const QRect box = Labelx->contentsRect();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    while (f.pointSizeF() - 0.5 >= platform::readablePointSize()
           && QFontMetrics(f).boundingRect(box, flags, Labelx->text()).height() > box.height())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    Labelx->setFont(f);
}

// Stacking order of the layout: within each container the control listed
// first in the design lies on top.
void Quorvel::stackControls()
{
    for (QWidget *w : {static_cast<QWidget *>(Picture7), static_cast<QWidget *>(Frame2),
                       static_cast<QWidget *>(Frame5), static_cast<QWidget *>(Frame1),
                       static_cast<QWidget *>(Frame4), static_cast<QWidget *>(StatusBar1),
                       static_cast<QWidget *>(Frame9)})
        w->raise();
}

// Enter clicks the default button, Esc the cancel button, as in a dialog.
void Quorvel::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Command17->click();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_default && m_default->isEnabled() && !m_default->isHidden())
            m_default->click();
        return;
    }
    platform::Form::keyPressEvent(e);
}
