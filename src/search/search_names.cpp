// The search window's one table of controls: each control's designer name
// (its objectName, by which tests find it), its design place (twips within
// its container) and the handler its signal runs. The comment names the
// designer's handler where the control has one.
#include "search/search.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/animation.h"
#include "platform/services.h"
#include "platform/listbox.h"
#include "search/librarybox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

using platform::twipsRect;

void Search::nameControls()
{
    struct Row {
        QWidget *control;
        const char *name;
        QRect twips;
        Handler handler = nullptr;
    };
    const Row table[] = {
        {librariesFrame, "Frame1", twipsRect(120, 0, 5535, 6495)},
        {libraryBox, "Combo1", twipsRect(120, 480, 2775, 315)},   // Combo1_DropDown, Combo1_Click: the box itself
        {allLibrariesBox, "Check1", twipsRect(3000, 360, 1215, 645), &Search::allLibrariesToggled},   // Check1_Click
        {animationFrame, "Picture1", twipsRect(4320, 240, 1095, 1095)},
        {animation, "Animation1", twipsRect(0, 0, 1155, 1095)},
        {keywordsLabel, "Label1", twipsRect(120, 1320, 3015, 255)},
        {keywordBoxes[0], "Text1", twipsRect(120, 1560, 1695, 252)},
        {keywordBoxes[1], "Text7", twipsRect(1920, 1560, 1695, 252)},
        {keywordBoxes[2], "Text8", twipsRect(3720, 1560, 1695, 252)},
        {keywordBoxes[3], "Text9", twipsRect(120, 1920, 1695, 252)},
        {keywordBoxes[4], "Text10", twipsRect(1920, 1920, 1695, 252)},
        {keywordBoxes[5], "Text11", twipsRect(3720, 1920, 1695, 252)},
        {resultsLabel, "Label2", twipsRect(120, 2160, 1215, 255)},
        {resultList, "List1", twipsRect(120, 2400, 5325, 3900)},   // List1_Click, List1_DblClick: wire()
        {foundLabel, "Label3", twipsRect(120, 7860, 1200, 255)},
        {foundCount, "Text4", twipsRect(1470, 7860, 705, 240)},
        {progressFrame, "Frame8", twipsRect(120, 6480, 5535, 1095)},
        {libraryLabel, "Label6", twipsRect(120, 270, 855, 255)},
        {scannedLibrary, "Text13", twipsRect(1020, 240, 4365, 285)},
        {scanningLabel, "Label5", twipsRect(120, 720, 855, 255)},
        {scannedDrawing, "Text12", twipsRect(1020, 720, 4365, 285)},
        {searchButtonsFrame, "Frame2", twipsRect(120, 8220, 2055, 975)},
        {searchButton, "Command11", twipsRect(120, 240, 855, 615), &Search::startSearch},   // Command11_Click
        {clearButton, "Command4", twipsRect(1080, 240, 855, 615), &Search::stopOrClear},    // Command4_Click
        {previewFrame, "Frame3", twipsRect(5760, 0, 6195, 5655)},
        {viewer, "DwgViewX1", twipsRect(120, 240, 5955, 4515)},
        {thumbnail, "DwgThumbnail1", twipsRect(120, 735, 5955, 3840)},
        {enlargeButton, "Command5", twipsRect(1920, 4860, 855, 615), &Search::enlargePreview},     // Command5_Click
        {previewButton, "Command6", twipsRect(3600, 4860, 855, 615), &Search::thumbnailPreview},   // Command6_Click
        {descriptionFrame, "Frame5", twipsRect(5760, 5700, 6195, 2535)},
        {sizeLabel, "Label7", twipsRect(120, 420, 855, 255)},
        {sizeText, "Text6", twipsRect(1200, 420, 4815, 285)},
        {storedKeywordsLabel, "Label8", twipsRect(120, 780, 1095, 255)},
        {storedKeywordsText, "Text5", twipsRect(1200, 780, 4815, 285)},
        {description, "Text2", twipsRect(120, 1200, 5895, 1200)},
        {modeFrame, "Frame6", twipsRect(2280, 7560, 1875, 1635)},
        {xrefOption, "Option1", twipsRect(120, 180, 1500, 195), &Search::modeChosen},    // Option1_Click
        {openOption, "Option3", twipsRect(120, 480, 1455, 195), &Search::modeChosen},    // Option3_Click
        {blockOption, "Option2", twipsRect(120, 720, 1605, 375), &Search::modeChosen},   // Option2_Click
        {explodeBox, "Check3", twipsRect(345, 1005, 1095, 255)},   // Check3_Click: the tick alone, read at insertion
        {queueOption, "Option4", twipsRect(120, 1200, 1665, 375), &Search::modeChosen},  // Option4_Click
        {scaleFrame, "Frame7", twipsRect(4260, 7560, 1395, 1635)},
        {autoScaleBox, "Check2", twipsRect(120, 240, 1215, 255), &Search::autoScaleToggled},   // Check2_Click
        {scaleLabel, "Label4", twipsRect(120, 720, 1095, 255)},
        {scaleBox, "Text3", twipsRect(120, 960, 975, 285), &Search::scaleTyped},   // Text3_KeyUp
        {windowButtonsFrame, "Frame4", twipsRect(5760, 8220, 5055, 975)},
        {insertButton, "Command3", twipsRect(120, 240, 975, 615), &Search::insertSelected},      // Command3_Click
        {closeButton, "Command2", twipsRect(2280, 240, 975, 615), &Search::closeWithOptions},   // Command2_Click, Form_Unload
        {helpButton, "Command1", twipsRect(3900, 240, 975, 615), &Search::showHelp},            // Command1_Click
        {logoFrame, "Frame9", twipsRect(10860, 8220, 1095, 975)},
        {logo, "Picture2", twipsRect(90, 165, 900, 720)},
    };
    setObjectName(QStringLiteral("Search"));
    for (const Row &row : table) {
        row.control->setObjectName(QLatin1String(row.name));
        row.control->setGeometry(row.twips);
        if (row.handler)
            connectHandler(row.control, row.handler);
    }
}

// The signal a table row's handler answers, by the control's kind: an
// option chosen, a tick box ticked or cleared, a button clicked, a text
// edited by the user.
void Search::connectHandler(QWidget *control, Handler handler)
{
    if (auto *option = qobject_cast<QRadioButton *>(control)) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        connect(box, &QCheckBox::toggled, this, handler);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        connect(button, &QAbstractButton::clicked, this, handler);
    } else if (auto *text = qobject_cast<QLineEdit *>(control)) {
        connect(text, &QLineEdit::textEdited, this, handler);
    } else {
        qFatal("Search: %s has a handler but no signal for it", qPrintable(control->objectName()));
    }
}
