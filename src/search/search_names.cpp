// The search window's one table of controls: each control's designer name
// (its objectName, by which tests find it) and the handler its signal runs.
// The comment names the designer's handler where the control has one.
#include "search/search.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/animation.h"
#include "platform/controltable.h"
#include "platform/listbox.h"
#include "search/librarybox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

void Search::nameControls()
{
    setObjectName(QStringLiteral("Search"));
    platform::nameAndWire(this, {
        {librariesFrame, "Frame1"},
        {libraryBox, "Combo1"},   // Combo1_DropDown, Combo1_Click: the box itself
        {allLibrariesBox, "Check1", &QCheckBox::toggled, &Search::allLibrariesToggled},   // Check1_Click
        {animationFrame, "Picture1"},
        {animation, "Animation1"},
        {keywordsLabel, "Label1"},
        {keywordBoxes[0], "Text1"},
        {keywordBoxes[1], "Text7"},
        {keywordBoxes[2], "Text8"},
        {keywordBoxes[3], "Text9"},
        {keywordBoxes[4], "Text10"},
        {keywordBoxes[5], "Text11"},
        {resultsLabel, "Label2"},
        // List1_Click; List1_DblClick: insertDoubleClicked (wire())
        {resultList, "List1", &QListWidget::itemSelectionChanged, &Search::showSelectedResult},
        {foundLabel, "Label3"},
        {foundCount, "Text4"},
        {progressFrame, "Frame8"},
        {libraryLabel, "Label6"},
        {scannedLibrary, "Text13"},
        {scanningLabel, "Label5"},
        {scannedDrawing, "Text12"},
        {searchButtonsFrame, "Frame2"},
        {searchButton, "Command11", &Search::startSearch},    // Command11_Click
        {clearButton, "Command4", &Search::stopOrClear},      // Command4_Click
        {previewFrame, "Frame3"},
        {viewer, "DwgViewX1"},
        {thumbnail, "DwgThumbnail1"},
        {enlargeButton, "Command5", &Search::enlargePreview},     // Command5_Click
        {previewButton, "Command6", &Search::thumbnailPreview},   // Command6_Click
        {descriptionFrame, "Frame5"},
        {sizeLabel, "Label7"},
        {sizeText, "Text6"},
        {storedKeywordsLabel, "Label8"},
        {storedKeywordsText, "Text5"},
        {description, "Text2"},
        // Frame6 with Option1 to Option4 (Option1_Click .. Option4_Click) and
        // Check3 (Check3_Click), Frame7 with Check2 (Check2_Click), Label4 and
        // Text3 (Text3_KeyUp) are the insert panel's, named from the table of
        // modes and optionsLook() (search_window.cpp); the panel runs their
        // work. What follows the mode here: showInsertButton.
        {windowButtonsFrame, "Frame4"},
        {insertButton, "Command3", &Search::insertSelected},      // Command3_Click
        {closeButton, "Command2", &Search::closeWithOptions},     // Command2_Click, Form_Unload
        {helpButton, "Command1", &Search::showHelp},              // Command1_Click
        {logoFrame, "Frame9"},
        {logo, "Picture2"},
    });
}
