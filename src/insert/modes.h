#pragma once
// The insert modes: one table, one row a mode. A row holds what a mode is
// to the whole program: the number the per-user settings store it under,
// the panel options it takes, how an insert runs in it (its own step, or a
// hand-over to the caller's dialog, and which dialog) and what the activity
// log calls it, and how each window that offers it shows it: its option
// button in the window's insert panel, and the Insert button's caption and
// pictures while it is chosen. A new mode is a value of Mode, its row here
// (its step's declaration with it), its own step and its pictures; the
// windows, the insertion engine, the hand-over and the settings take it
// from here, and the table does not build until every mode has its one row.
//
// Outside the settings' reading and writing no number stands for a mode.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>

namespace insert {

enum class Mode {
    Block, Xref, Open, Queue,
    Count   // how many modes there are: no mode, and the last value
};

enum class [[nodiscard]] Outcome;   // insertion.h
struct Run;           // insertion.h
// A mode's own step of an insert: it is given the run and says how it
// ended (Run::end), at once or once the CAD program has answered.
using Step = void (*)(Run &run);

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

// The caller's dialog that takes the drawing, for a mode that hands over.
enum class Dialog { None, Xref, OpenAndCopy };

struct ModeRow {
    Mode mode;
    int stored;                     // its "insertmode" in the per-user settings
    Takes takes;
    bool reachesCad;                // the CAD program is found (or started) before the step
    StoredScaleUse storedScale;
    // Its own step, or the dialog it hands the drawing over to: one of the two.
    Step step = nullptr;
    Dialog handsOverTo = Dialog::None;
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

    constexpr bool handsOver() const { return handsOverTo != Dialog::None; }
};

// The modes' own steps, each in its mode's file.
void blockStep(Run &run);   // blockinsert.cpp
void queueStep(Run &run);   // queuestep.cpp

inline constexpr Takes kTakesAll{.autoScale = true, .explode = true, .scale = true};
inline constexpr Takes kTakesNone{};

// One row a mode, in the order of their stored numbers.
inline constexpr ModeRow kModes[] = {
    {
        .mode = Mode::Block,
        .stored = 0,
        .takes = kTakesAll,
        .reachesCad = true,
        .storedScale = StoredScaleUse::WithAutoScale,
        .step = &blockStep,
        .method = "Insert as Block",
        .ribbonButton = {.designerName = "Option1", .caption = "As Block", .tip = nullptr, .place = {1080, 540, 1815, 195}},
        .insertCaption = "&Insert",
        .insertTip = "Insert as Block",
        .insertPicture = 18,
        .hoverNormal = 15,
        .hoverLit = 16,
        .searchButton = {.designerName = "Option2", .caption = "Block Insert", .tip = nullptr, .place = {120, 720, 1605, 375}},
        .searchInsertCaption = "_Insert",
        .searchInsertPicture = 2,
    },
    {
        .mode = Mode::Xref,
        .stored = 1,
        .takes = kTakesNone,
        .reachesCad = true,
        .storedScale = StoredScaleUse::Always,
        .handsOverTo = Dialog::Xref,
        .method = "Insert as Xref",
        .ribbonButton = {.designerName = "Option2", .caption = "As Xref", .tip = nullptr, .place = {1080, 780, 1815, 195}},
        .insertCaption = "&Xref",
        .insertTip = "Insert Drawing as Xref",
        .insertPicture = 17,
        .hoverNormal = 19,
        .hoverLit = 20,
        .searchButton = {.designerName = "Option1", .caption = "Xref Insert", .tip = nullptr, .place = {120, 180, 1500, 195}},
        .searchInsertCaption = "_Insert",
        .searchInsertPicture = 2,
    },
    {
        .mode = Mode::Open,
        .stored = 2,
        .takes = kTakesNone,
        .reachesCad = true,
        .storedScale = StoredScaleUse::Never,
        .handsOverTo = Dialog::OpenAndCopy,
        .method = "Open/Copy",
        .ribbonButton = {.designerName = "Option3", .caption = "Open/Copy", .tip = nullptr, .place = {1080, 1020, 1815, 195}},
        .insertCaption = "&Open",
        .insertTip = "Open Selected File or Copy File then Open",
        .insertPicture = 19,
        .hoverNormal = 17,
        .hoverLit = 18,
        .searchButton = {.designerName = "Option3",
                         .caption = "Open/Copy",
                         .tip = "Open the Selected dwg with copy option",
                         .place = {120, 480, 1455, 195}},
        .searchInsertCaption = "_Insert",
        .searchInsertPicture = 2,
    },
    {
        .mode = Mode::Queue,
        .stored = 3,
        .takes = kTakesNone,
        .reachesCad = false,
        .storedScale = StoredScaleUse::Never,
        .step = &queueStep,
        // Queued, never logged: the log records what reached the CAD program.
        .method = "",
        .ribbonButton = {.designerName = "Option4", .caption = "Add Queue", .tip = nullptr, .place = {1080, 1260, 1395, 195}},
        .insertCaption = "&Add",
        .insertTip = "Add to Drawing Queue",
        .insertPicture = 20,
        .hoverNormal = 13,
        .hoverLit = 14,
        .searchButton = {.designerName = "Option4", .caption = "&Create Queue", .tip = nullptr, .place = {120, 1200, 1665, 375}},
        .searchInsertCaption = "_Add",
        .searchInsertPicture = 18,
    },
};

// Every value of Mode has exactly one row: a mode added without its row,
// or given two, does not build.
static_assert(std::size(kModes) == std::size_t(Mode::Count)
                  && [] {
                         for (int m = 0; m < int(Mode::Count); ++m)
                             if (std::ranges::count(kModes, Mode(m), &ModeRow::mode) != 1)
                                 return false;
                         return true;
                     }(),
              "every insert::Mode needs exactly one row in kModes");
// The settings tell a mode by its stored number alone.
static_assert(std::ranges::all_of(kModes,
                                  [](const ModeRow &row) {
                                      return std::ranges::count(kModes, row.stored, &ModeRow::stored) == 1;
                                  }),
              "two modes stored under one number");
// An insert runs a mode's own step or hands the drawing to a dialog, never
// both and never neither: the insert tests check it (a step's address is
// no constant to a compiler that instruments null checks).

// Every mode, in the order of their stored numbers.
std::span<const ModeRow> modes();
// The row of `mode`, which every mode has (checked above); a value of Mode
// that names no mode (Mode::Count, a cast) is a fault of the caller's and
// ends the program.
const ModeRow &modeRow(Mode mode);
// The mode stored as `value`; none for a value no mode is stored as.
std::optional<Mode> storedMode(int value);

} // namespace insert
