// The table of the controls the window builds for its browser: each
// control's designer name (its objectName, by which tests find it) and the
// handler its signal runs. The comment names the designer's handler where
// the control has one; where the browser does that work, the comment says
// so. The ribbon and the frames name their own (ribbon.cpp,
// ribbonpanels.cpp, windowframes.cpp).
#include "app/quorvel.h"

#include "platform/controltable.h"

void Quorvel::nameControls()
{
    platform::nameAndWire(this, {
        {statusBar, "StatusBar1"},
        {gridFrame, "Frame4"},
        {listFrame, "Frame1"},
        {cancelButton, "Command17", &Quorvel::closeWindow},   // Command17_Click (Esc)
        {hiddenButton, "Command6"},
        {drawingList, "List1"},                 // List1_Click, List1_DblClick: the browser
        {infoFrame, "Frame2"},
        {drawingInfo, "Text1"},
        {emptyHint, "Labelx"},
        {enlargeFrame, "Frame8"},
        {viewerBox, "Picture6"},
        {viewer, "DwgViewX1"},
    });
    // DwgThumbnail1 to DwgThumbnail20 (their Click and DblClick: the browser).
    for (int n = 1; n <= browse::kCells; ++n)
        cell(n)->setObjectName(QStringLiteral("DwgThumbnail%1").arg(n));
    // No control of the designer's: the picture the browser puts in the
    // viewer's place for a drawing the viewer cannot show.
    viewerPlaceholder->setObjectName(QStringLiteral("ViewerPlaceholder"));
}
