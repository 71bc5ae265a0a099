// Enlarge Mode (the selected drawing large in the viewer, over the grid),
// the viewer's tool buttons, and the grid's layout after a resize.
#include "app/quorvel.h"
#include "browse/browse_window.h"
#include "browse/gridlayout.h"
#include "dwg/dwg.h"
#include "dwg/dwgviewx.h"
#include "platform/messagebox.h"
#include "platform/services.h"

using namespace browse;

namespace {

void enlargeFailed(Quorvel *q)
{
    QuorvelState &v = Quorvel::vars();
    platform::MessageBox(QStringLiteral("Drawing Failed to Load: ") + v.vvdwg
                             + QStringLiteral("\r\nVerify the drawing exists or Run Recover."),
                         platform::vbCritical, QStringLiteral("Error Loading Drawing File"));
    q->Frame8->hide();
    q->Command2->setEnabled(true);
    q->Command3->setEnabled(true);
    q->Command12->setEnabled(true);
    v.emode = 0;
}

} // namespace

void Quorvel::Command12_Click()
{
    QuorvelState &v = vars();
    if (v.vvdwg.isEmpty()) {
        platform::MessageBox(QStringLiteral("Please Select a Drawing file before running Enlarge Mode"),
                             platform::vbInformation, QStringLiteral("Drawing File Not Selected"));
        platform::setBusy(false);
        return;
    }
    platform::setBusy(true);
    if (v.emode == 1) {
        Frame8->hide();
        Command12->setToolTip(QStringLiteral("Enlarge Selected Drawing"));
        setPicture(Command12, ImageList3, 1);
        v.emode = 0;
        platform::setBusy(false);
        return;
    }
    v.emode = 1;
    try {
        Frame8->show();
        showInViewer(this, v.vvdwg);
        Command12->setToolTip(QStringLiteral("Return to Thumbnail View"));
        setPicture(Command12, ImageList3, 2);
        Buttons b = pageButtons(this);
        enlargeButtons(pageState(), b);
        setPageButtons(this, b);
    } catch (const dwg::Error &) {
        enlargeFailed(this);
    }
    platform::setBusy(false);
}

// The tools act on whatever the viewer holds, in Enlarge Mode or not.
void Quorvel::Command21_Click() { DwgViewX1->ZoomExtents(); }
void Quorvel::Command16_Click() { DwgViewX1->ZoomIn(); }
void Quorvel::Command22_Click() { DwgViewX1->ZoomOut(); }
void Quorvel::Command15_Click() { DwgViewX1->ZoomWindow(); }
void Quorvel::Command13_Click() { DwgViewX1->Pan(); }
void Quorvel::Command14_Click() { DwgViewX1->Layers(); }

// The print dialog must not sit under a pinned window; the pin stays off.
void Quorvel::Command10_Click()
{
    platform::SetAlwaysOnTop(this, false);
    DwgViewX1->Print();
}

void Quorvel::Resizer1_AfterResize()
{
    if (vars().emode == 1)
        DwgViewX1->ZoomExtents();
    for (int n = 1; n <= kCells; ++n)
        cellWidget(n)->setGeometry(gridCellRect(n, Frame4->size()));
}
