// The main window's one table of designer names: each control's objectName
// is the name the designer gave it, so tests find controls by that name;
// the comment maps the designer's handler to the method that does its work.
#include "app/quorvel.h"

void Quorvel::nameControls()
{
    platform::nameControls({
        {printFrame, "Frame9"},
        {printLibraryButton, "Command5"},
        {statusBar, "StatusBar1"},
        {gridFrame, "Frame4"},
        {listFrame, "Frame1"},
        {cancelButton, "Command17"},            // Command17_Click: closeWindow (Esc)
        {hiddenButton, "Command6"},
        {drawingList, "List1"},                 // List1_Click, List1_DblClick: the browser
        {hiddenFrame, "Frame5"},
        {printLibButton, "Command7"},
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
        {onTopStrip, "Picture13"},              // Picture13_Click: toggleOnTop
        {onTopBox, "Check2"},                   // Check2_Click: onTopChanged
        {settingsTab, "Picture9"},              // Picture9_Click: showSettingsTab
        {mainTab, "Picture5"},                  // Picture5_Click: showMainTab
        {librariesPanel, "Picture8"},
        {logo, "Picture11"},                    // Picture11_DblClick: About (openers)
        {previousButton, "Command2"},           // Command2_Click: browser previous
        {libraryBox, "Combo1"},                 // Combo1_Click: libraryPicked
        {nextButton, "Command3"},               // Command3_Click: browser next
        {toolsPanel, "Picture3"},
        {insertPanel, "Picture4"},
        {viewQueueButton, "Command24"},         // Command24_Click: viewQueue
        {insertButton, "Command11"},            // Command11_Click: insertSelected (Enter)
        {explodeBox, "Check4"},                 // Check4_Click: explodeChanged
        {autoScaleBox, "Check1"},               // Check1_Click: autoScaleChanged
        {scaleLabel, "Label1"},
        {scaleBox, "x"},                        // x_KeyUp: scaleTyped
        {settingsPanel, "Picture14"},
        {libraryButton, "Command1"},
        {optionsButton, "Command9"},            // Command9_Click: Options (openers)
        {myLibButton, "Command8"},
        {searchPanel, "Picture2"},              // Picture2_DblClick: About (openers)
        {searchBorder, "Picture1"},
        {searchButton, "Command4"},
        {enlargeButton, "Command12"},           // Command12_Click: browser toggleEnlargeMode
        {panButton, "Command13"},               // Command13_Click: viewer Pan
        {zoomWindowButton, "Command15"},        // Command15_Click: viewer ZoomWindow
        {zoomExtentsButton, "Command21"},       // Command21_Click: viewer ZoomExtents
        {layersButton, "Command14"},            // Command14_Click: viewer Layers
        {zoomInButton, "Command16"},            // Command16_Click: viewer ZoomIn
        {zoomOutButton, "Command22"},           // Command22_Click: viewer ZoomOut
        {batchPrintButton, "Command18"},
        {printButton, "Command10"},             // Command10_Click: printDrawing
        {blockMode, "Option1"},                 // Option1_Click: blockModeSelected
        {xrefMode, "Option2"},                  // Option2_Click: xrefModeSelected
        {openMode, "Option3"},                  // Option3_Click: openModeSelected
        {queueMode, "Option4"},                 // Option4_Click: queueModeSelected
        {startTimer, "Timer1"},                 // Timer1_Timer: firstTick
        {idleTimer, "Timer2"},
        {commonDialog, "CommonDialog1"},
    });
    // DwgThumbnail1 to DwgThumbnail20 (their Click and DblClick: the browser).
    for (int n = 1; n <= browse::kCells; ++n)
        cell(n)->setObjectName(QStringLiteral("DwgThumbnail%1").arg(n));
}
