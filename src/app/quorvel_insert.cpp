// The main window as a caller of the insertion engine: the Insert button
// and, through the cells, every double-click on a drawing.
#include "app/quorvel.h"
#include "browse/browse_window.h"
#include "browse/listfile.h"
#include "dwg/dwgthumbnail.h"
#include "insert/insertion.h"
#include "platform/messagebox.h"

#include <QDir>

namespace {

bool isPlaceholder(const QString &path)
{
    return QDir::cleanPath(path) == QDir::cleanPath(browse::placeholderPath());
}

// The drawing the library lists for a cell, which the cell could not show.
QString listedDrawing(int cell)
{
    const QuorvelState &v = Quorvel::vars();
    const browse::ListSlice slice = browse::readSlice(v.library, v.start + cell - 1, 1);
    if (slice.ok && !slice.entries.isEmpty())
        return slice.entries.first().path;
    return QStringLiteral("the drawing of cell %1").arg(cell);
}

} // namespace

void Quorvel::Command11_Click()
{
    insertDrawing(vars().vvdwg, insert::insertButtonQueueTexts());
}

void Quorvel::insertDrawing(const QString &path, const insert::QueueTexts &queueTexts)
{
    QuorvelState &v = vars();
    if (v.options.mode == insert::Mode::Queue)
        v.ViewCart = 0;
    insert::InsertRequest request(v.options);
    request.drawing = path;
    request.storedScale = insert::readStoredScale(path);
    request.caller.window = this;
    request.caller.showFactor = [this](const QString &factor) { x->setText(factor); };
    request.texts.queue = queueTexts;
    request.handOver = m_handOver;
    insert::insert(request);
}

void Quorvel::wireInsertion()
{
    for (int n = 1; n <= browse::kCells; ++n)
        connect(cell(n), &DwgThumbnail::doubleClicked, this, [this, n] { DwgThumbnail_DblClick(n); });
}

void Quorvel::DwgThumbnail_DblClick(int cell)
{
    const QString path = vars().xyzOf(cell);
    // The placeholder stands for a drawing that could not be read: it is
    // never queued, inserted, attached or opened in that drawing's place.
    if (isPlaceholder(path)) {
        platform::MessageBox(QStringLiteral("The drawing could not be loaded:\r\n") + listedDrawing(cell),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Drawing Not Loaded"));
        return;
    }
    insertDrawing(path, cell == 1 ? insert::insertButtonQueueTexts() : insert::cellQueueTexts());
}
