#pragma once
// The page state of the drawing grid, without widgets: which lines the
// twenty cells show, how many pages there are, which cell is selected and
// what the Previous and Next buttons allow. The main window keeps these
// numbers in its window-level variables and binds them to its controls; the
// arithmetic lives here so it can be checked without a window.
namespace browse {

constexpr int kCells = 20;   // five columns by four rows

struct PageState {
    int lineCount = 0;       // lines of the loaded list; 20 after a list of 20 or fewer
    double pageCount = 0;    // lineCount / 20 rounded up
    int start = 1;           // line shown in cell 1
    double page = 1;         // page shown
    int pageCounter = 0;     // follows Next and Previous apart from `page`; decides whether Next stays enabled
    int selectedCell = 0;    // 1 to 20; 0 when none is selected
    bool enlarged = false;   // Enlarge Mode is on
};

struct Buttons {
    bool previous = false;
    bool next = false;
    bool operator==(const Buttons &) const = default;
};

double pagesFor(int lines);

// Where line n (numbered from 1) is shown: its page, the page's first line
// and its cell. Line 0 (nothing selected) gives page 1 and cell 0.
struct Location {
    int page = 1;
    int first = 1;
    int cell = 0;
    bool operator==(const Location &) const = default;
};
Location locate(int line);

// Cells 1 to 3 take the drawing list's double-click while they keep a focus
// rectangle; the others never do.
constexpr bool takesListDoubleClick(int cell) { return cell >= 1 && cell <= 3; }

// The list line that cell `cell` stands for on the page shown.
int lineOfCell(const PageState &s, int cell);

// --- loading a library --------------------------------------------------
// A pick in the library box counts a short list up to 20; start-up leaves an
// empty list at 0 lines and 0 pages.
enum class LoadKind { Pick, StartUp };
void finishLoad(PageState &s, Buttons &b, int lines, LoadKind kind);
// Cells that stay visible after the load; the rest are hidden.
int cellsShownAfterLoad(int lines, LoadKind kind);

// --- paging outside Enlarge Mode ----------------------------------------
// Next: moves the page forward. Returns false in Enlarge Mode, where the
// buttons step one drawing instead (beginStep). `clearFirst` tells whether
// the cells are emptied before the fill (not when leaving page 1).
bool beginNext(PageState &s, Buttons &b, bool *clearFirst);
void endNext(PageState &s, Buttons &b);
// Previous: the mirror image; the cells are always emptied first.
bool beginPrevious(PageState &s, Buttons &b);
void endPrevious(PageState &s, Buttons &b);

// Cells hidden after a page fill that found `found` lines from `start` on:
// those after the page's last drawing (none when nothing was found).
int firstHiddenCell(int found);

// --- stepping one drawing in Enlarge Mode -------------------------------
struct Step {
    int target = 0;   // the file must hold this many lines for a selection
    int entry = -1;   // list entry to select then
};
Step beginStep(PageState &s, Buttons &b, bool forward);
void endStepForward(PageState &s, Buttons &b, const Step &step, int listCount);

// --- selecting a line of the drawing list -------------------------------
// Moves the page to the line of list entry `row` (-1: none selected): the
// page shown, the Next counter and the first line follow it.
Location selectRow(PageState &s, int row);
// The page buttons after the page fill, for line n of the selection.
void listButtons(PageState &s, Buttons &b, int line);

// Enlarge Mode switched on: the buttons allow stepping from the selected cell.
void enlargeButtons(const PageState &s, Buttons &b);

} // namespace browse
