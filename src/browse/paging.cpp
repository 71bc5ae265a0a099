/*
 * Pure arithmetic for the twenty-cell grid: each function reads and updates a PageState and
 * Buttons held by the caller, with no widgets involved. The paging calls come in pairs, begin
 * before the caller refills the cells and end after it. beginNext and beginPrevious return false
 * in Enlarge Mode, where beginStep and endStepForward move one drawing instead. page picks the
 * lines shown, while pageCounter decides when Next turns off.
 */
#include "browse/paging.h"

#include <cmath>

namespace browse {

namespace {
// The page number never runs past the last page.
void clampPage(PageState &s)
{
    // With pageCount 0 (an empty list at start-up), this drops the page to 0.
    if (s.page > s.pageCount)
        s.page = s.pageCount;
}
} // namespace

double pagesFor(int lines)
{
    // 45 lines give ceil(2.25) = 3 pages, and 0 lines give 0 pages.
    return std::ceil(lines / double(kCells));
}

Location locate(int line)
{
    if (line <= 0)
        return {};
    const int page = (line - 1) / kCells + 1;
    const int first = kCells * (page - 1) + 1;
    return {page, first, line - first + 1};
}

int lineOfCell(const PageState &s, int cell)
{
    return int(s.page - 1) * kCells + cell;
}

void finishLoad(PageState &s, Buttons &b, int lines, LoadKind kind)
{
    const bool emptyAtStartUp = kind == LoadKind::StartUp && lines == 0;
    // A pick of 5 lines counts 20 lines and 1 page, start-up with 0 lines keeps 0 lines and 0
    // pages, and 45 lines stay 45; Next is on only past 20 lines.
    s.lineCount = (lines > kCells || emptyAtStartUp) ? lines : kCells;
    s.pageCount = pagesFor(s.lineCount);
    s.page = 1;
    s.pageCounter = 1;
    s.start = 1;
    b.previous = false;
    b.next = lines > kCells;
}

int cellsShownAfterLoad(int lines, LoadKind kind)
{
    if (kind == LoadKind::StartUp && lines == 0)
        return kCells;
    return lines < kCells ? lines : kCells;
}

bool beginNext(PageState &s, Buttons &b, bool *clearFirst)
{
    if (s.pageCounter == s.pageCount)
        b.next = false;
    if (s.pageCounter > s.pageCount) {
        s.pageCounter = int(std::round(s.pageCount));
        b.next = false;
    }
    if (s.start <= 1)
        b.previous = false;
    if (s.start <= 0)
        s.start = 1;
    if (s.enlarged)
        return false;
    s.page += 1;
    if (s.page <= 0)
        s.page = 1;
    b.previous = true;
    s.start += kCells;
    // Leaving page 1 the cells are refilled in place, not emptied first.
    *clearFirst = s.pageCounter > 1 && s.pageCounter <= s.pageCount;
    return true;
}

void endNext(PageState &s, Buttons &b)
{
    // With 3 pages, the second Next brings the counter to 3 and turns Next off.
    s.pageCounter += 1;
    if (s.pageCounter >= s.pageCount)
        b.next = false;
    if (s.pageCounter > s.pageCount)
        s.pageCounter = int(s.pageCount);
    clampPage(s);
}

bool beginPrevious(PageState &s, Buttons &b)
{
    b.previous = s.start > 1;
    if (s.start < 0) {
        s.start = 1;
        s.pageCounter = 1;
        b.previous = false;
    }
    if (s.enlarged)
        return false;
    s.page -= 1;
    if (s.page <= 0)
        s.page = 1;
    s.pageCounter -= 1;
    if (s.pageCount <= s.pageCounter || s.page < s.pageCount)
        b.next = true;
    s.start -= kCells;
    return true;
}

void endPrevious(PageState &s, Buttons &b)
{
    if (s.start <= 1) {
        b.previous = false;
        b.next = true;
        s.pageCounter = 1;
    }
    clampPage(s);
}

int firstHiddenCell(int found)
{
    // Finding 7 lines hides cells 8 to 20; finding 0 lines or a full page gives 21, which is past
    // the last cell.
    return (found > 0 && found < kCells) ? found + 1 : kCells + 1;
}

Step beginStep(PageState &s, Buttons &b, bool forward)
{
    s.selectedCell += 1;   // in both directions: the target is counted from the next line
    int t = s.start + s.selectedCell - 1;
    if (t == 0)
        t = 1;
    if (t == 1)
        b.previous = false;
    else if (t > 1)
        b.previous = true;
    if (t == s.lineCount)
        b.next = false;
    else if (t < s.lineCount)
        b.next = true;
    if (!forward)
        t -= 1;
    return {t, forward ? t - 1 : t - 2};
}

void endStepForward(PageState &s, Buttons &b, const Step &step, int listCount)
{
    if (step.target == listCount)
        b.next = false;
    if (s.pageCounter > s.pageCount) {
        s.pageCounter = int(s.pageCount);
        b.next = false;
    }
}

Location selectRow(PageState &s, int row)
{
    const Location at = locate(row + 1);
    s.page = at.page;
    s.pageCounter = at.page;
    s.start = at.first;
    return at;
}

void listButtons(PageState &s, Buttons &b, int line)
{
    b.previous = s.start != 1 || (s.enlarged && s.selectedCell > 1);
    if (s.page == s.pageCount)
        b.next = false;
    else if (s.page < s.pageCount)
        b.next = true;
    if (s.enlarged && s.selectedCell < kCells)
        b.next = true;
    if (line == s.lineCount)
        b.next = false;
    clampPage(s);
}

void enlargeButtons(const PageState &s, Buttons &b)
{
    if (s.selectedCell > 1)
        b.previous = true;
    if (s.selectedCell < kCells)
        b.next = true;
}

} // namespace browse
