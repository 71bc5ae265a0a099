#pragma once
// The insert modes: one table, one row a mode. A row holds what a mode is
// to the whole program: the number the per-user settings store it under,
// the panel options it takes, how an insert runs in it (its own step, or a
// hand-over to the caller's dialog) and what the activity log calls it, and
// how each window that offers it shows it: its option button in the
// window's insert panel, and the Insert button's caption and picture while
// it is chosen. A new mode is a row here (its value of Mode, its step's
// declaration, its row), its own step and its picture; the windows, the
// insertion engine and the settings take it from here.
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

inline constexpr Takes kTakesAll{true, true, true};
inline constexpr Takes kTakesNone{};

// One row a mode, in the order of their stored numbers.
inline constexpr ModeRow kModes[] = {
    {Mode::Block, 0, kTakesAll, true, false, StoredScaleUse::WithAutoScale, &blockStep, "Insert as Block",
     {"Option1", "As Block", nullptr, {1080, 540, 1815, 195}}, "&Insert", "Insert as Block", 18, 15, 16,
     {"Option2", "Block Insert", nullptr, {120, 720, 1605, 375}}, "_Insert", 2},
    {Mode::Xref, 1, kTakesNone, true, true, StoredScaleUse::Always, nullptr, "Insert as Xref",
     {"Option2", "As Xref", nullptr, {1080, 780, 1815, 195}}, "&Xref", "Insert Drawing as Xref", 17, 19, 20,
     {"Option1", "Xref Insert", nullptr, {120, 180, 1500, 195}}, "_Insert", 2},
    {Mode::Open, 2, kTakesNone, true, true, StoredScaleUse::Never, nullptr, "Open/Copy",
     {"Option3", "Open/Copy", nullptr, {1080, 1020, 1815, 195}}, "&Open", "Open Selected File or Copy File then Open", 19,
     17, 18,
     {"Option3", "Open/Copy", "Open the Selected dwg with copy option", {120, 480, 1455, 195}}, "_Insert", 2},
    // Queued, never logged: the log records what reached the CAD program.
    {Mode::Queue, 3, kTakesNone, false, false, StoredScaleUse::Never, &queueStep, "",
     {"Option4", "Add Queue", nullptr, {1080, 1260, 1395, 195}}, "&Add", "Add to Drawing Queue", 20, 13, 14,
     {"Option4", "&Create Queue", nullptr, {120, 1200, 1665, 375}}, "_Add", 18},
};

// Every mode, in the order of their stored numbers.
std::span<const ModeRow> modes();
const ModeRow &modeRow(Mode mode);
// The mode stored as `value`; none for a value no mode is stored as.
std::optional<Mode> storedMode(int value);

} // namespace insert
