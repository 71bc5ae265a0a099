#include "app/frmsplash.h"

#include "app/images.h"
#include "app/options.h"
#include "app/quorvel.h"
#include "platform/fonts.h"
#include "platform/services.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace platform;

namespace {
// A label at its design place; labels designed to size themselves to their
// text keep only their position.
QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect twipsPlace, const QFont &font,
              bool autoSize, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setAlignment(align);
    l->setGeometry(twipsPlace);
    if (autoSize)
        l->adjustSize();
    return l;
}

// A read-only text line on the button face, as the notice lines are.
QLineEdit *textLine(QWidget *parent, const QString &name, const QString &text, QRect place)
{
    auto *t = new QLineEdit(text, parent);
    t->setObjectName(name);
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

QFrame *plainFrame(QWidget *parent, const QString &name, QRect place)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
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

    Frame1 = new ClickFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Raised);
    Frame1->setGeometry(twipsRect(120, 60, 7515, 3555));

    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(240, 240, 2220, 2220));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setPixmap(images::logo(144));

    lblCompanyProduct = label(Frame1, QStringLiteral("lblCompanyProduct"), QStringLiteral("The Quorvel Developers"),
                              twipsRect(2640, 240, 2475, 375), verdana(15.75), true);
    lblLicenseTo = label(Frame1, QStringLiteral("lblLicenseTo"), QStringLiteral("Productivity Tools for the AEC Industry"),
                         twipsRect(2520, 600, 3570, 255), verdana(8.25), false, Qt::AlignRight | Qt::AlignVCenter);
    lblProductName = label(Frame1, QStringLiteral("lblProductName"), QStringLiteral("Quorvel"),
                           twipsRect(2640, 840, 2070, 570), verdana(24, true), true);
    lblVersion = label(Frame1, QStringLiteral("lblVersion"), QStringLiteral("Last revision 1/07/02"),
                       versionPlace(), verdana(9.75), true, Qt::AlignRight | Qt::AlignVCenter);
    lblPlatform = label(Frame1, QStringLiteral("lblPlatform"), QStringLiteral("For DWG Drawings"),
                        twipsRect(2640, 1800, 3060, 270), verdana(12, true), true);

    Frame2 = plainFrame(Frame1, QStringLiteral("Frame2"), twipsRect(240, 2400, 6135, 1035));
    Text1 = textLine(Frame2, QStringLiteral("Text1"), QStringLiteral("Quorvel is made by the Quorvel Developers."),
                     twipsRect(120, 240, 5895, 255));
    Text2 = textLine(Frame2, QStringLiteral("Text2"), QStringLiteral("It drives the CAD program through that program's automation interface."),
                     twipsRect(120, 480, 5895, 255));
    Text3 = textLine(Frame2, QStringLiteral("Text3"),
                     QStringLiteral("Quorvel reads DWG previews and properties with its own code. Built with Qt."),
                     twipsRect(120, 720, 5895, 255));

    Frame3 = plainFrame(Frame1, QStringLiteral("Frame3"), twipsRect(6480, 2400, 855, 1035));
    Command11 = pictureButton(Frame3, QStringLiteral("Command11"), QStringLiteral("&Ok"), QStyle::SP_DialogApplyButton);
    Command11->setMinimumWidth(0);
    Command11->setGeometry(twipsRect(120, 180, 615, 765));

    connect(Command11, &QToolButton::clicked, this, &frmSplash::Command11_Click);
    connect(Frame1, &ClickFrame::clicked, this, &frmSplash::Frame1_Click);
    // A key typed anywhere in the window reaches the window's own handler.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void frmSplash::Form_Load()
{
    lblVersion->setText(versionText());
    lblVersion->adjustSize();
    // Right-aligned: the label grows to the left of its designed right edge.
    const QRect design = versionPlace();
    lblVersion->move(design.right() + 1 - lblVersion->width(), design.top());
    lblProductName->setText(QStringLiteral("Quorvel"));
    lblProductName->adjustSize();
}

void frmSplash::Command11_Click() { closeAndShowMain(); }

void frmSplash::Form_KeyPress(QChar key)
{
    Q_UNUSED(key);
    closeAndShowMain();
}

void frmSplash::Frame1_Click() { closeAndShowMain(); }

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Keys that type a character (Enter, Esc and Backspace too); Tab
        // still moves between the controls.
        const QString text = k->text();
        if (!text.isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) {
            Form_KeyPress(text.front());
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmSplash::closeAndShowMain()
{
    forms::unload(this);
    forms::get<Quorvel>()->show();
}
