#pragma once
// The insert modes: one table, one row a mode. A row holds what a mode is
// to the whole program: the number the per-user settings store it under,
// the panel options it takes, how an insert runs in it (its own step, or a
// hand-over to the caller's dialog) and what the activity log calls it, and
// how each window that offers it shows it: its option button in the
// window's insert panel, and the Insert button's caption and picture while
// it is chosen. A new mode is a row here, its own step and its picture;
// the windows, the insertion engine and the settings take it from here.
//
// Outside the settings' reading and writing no number stands for a mode.
#include <optional>
#include <span>

namespace insert {

enum class Mode { Block, Xref, Open, Queue };

enum class Outcome;   // insertion.h
struct Run;           // insertion.h
// A mode's own step of an insert: it is given the run and says how it ended.
using Step = Outcome (*)(Run &run);

// A control's place within its container, in twips.
struct Twips {
    int left, top, width, height;
};

// A mode's option button in one window's insert panel.
struct ModeButton {
    const char *designerName;   // its objectName
    const char *caption;
    const char *tip;            // none: nullptr
    Twips place;                // in the window's design: within the panel's frame of mode buttons, if any
};

// The panel options a mode takes; the others are out of use while it is chosen.
struct Takes {
    bool autoScale = false;
    bool explode = false;
    bool scale = false;         // the typed scale
};

// When an insert reads the scale stored in the drawing.
enum class StoredScaleUse { Never, WithAutoScale, Always };

struct ModeRow {
    Mode mode;
    int stored;                     // its "insertmode" in the per-user settings
    Takes takes;
    bool reachesCad;                // the CAD program is found (or started) before the step
    bool handsOver;                 // the caller's dialog takes the drawing
    StoredScaleUse storedScale;
    Step step;                      // its own step; none for a mode that hands over
    const char *method;             // what the activity log calls an insert in it

    // The main window: its option button, and the Insert button while it is chosen.
    ModeButton ribbonButton;
    const char *insertCaption;
    const char *insertTip;
    int insertPicture;              // the Insert button's image list (ImageList1)
    int hoverNormal, hoverLit;      // its pictures under the mouse (ImageList3)

    // The search window: its option button, and its Insert button.
    ModeButton searchButton;
    const char *searchInsertCaption;
    int searchInsertPicture;        // the search window's image
};

// The modes' own steps, each in its mode's file.
Outcome blockStep(Run &run);   // blockinsert.cpp
Outcome queueStep(Run &run);   // queuestep.cpp

// Every mode, in the order of their stored numbers.
std::span<const ModeRow> modes();
const ModeRow &modeRow(Mode mode);
// The mode stored as `value`; none for a value no mode is stored as.
std::optional<Mode> storedMode(int value);

} // namespace insert
