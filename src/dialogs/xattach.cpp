#include "dialogs/xattach.h"

#include "dialogs/folderpicker.h"
#include "dialogs/formkit.h"
#include "dialogs/links.h"
#include "dialogs/scaletable.h"
#include "dwg/dwgthumbnail.h"
#include "insert/blockcommand.h"
#include "insert/connectacad.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cmath>

using platform::twipsRect;

namespace {

template <class W, class... A> W *place(QWidget *parent, int l, int t, int w, int h, A &&...args)
{
    auto *widget = new W(std::forward<A>(args)..., parent);
    widget->setGeometry(twipsRect(l, t, w, h));
    return widget;
}

QGroupBox *group(QWidget *parent, const char *caption, int l, int t, int w, int h)
{
    return place<QGroupBox>(parent, l, t, w, h, QString::fromUtf8(caption));
}

QLineEdit *box(QWidget *parent, const char *text, int l, int t, int w)
{
    return place<QLineEdit>(parent, l, t, w, 285, QString::fromUtf8(text));
}

QLabel *label(QWidget *parent, const char *text, int l, int t, int w)
{
    return place<QLabel>(parent, l, t, w, 255, QString::fromUtf8(text));
}

// The "Prompt:" box of a group above its X, Y and Z rows.
QCheckBox *xyzGroup(QGroupBox *g, std::array<QLabel **, 3> labels, std::array<QLineEdit **, 3> boxes, const char *text)
{
    static const char *const kAxes[] = {"X:", "Y:", "Z:"};
    for (int i = 0; i < 3; ++i) {
        *labels[std::size_t(i)] = label(g, kAxes[i], 120, 760 + 420 * i, 300);
        *boxes[std::size_t(i)] = box(g, text, 420, 745 + 420 * i, 960);
    }
    return place<QCheckBox>(g, 120, 300, 1300, 255, QStringLiteral("Prompt:"));
}

void setReadOnlyGrey(QLineEdit *e)
{
    e->setReadOnly(true);
    dialogs::setWhite(e, false);
}

void enableBoxes(std::initializer_list<QWidget *> boxes, bool on)
{
    for (QWidget *b : boxes) {
        b->setEnabled(on);
        if (qobject_cast<QLineEdit *>(b) || qobject_cast<QComboBox *>(b))
            dialogs::setWhite(b, on);
    }
}

// The file's size in KB, an exact half going to the even neighbour.
QString sizeText(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return {};
    return QString::number(qint64(std::rint(double(fi.size()) / 1024.0))) + QStringLiteral(" KB");
}

} // namespace

Xattach::Xattach()
{
    build();
    wire();
}

XattachState &Xattach::vars() { return platform::state<XattachState>(); }

