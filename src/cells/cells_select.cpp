// A click on one of the twenty cells selects its drawing: the cell is
// highlighted, the drawing list moves to the drawing's line, and the
// drawing becomes the selected one, named with its comments below the grid
// (and shown large in Enlarge Mode). One routine serves every cell.
#include "app/quorvel.h"
#include "browse/browse_window.h"
#include "browse/listfile.h"
#include "dwg/dwg.h"
#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"

using namespace browse;

void Quorvel::DwgThumbnail_Click(int n)
{
    QuorvelState &v = vars();
    v.dtn = n;
    highlightCell(this, n);
    if (v.emode == 0)
        Command12->setEnabled(true);
    if (v.library.isEmpty())
        return;
    // Every selection reads the list afresh; the drawing's path comes from
    // the file, never from what the cell shows.
    const int line = lineOfCell(pageState(), n);
    const ListSlice slice = readSlice(v.library, line, 1);
    if (!slice.ok || slice.total < v.panenbr || line - 1 >= List1->count())
        return;
    if (List1->currentRow() != line - 1) {
        // The list's Click handler selects this cell once more and refills
        // the page; nothing is left to do here.
        List1->setCurrentRow(line - 1);
        return;
    }
    if (slice.entries.isEmpty())
        return;
    v.vvdwg = slice.entries.first().path;
    try {
        const QString comments = v.loadProperties(v.vvdwg).Comments();
        Text1->setPlainText(QStringLiteral("Drawing Name: ") + v.vvdwg + QStringLiteral("\r\n\r\n") + comments);
        if (v.emode == 1)
            showInViewer(this, v.vvdwg);
    } catch (const dwg::Error &) {
        // Quietly: the grid, the list and the selected path stay as they are.
    }
}

void Quorvel::DwgThumbnail_GotFocus(int n)
{
    cell(n)->setStretchBltMode(1);
}
