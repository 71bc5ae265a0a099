/*
 * Gathers the search window's controls into named fields, so a test can drive and read the window
 * without looking each control up again. Each field is filled by its default member initializer,
 * which looks the control up under `window` by its designer name. Members are initialized in
 * declaration order, so `window` must stay declared first; declared lower, every lookup would get
 * an uninitialized pointer. The struct owns nothing it points to.
 */
#pragma once
// The search window's controls, found by their designer names as a user's
// script would name them; a name the window lacks ends the test with it.
#include "../support/controls.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/animation.h"
#include "platform/listbox.h"
#include "search/librarybox.h"

#include <QGroupBox>
#include <QToolButton>

#include <array>

struct SearchControls {
    // Sets only `window`; every other field is filled after it, from its initializer, in the order
    // declared below.
    explicit SearchControls(const QWidget *search) : window(search) {}

    const QWidget *window;
    search::LibraryBox *libraryBox = child<search::LibraryBox>(window, "Combo1");
    QCheckBox *allLibrariesBox = child<QCheckBox>(window, "Check1");
    platform::Animation *animation = child<platform::Animation>(window, "Animation1");
    // The six keyword boxes in the order tests index them: index 0 is "Text1" and index 5 is
    // "Text11", so the designer names don't run in step with the index.
    std::array<QLineEdit *, 6> keywordBoxes{child<QLineEdit>(window, "Text1"), child<QLineEdit>(window, "Text7"),
                                            child<QLineEdit>(window, "Text8"), child<QLineEdit>(window, "Text9"),
                                            child<QLineEdit>(window, "Text10"), child<QLineEdit>(window, "Text11")};
    platform::ListBox *resultList = child<platform::ListBox>(window, "List1");
    QLineEdit *foundCount = child<QLineEdit>(window, "Text4");
    QLineEdit *scannedLibrary = child<QLineEdit>(window, "Text13");
    QLineEdit *scannedDrawing = child<QLineEdit>(window, "Text12");
    QToolButton *searchButton = child<QToolButton>(window, "Command11");
    QToolButton *clearButton = child<QToolButton>(window, "Command4");   // "&Stop!" while a search runs
    QGroupBox *previewFrame = child<QGroupBox>(window, "Frame3");
    DwgViewX *viewer = child<DwgViewX>(window, "DwgViewX1");
    DwgThumbnail *thumbnail = child<DwgThumbnail>(window, "DwgThumbnail1");
    QToolButton *enlargeButton = child<QToolButton>(window, "Command5");
    QToolButton *previewButton = child<QToolButton>(window, "Command6");
    QLineEdit *sizeText = child<QLineEdit>(window, "Text6");
    QLineEdit *storedKeywordsText = child<QLineEdit>(window, "Text5");
    QPlainTextEdit *description = child<QPlainTextEdit>(window, "Text2");
    QRadioButton *xrefOption = child<QRadioButton>(window, "Option1");
    QRadioButton *openOption = child<QRadioButton>(window, "Option3");
    QRadioButton *blockOption = child<QRadioButton>(window, "Option2");
    QCheckBox *explodeBox = child<QCheckBox>(window, "Check3");
    QRadioButton *queueOption = child<QRadioButton>(window, "Option4");
    QCheckBox *autoScaleBox = child<QCheckBox>(window, "Check2");
    QLabel *scaleLabel = child<QLabel>(window, "Label4");
    QLineEdit *scaleBox = child<QLineEdit>(window, "Text3");
    QToolButton *insertButton = child<QToolButton>(window, "Command3");
    QToolButton *closeButton = child<QToolButton>(window, "Command2");
};