void Xattach::build()
{
    setWindowTitle(QStringLiteral("Insert Xref"));
    dialogs::fixedDialogFrame(this, 9585, 4080);

    Frame1 = group(this, "Xref Drawing File", 60, 30, 6840, 3150);
    Label1 = label(Frame1, "Drawing:", 120, 300, 840);
    Text1 = box(Frame1, "", 960, 285, 5760);
    Frame7 = group(Frame1, "AutoScale", 120, 660, 2040, 2370);
    Check4 = place<QCheckBox>(Frame7, 120, 300, 760, 255, QStringLiteral("ON"));
    Text11 = box(Frame7, "", 900, 285, 1020);
    Label8 = label(Frame7, "Xref Scale:", 120, 720, 1800);
    Combo1 = place<QComboBox>(Frame7, 120, 960, 1800, 330);
    Label10 = label(Frame7, "Drawing Scale:", 120, 1440, 1800);
    Text9 = box(Frame7, "", 120, 1680, 1800);
    Frame4 = group(Frame1, "Insertion", 2220, 660, 1500, 2370);
    Check1 = xyzGroup(Frame4, {&Label2, &Label4, &Label3}, {&Text2, &Text3, &Text4}, "0.00");
    Frame5 = group(Frame1, "Scale", 3780, 660, 1500, 2370);
    Check2 = xyzGroup(Frame5, {&Label5, &Label7, &Label6}, {&Text5, &Text6, &Text7}, "1.00");
    Frame6 = group(Frame1, "Rotation", 5340, 660, 1410, 1230);
    Check3 = place<QCheckBox>(Frame6, 120, 300, 1200, 255, QStringLiteral("Prompt:"));
    Label9 = label(Frame6, "Angle:", 120, 760, 560);
    Text10 = box(Frame6, "0.00", 680, 745, 620);
    Frame3 = group(Frame1, "Xref Type", 5340, 1950, 1410, 1080);
    Option1 = place<QRadioButton>(Frame3, 120, 300, 1200, 255, QStringLiteral("&Attach"));
    Option2 = place<QRadioButton>(Frame3, 120, 660, 1200, 255, QStringLiteral("&Overlay"));
    Frame2 = group(this, "", 60, 3210, 6840, 810);
    Check5 = place<QCheckBox>(Frame2, 120, 90, 6600, 270,
                              QStringLiteral("Copy Xref to Project Folder, then Xref from Project Folder"));
    Command1 = place<QPushButton>(Frame2, 120, 390, 1050, 360, QStringLiteral("&Browse..."));
    Text8 = box(Frame2, "", 1260, 420, 5460);
    Frame9 = group(this, "Preview", 6960, 30, 2565, 3990);
    DwgThumbnail1 = place<DwgThumbnail>(Frame9, 120, 270, 2325, 1770);
    Label11 = label(Frame9, "Drawing File Size:", 120, 2130, 1440);
    Text12 = box(Frame9, "Text12", 1560, 2115, 885);
    Frame8 = group(Frame9, "Command", 120, 2490, 2325, 1380);
    Command3 = place<QPushButton>(Frame8, 120, 330, 1000, 900, QStringLiteral("&Insert"));
    Command2 = place<QPushButton>(Frame8, 1200, 330, 1000, 900, QStringLiteral("&Cancel"));

    QFont small = Text8->font();
    small.setPixelSize(9);
    Text8->setFont(small);
    Check1->setChecked(true);
    Option1->setChecked(true);
    for (const auto &p : dialogs::scaleTable())
        Combo1->addItem(QString::fromUtf8(p.entry));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText({});
    setReadOnlyGrey(Text1);
    setReadOnlyGrey(Text9);
    setReadOnlyGrey(Text12);
    dialogs::setWhite(Text11, false);
    Command3->setDefault(true);
    Command3->setAutoDefault(true);

    dialogs::nameControls({
        {this, "Xattach"},
        {Frame1, "Frame1"}, {Label1, "Label1"}, {Text1, "Text1"},
        {Frame4, "Frame4"}, {Check1, "Check1"},     // Check1_Click
        {Label2, "Label2"}, {Text2, "Text2"}, {Label4, "Label4"}, {Text3, "Text3"}, {Label3, "Label3"}, {Text4, "Text4"},
        {Frame5, "Frame5"}, {Check2, "Check2"},
        {Label5, "Label5"}, {Text5, "Text5"}, {Label7, "Label7"}, {Text6, "Text6"}, {Label6, "Label6"}, {Text7, "Text7"},
        {Frame6, "Frame6"}, {Check3, "Check3"},     // Check3_Click
        {Label9, "Label9"}, {Text10, "Text10"},
        {Frame3, "Frame3"}, {Option1, "Option1"}, {Option2, "Option2"},
        {Frame7, "Frame7"}, {Check4, "Check4"},     // Check4_Click
        {Text11, "Text11"},                         // Text11_KeyUp
        {Label8, "Label8"}, {Combo1, "Combo1"},     // Combo1_Click, Combo1_KeyDown/KeyUp
        {Label10, "Label10"}, {Text9, "Text9"},
        {Frame2, "Frame2"}, {Check5, "Check5"},     // Check5_Click
        {Command1, "Command1"},                     // Command1_Click (Browse)
        {Text8, "Text8"},
        {Frame9, "Frame9"}, {DwgThumbnail1, "DwgThumbnail1"}, {Label11, "Label11"}, {Text12, "Text12"},
        {Frame8, "Frame8"}, {Command3, "Command3"}, // Command3_Click (Insert)
        {Command2, "Command2"},                     // Command2_Click (Cancel)
    });
}

