#include "app/frmsplash.h"

#include "app/images.h"
#include "app/optionsbuttons.h"
#include "platform/controltable.h"
#include "platform/fonts.h"
#include "platform/services.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace platform;

namespace {
// A label at its design place; labels designed to size themselves to their
// text keep only their position.
QLabel *label(QWidget *parent, const QString &text, QRect twipsPlace, const QFont &font, bool autoSize,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    l->setAlignment(align);
    l->setGeometry(twipsPlace);
    if (autoSize)
        l->adjustSize();
    return l;
}

// A read-only text line on the button face, as the notice lines are.
QLineEdit *textLine(QWidget *parent, const QString &text, QRect place)
{
    auto *t = new QLineEdit(text, parent);
    t->setReadOnly(true);
    t->setFrame(false);
    t->setFont(verdana(6.75));
    t->setCursorPosition(0);
    QPalette p = t->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    t->setPalette(p);
    t->setGeometry(place);
    return t;
}

// The version label's design place; the label is right-aligned in it.
QRect versionPlace() { return twipsRect(2880, 1440, 1140, 240); }

QFrame *plainFrame(QWidget *parent, QRect place)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(place);
    return f;
}
} // namespace

void ClickFrame::mousePressEvent(QMouseEvent *e)
{
    // A press that a control inside passed on (a label takes no clicks) is
    // not a click on the frame.
    m_pressed = e->button() == Qt::LeftButton && !childAt(e->position().toPoint());
    QFrame::mousePressEvent(e);
}

void ClickFrame::mouseReleaseEvent(QMouseEvent *e)
{
    const bool click = m_pressed && rect().contains(e->position().toPoint()) && !childAt(e->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(e);
    if (click)
        emit clicked();
}

QString frmSplash::versionText()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(QUORVEL_VERSION_MAJOR)
        .arg(QUORVEL_VERSION_MINOR)
        .arg(QUORVEL_VERSION_PATCH);
}

frmSplash::frmSplash()
{
    setObjectName(QStringLiteral("frmSplash"));
    // A fixed dialog border without a caption: the desktop draws the border,
    // but no title bar and no buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("About Quorvel"));
    setFont(verdana(8.25));
    setFixedSize(twips(7755), twips(3720));
    setAutoFillBackground(true);
    build();
    nameControls();
    // A key typed anywhere in the window reaches the window's own handler.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void frmSplash::build()
{
    aboutFrame = new ClickFrame(this);
    aboutFrame->setFrameShape(QFrame::Box);
    aboutFrame->setFrameShadow(QFrame::Raised);
    aboutFrame->setGeometry(twipsRect(120, 60, 7515, 3555));

    logo = new QLabel(aboutFrame);
    logo->setGeometry(twipsRect(240, 240, 2220, 2220));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(images::logo(144));

    companyLabel = label(aboutFrame, QStringLiteral("The Quorvel Developers"), twipsRect(2640, 240, 2475, 375),
                         verdana(15.75), true);
    taglineLabel = label(aboutFrame, QStringLiteral("Productivity Tools for the AEC Industry"),
                         twipsRect(2520, 600, 3570, 255), verdana(8.25), false, Qt::AlignRight | Qt::AlignVCenter);
    productLabel = label(aboutFrame, QStringLiteral("Quorvel"), twipsRect(2640, 840, 2070, 570), verdana(24, true),
                         true);
    versionLabel = label(aboutFrame, QStringLiteral("Last revision 1/07/02"), versionPlace(), verdana(9.75), true,
                         Qt::AlignRight | Qt::AlignVCenter);
    platformLabel = label(aboutFrame, QStringLiteral("For DWG Drawings"), twipsRect(2640, 1800, 3060, 270),
                          verdana(12, true), true);

    noticeFrame = plainFrame(aboutFrame, twipsRect(240, 2400, 6135, 1035));
    makerLine = textLine(noticeFrame, QStringLiteral("Quorvel is made by the Quorvel Developers."),
                         twipsRect(120, 240, 5895, 255));
    automationLine = textLine(noticeFrame,
                              QStringLiteral("It drives the CAD program through that program's automation interface."),
                              twipsRect(120, 480, 5895, 255));
    readersLine = textLine(noticeFrame,
                           QStringLiteral("Quorvel reads DWG previews and properties with its own code. Built with Qt."),
                           twipsRect(120, 720, 5895, 255));

    okFrame = plainFrame(aboutFrame, twipsRect(6480, 2400, 855, 1035));
    okButton = pictureButton(okFrame, QStringLiteral("&Ok"), QStyle::SP_DialogApplyButton, {}, kOptionsButtons);
    okButton->setMinimumWidth(0);
    okButton->setGeometry(twipsRect(120, 180, 615, 765));
}

// The window's one table of controls: each control's designer name (its
// objectName, by which tests find it) and the handler its signal runs. The
// comment names the designer's handler where the control has one.
void frmSplash::nameControls()
{
    platform::nameAndWire(this, {
        {aboutFrame, "Frame1", &ClickFrame::clicked, &frmSplash::dismiss},   // Frame1_Click
        {logo, "Picture1"},
        {companyLabel, "lblCompanyProduct"},
        {taglineLabel, "lblLicenseTo"},
        {productLabel, "lblProductName"},
        {versionLabel, "lblVersion"},
        {platformLabel, "lblPlatform"},
        {noticeFrame, "Frame2"},
        {makerLine, "Text1"},
        {automationLine, "Text2"},
        {readersLine, "Text3"},
        {okFrame, "Frame3"},
        {okButton, "Command11", &frmSplash::dismiss},   // Command11_Click (Enter)
    });
}

void frmSplash::Form_Load()
{
    versionLabel->setText(versionText());
    versionLabel->adjustSize();
    // Right-aligned: the label grows to the left of its designed right edge.
    const QRect design = versionPlace();
    versionLabel->move(design.right() + 1 - versionLabel->width(), design.top());
    productLabel->setText(QStringLiteral("Quorvel"));
    productLabel->adjustSize();
}

// Form_KeyPress: any key that types a character closes the window.
bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Keys that type a character (Enter, Esc and Backspace too); Tab
        // still moves between the controls.
        if (!k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) {
            dismiss();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmSplash::dismiss() { forms::unload(this); }
