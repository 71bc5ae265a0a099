// The Print Library frame and the hidden frame at their design places.
#include "app/windowframes.h"

#include "app/images.h"
#include "app/ribbon_build.h"

#include "platform/controltable.h"

using namespace layout;

PrintFrame::PrintFrame(QWidget *window) : QGroupBox(window)
{
    setGeometry(platform::twipsRect(9240, 6740, 1095, 1460));
    setFont(verdana(8.25, true));
    m_printLibrary = make<GraphicButton>(this, 120, 180, 795, 1155);
    m_printLibrary->setText(QStringLiteral("&Print Library"));
    m_printLibrary->setToolTip(QStringLiteral("Batch Print Libraries"));
    // Highlighted until the pointer first crosses a frame.
    images::setPicture(m_printLibrary, ImageList(4), 14);
    platform::nameAndWire(this, {
        {this, "Frame9"},
        {m_printLibrary, "Command5", &PrintFrame::printLibraryClicked},   // Command5_Click
    });
}

HiddenFrame::HiddenFrame(QWidget *window) : QGroupBox(window)
{
    setGeometry(platform::twipsRect(5640, 9540, 3495, 1215));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Both the frame and its Print Lib button are hidden, so setWritable changes only whether the
    // button is enabled.
    hide();
    m_printLib = make<GraphicButton>(this, 180, 300, 855, 735);
    m_printLib->setText(QStringLiteral("&Print Lib"));
    m_printLib->setToolTip(QStringLiteral("Print Library"));
    m_printLib->hide();
    auto *label = make<QLabel>(this, 1320, 360, 975, 375);
    // The label's text is its own designer name.
    label->setText(QStringLiteral("Label2"));
    label->setFont(verdana(6.75));
    label->setAlignment(Qt::AlignCenter);
    platform::nameAndWire(this, {
        {this, "Frame5"},
        {m_printLib, "Command7", &HiddenFrame::printLibClicked},   // Command7_Click
        {label, "Label2"},
    });
}

// Only Print Lib depends on `on`.
void HiddenFrame::setWritable(bool on) { m_printLib->setEnabled(on); }

KeyButtons::KeyButtons(QWidget *listFrame) : QObject(listFrame)
{
    m_cancel = make<QPushButton>(listFrame, 780, 1560, 855, 795);
    m_cancel->setText(QStringLiteral("Command17"));
    // Never seen, so never given the focus: Esc clicks it wherever the focus is.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    // Lowered beneath its siblings, so the list made before it covers it.
    m_cancel->lower();
    m_idle = make<QPushButton>(listFrame, 720, 4440, 1095, 855);
    m_idle->setText(QStringLiteral("Command6"));
    // Hidden, and it gets no signal pair in nameAndWire, so its click reports nothing.
    m_idle->hide();
    platform::nameAndWire(this, {
        {m_cancel, "Command17", &KeyButtons::cancelClicked},   // Command17_Click (Esc)
        {m_idle, "Command6"},
    });
}