void Xattach::wire()
{
    // A box reacts to every real change of its value, the code's too.
    connect(Check1, &QCheckBox::stateChanged, this, &Xattach::Check1_Click);
    connect(Check3, &QCheckBox::stateChanged, this, &Xattach::Check3_Click);
    connect(Check4, &QCheckBox::stateChanged, this, &Xattach::Check4_Click);
    connect(Check5, &QCheckBox::stateChanged, this, &Xattach::Check5_Click);
    connect(Combo1, &QComboBox::activated, this, &Xattach::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &Xattach::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Xattach::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Xattach::Command3_Click);
    dialogs::dialogKeys(this, Command3, Command2);
    Combo1->installEventFilter(this);
    Combo1->lineEdit()->installEventFilter(this);
    Text11->installEventFilter(this);
    // The typed boxes follow their "Prompt:" box from the start, not only
    // after the first change of it.
    Check1_Click();
    Check3_Click();
}

Xattach *Xattach::openFor(const QString &drawing, const QString &storedScale, int callerCode)
{
    XattachState &s = vars();
    s.ecode = callerCode;
    s.drawing = drawing;
    Xattach *x = platform::forms::get<Xattach>();
    x->presetScale(storedScale);
    x->showDrawing(drawing);
    x->show();
    return x;
}

void Xattach::Form_Load()
{
    XattachState &s = vars();
    if (s.ecode == dialogs::SearchCaller) {
        if (QWidget *search = dialogs::searchWindow())
            search->hide();
    }
    if (Text11->text().isEmpty()) {
        Combo1->setEditText(QStringLiteral("Full"));
        Text11->setText(QStringLiteral("1"));
    }
    platform::SetAlwaysOnTop(this, true);
    loadProjectControls();
    showDrawing(s.drawing.isEmpty() ? dialogs::selectedDrawing() : s.drawing);
    readDimscale();
}

void Xattach::loadProjectControls()
{
    const QString ini = dialogs::appIni();
    const int projectFolder = platform::GetPrivateProfileInt(QStringLiteral("masterxref"), QStringLiteral("projectfolder"), 0, ini);
    const int forceCopy = platform::GetPrivateProfileInt(QStringLiteral("masterxref"), QStringLiteral("forcecopy"), 0, ini);
    m_projectOffered = projectFolder != 0;
    enableBoxes({Check5, Command1, Text8}, m_projectOffered);
    if (projectFolder == 1 && forceCopy == 1) {
        // The copy is compulsory: checked, and the user's own choice is not read.
        Check5->setChecked(true);
        Check5->setEnabled(false);
        enableBoxes({Command1, Text8}, true);
    } else {
        const int projectCopy = dialogs::userInt(QStringLiteral("Settings"), QStringLiteral("projectcopy"), 1);
        if (projectCopy == 1 || projectCopy == 0)
            Check5->setChecked(projectCopy == 1);
    }
    Text8->setText(dialogs::userString(QStringLiteral("Settings"), QStringLiteral("projectpath")));
    if (!Check5->isChecked())
        Command1->setEnabled(false);
}

void Xattach::showDrawing(const QString &path)
{
    Text1->setText(path);
    QString size = sizeText(path);
    if (size.isEmpty())
        size = sizeText(dialogs::searchDrawing());
    if (!size.isEmpty())
        Text12->setText(size);
    // An unreadable drawing leaves the preview empty; the dialog stays usable.
    DwgThumbnail1->setDwgFileName(path);
}

void Xattach::readDimscale()
{
    std::optional<cad::Application> app = insert::runningCad();
    if (!app)
        return;
    try {
        const cad::Document doc = app->ActiveDocument();
        app->setVisible(true);
        const QVariant v = doc.GetVariable(QStringLiteral("dimscale"));
        const double scale = v.toDouble();
        Text9->setText(scale == 0 ? QStringLiteral("1") : cad::number(scale));
    } catch (const cad::Error &) {
        // No drawing open: the box stays empty, as without a CAD program.
    }
}

