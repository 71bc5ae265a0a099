// The browser's own controls at their design places in the window: the
// drawing list in its frame, the drawing information in its frame, and the
// grid of twenty cells with the prompt beneath them and the Enlarge Mode
// viewer over them.
#include "browse/librarybrowser.h"

#include "browse/captionframe.h"
#include "browse/drawinglist.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/controltable.h"
#include "platform/design.h"
#include "platform/fonts.h"
#include "platform/picturebox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace browse {

using platform::make;
using platform::verdana;

namespace {
template <class Frame = QGroupBox>
Frame *frame(QWidget *window, int l, int t, int w, int h, const QString &title)
{
    auto *f = make<Frame>(window, l, t, w, h);
    f->setFont(verdana(9, true));
    f->setTitle(title);
    return f;
}
} // namespace

// Made in the design's order, which is the keyboard's order through them:
// the list, the information, the cells, the viewer.
void LibraryBrowser::build(QWidget *window)
{
    // Its caption may be a message naming a long path.
    m_w.grid = frame<CaptionFrame>(window, 3120, 1920, 7215, 4815, QStringLiteral("Details/Symbols"));
    QGroupBox *listFrame = frame(window, 120, 1920, 2895, 6255, QStringLiteral("Drawing Label"));
    m_w.drawingList = make<DrawingListView>(listFrame, 120, 285, 2655, 5775);
    m_w.drawingList->setFont(verdana(8.25));
    platform::setBack(m_w.drawingList, platform::kDesignGrey, Qt::white);
    QGroupBox *infoFrame = frame(window, 3120, 6720, 6015, 1455, QStringLiteral("Drawing Information"));
    m_w.drawingInfo = make<QPlainTextEdit>(infoFrame, 120, 240, 5835, 1065);
    m_w.drawingInfo->setFont(verdana(6.75));
    m_w.drawingInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of writing into the text.
    m_w.drawingInfo->setTabChangesFocus(true);
    m_w.drawingInfo->setToolTip(QStringLiteral("Drawing comments"));
    platform::setBack(m_w.drawingInfo, platform::kDesignCream);
    // Bottom-most first, so the Enlarge Mode frame ends on top of the cells
    // and the prompt beneath them.
    m_w.emptyHint = make<QLabel>(m_w.grid, 1200, 2160, 4095, 855);
    m_w.emptyHint->setFont(verdana(12, true));
    m_w.emptyHint->setAlignment(Qt::AlignCenter);
    m_w.emptyHint->setWordWrap(true);
    m_w.emptyHint->setText(QStringLiteral(
        "Select a Library to Load or Create a New Library using the Settings Tab-Library button"));
    for (int n = 1; n <= kCells; ++n) {
        const int c = (n - 1) % 5, r = (n - 1) / 5;
        DwgThumbnail *cell = make<DwgThumbnail>(m_w.grid, 120 + 1200 * c, 360 + 1080 * r, 1215, 1095);
        // Its Click and DblClick: wire().
        cell->setObjectName(QStringLiteral("DwgThumbnail%1").arg(n));
        cell->setPreviewCache(m_previewCache);
        m_cells[std::size_t(n - 1)].view = cell;
    }
    m_w.enlargeFrame = frame(m_w.grid, 0, 0, 7215, 4815, QStringLiteral("Enlarge Mode"));
    platform::setBack(m_w.enlargeFrame, platform::kDesignGrey);
    auto *viewerBox = make<platform::PictureBox>(m_w.enlargeFrame, 120, 240, 6975, 4455);
    viewerBox->setBackColor(Qt::black);
    m_w.viewer = make<DwgViewX>(viewerBox, 0, 0, 6975, 4455);
    m_w.viewer->setPreviewCache(m_previewCache);
    // Over the viewer, which a resize shows again whatever it holds: a
    // picture only, never a target of the mouse or the keys.
    m_w.viewerPlaceholder = make<DwgThumbnail>(viewerBox, 0, 0, 6975, 4455);
    m_w.viewerPlaceholder->setPreviewCache(m_previewCache);
    m_w.viewerPlaceholder->setFocusPolicy(Qt::NoFocus);
    m_w.viewerPlaceholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_w.viewerPlaceholder->hide();
    platform::nameAndWire(this, {
        {m_w.grid, "Frame4"},
        {listFrame, "Frame1"},
        {m_w.drawingList, "List1"},   // List1_Click, List1_DblClick: wire()
        {infoFrame, "Frame2"},
        {m_w.drawingInfo, "Text1"},
        {m_w.emptyHint, "Labelx"},
        {m_w.enlargeFrame, "Frame8"},
        {viewerBox, "Picture6"},
        {m_w.viewer, "DwgViewX1"},
        // No control of the designer's: the picture put in the viewer's
        // place for a drawing the viewer cannot show.
        {m_w.viewerPlaceholder, "ViewerPlaceholder"},
    });
}

QWidget *LibraryBrowser::cell(int n) const { return m_cells[std::size_t(n - 1)].view; }
QWidget *LibraryBrowser::listFrame() const { return m_w.drawingList->parentWidget(); }
QWidget *LibraryBrowser::gridFrame() const { return m_w.grid; }
QWidget *LibraryBrowser::infoFrame() const { return m_w.drawingInfo->parentWidget(); }


void LibraryBrowser::focusList() { m_w.drawingList->setFocus(); }

void LibraryBrowser::hideUntilLoaded()
{
    m_w.emptyHint->hide();
    m_w.enlargeFrame->hide();
}

} // namespace browse
