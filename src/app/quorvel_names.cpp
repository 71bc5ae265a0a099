// The main window's one table of controls: each control's designer name
// (its objectName, by which tests find it) and the handler its signal runs.
// The comment names the designer's handler where the control has one; where
// another part does that work (the browser, the viewer, the openers), the
// comment says which, and that part wires it.
#include "app/quorvel.h"

#include "platform/controltable.h"

void Quorvel::nameControls()
{
    platform::nameAndWire(this, {
        {printFrame, "Frame9"},
        {printLibraryButton, "Command5"},       // Command5_Click: Print Library (openers)
        {statusBar, "StatusBar1"},
        {gridFrame, "Frame4"},
        {listFrame, "Frame1"},
        {cancelButton, "Command17", &Quorvel::closeWindow},   // Command17_Click (Esc)
        {hiddenButton, "Command6"},
        {drawingList, "List1"},                 // List1_Click, List1_DblClick: the browser
        {hiddenFrame, "Frame5"},
        {printLibButton, "Command7"},           // Command7_Click: Print Lib (openers)
        {hiddenLabel, "Label2"},
        {infoFrame, "Frame2"},
        {drawingInfo, "Text1"},
        {emptyHint, "Labelx"},
        {enlargeFrame, "Frame8"},
        {viewerBox, "Picture6"},
        {viewer, "DwgViewX1"},
        {ribbon, "Picture7"},
        {ribbonImage, "Image1"},
        {helpBackdrop, "Picture10"},
        {helpPicture, "Picture12"},             // Picture12_Click: Help (openers)
        {onTopStrip, "Picture13", &PictureBox::clicked, &Quorvel::toggleOnTop},   // Picture13_Click
        {onTopBox, "Check2", &QCheckBox::stateChanged, &Quorvel::onTopChanged},   // Check2_Click
        {settingsTab, "Picture9", &PictureBox::clicked, &Quorvel::showSettingsTab},   // Picture9_Click
        {mainTab, "Picture5", &PictureBox::clicked, &Quorvel::showMainTab},   // Picture5_Click
        {librariesPanel, "Picture8"},
        {logo, "Picture11"},                    // Picture11_DblClick: About (openers)
        {previousButton, "Command2"},           // Command2_Click: browser previous
        {libraryBox, "Combo1"},                 // Combo1_Click, Combo1_DropDown: the library box (LibraryBox)
        {nextButton, "Command3"},               // Command3_Click: browser next
        {toolsPanel, "Picture3"},
        {insertPanel, "Picture4"},
        // Option1 to Option4 (Option1_Click .. Option4_Click), Check4
        // (Check4_Click), Check1 (Check1_Click), Label1 and x (x_KeyUp) are
        // the insert panel's, named from the table of modes and optionsLook()
        // (quorvel_ribbon.cpp); the panel runs their work. What follows the
        // mode here: modeChosen.
        {viewQueueButton, "Command24", &Quorvel::viewQueue},        // Command24_Click
        {insertButton, "Command11", &Quorvel::insertSelected},     // Command11_Click (Enter)
        {settingsPanel, "Picture14"},
        {libraryButton, "Command1"},            // Command1_Click: Library (openers)
        {optionsButton, "Command9"},            // Command9_Click: Options (openers)
        {myLibButton, "Command8"},              // Command8_Click: My Lib (openers)
        {searchPanel, "Picture2"},              // Picture2_DblClick: About (openers)
        {searchBorder, "Picture1"},
        {searchButton, "Command4"},             // Command4_Click: Search (openers)
        {enlargeButton, "Command12"},           // Command12_Click: browser toggleEnlargeMode
        {panButton, "Command13"},               // Command13_Click: viewer Pan
        {zoomWindowButton, "Command15"},        // Command15_Click: viewer ZoomWindow
        {zoomExtentsButton, "Command21"},       // Command21_Click: viewer ZoomExtents
        {layersButton, "Command14"},            // Command14_Click: viewer Layers
        {zoomInButton, "Command16"},            // Command16_Click: viewer ZoomIn
        {zoomOutButton, "Command22"},           // Command22_Click: viewer ZoomOut
        {batchPrintButton, "Command18"},        // Command18_Click: Batch Print (openers)
        {printButton, "Command10", &Quorvel::printDrawing},   // Command10_Click
    });
    // DwgThumbnail1 to DwgThumbnail20 (their Click and DblClick: the browser).
    for (int n = 1; n <= browse::kCells; ++n)
        cell(n)->setObjectName(QStringLiteral("DwgThumbnail%1").arg(n));
    // No control of the designer's: the picture the browser puts in the
    // viewer's place for a drawing the viewer cannot show.
    viewerPlaceholder->setObjectName(QStringLiteral("ViewerPlaceholder"));
}