void Xattach::presetScale(const QString &storedScale)
{
    Text11->setText(storedScale);
    const int preset = dialogs::presetForStoredScale(storedScale);
    if (preset >= 0) {
        Combo1->setEditText(Combo1->itemText(preset));
        // A stored scale that is not a number takes its preset's factor.
        if (!insert::parseNumber(storedScale))
            Text11->setText(dialogs::factorText(preset));
    }
    if (!Text11->text().isEmpty()) {
        Check4->setChecked(true);
    } else {
        Combo1->setEditText(QStringLiteral("Full"));
        Text11->setText(QStringLiteral("1"));
    }
}

void Xattach::Check1_Click()
{
    const bool prompt = Check1->isChecked();
    enableBoxes({Text2, Text3, Text4}, !prompt);
    for (QLabel *l : {Label2, Label3, Label4})
        l->setEnabled(!prompt);
}

void Xattach::Check3_Click() { enableBoxes({Text10}, !Check3->isChecked()); }

void Xattach::Check4_Click()
{
    const bool on = Check4->isChecked();
    Frame5->setEnabled(!on);
    Check2->setEnabled(!on);
    if (on)
        Check2->setChecked(false);
    enableBoxes({Text5, Text6, Text7}, !on);
    for (QLabel *l : {Label5, Label6, Label7})
        l->setEnabled(!on);
    Label8->setEnabled(on);
    enableBoxes({Combo1}, on);
    dialogs::writeUser(QStringLiteral("settings"), QStringLiteral("AutoScale"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void Xattach::Check5_Click()
{
    const bool on = Check5->isChecked();
    if (on && !Check5->isEnabled())
        return;
    enableBoxes({Command1, Text8}, on);
    dialogs::writeUser(QStringLiteral("Settings"), QStringLiteral("projectcopy"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void Xattach::Combo1_Click(int index)
{
    if (index < 0)
        return;
    Text11->setText(dialogs::factorText(index));
    Check4->setChecked(true);
    dialogs::writeUser(QStringLiteral("settings"), QStringLiteral("listindex"), QString::number(index));
    dialogs::writeUser(QStringLiteral("settings"), QStringLiteral("xrefscale"), Text11->text());
}

void Xattach::Text11_KeyUp() { Combo1->setEditText(QStringLiteral("Custom")); }

bool Xattach::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (watched == Text11 && type == QEvent::KeyRelease)
        Text11_KeyUp();
    // The scale box takes no keystrokes: a preset is picked with the mouse.
    // Ignored, the keys go on to the dialog, where Enter and Esc press its buttons.
    if (key && (watched == Combo1 || watched == Combo1->lineEdit())) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
            return false;
        event->ignore();
        return true;
    }
    return platform::Form::eventFilter(watched, event);
}

void Xattach::Command1_Click()
{
    hide();
    platform::forms::get<xrefcopy>()->show();
}

void Xattach::Command2_Click() { platform::forms::unload(this); }

void Xattach::Form_Unload(int &)
{
    if (vars().ecode == dialogs::SearchCaller) {
        dialogs::showSearchWindow();
    } else if (QWidget *main = dialogs::mainWindow()) {
        main->show();
    }
}

dialogs::XrefEntries Xattach::entries() const
{
    dialogs::XrefEntries e;
    e.attach = Option1->isChecked();
    e.promptPoint = Check1->isChecked();
    e.promptScale = Check2->isChecked();
    e.promptRotation = Check3->isChecked();
    e.x = Text2->text();
    e.y = Text3->text();
    e.z = Text4->text();
    e.scaleX = Text5->text();
    e.scaleY = Text6->text();
    e.scaleZ = Text7->text();
    e.angle = Text10->text();
    e.autoScale = Check4->isChecked();
    e.drawingScale = Text9->text();
    e.xrefScale = Text11->text();
    return e;
}
