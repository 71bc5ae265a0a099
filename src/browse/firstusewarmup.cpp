#include "browse/firstusewarmup.h"

#include "dwg/dwg.h"
#include "dwg/render.h"
#include "platform/textwidth.h"

#include <QAccessible>
#include <QBackingStore>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace browse {
namespace {
// The steps, in order: the allocator's in slices (each a few hundred pages
// written), then one each for the type, the preview reader and the cells.
constexpr int kHeapSlices = 8;
constexpr std::size_t kHeapSlice = 512 * 1024;   // 4 MiB in all: a page of large previews and a long list's index
constexpr std::size_t kLargeBlock = 1024 * 1024; // a 512 x 512 preview

// Has the system write `size` bytes at `into` (zeros), as a read from a
// file writes its buffer; bytes it does not write are left as they are.
void writeBySystem(char *into, std::size_t size)
{
    const int zeros = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    if (zeros < 0)
        return;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::read(zeros, into + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(zeros);
}
} // namespace

FirstUseWarmup::FirstUseWarmup(QWidget *painted, std::vector<QWidget *> typeFrom, std::vector<QWidget *> cells,
                               QString placeholder, std::function<bool()> busy, QObject *parent)
    : QObject(parent), m_painted(painted), m_window(painted->window()), m_typeFrom(std::move(typeFrom)),
      m_cells(std::move(cells)), m_placeholder(std::move(placeholder)), m_busy(std::move(busy))
{
    awaitPaint();
}

FirstUseWarmup::~FirstUseWarmup() = default;

int FirstUseWarmup::stepCount() { return kHeapSlices + 3; }

// The steps begin at a paint of the window that shows everything start-up
// had to show (the first page's previews): a paint while the window still
// waits for some of them waits for the next. Decided at the paint, as the
// step begins after it: a preview that came since would be unpainted yet.
void FirstUseWarmup::awaitPaint()
{
    m_painted->installEventFilter(this);
    m_window->installEventFilter(this);
}

bool FirstUseWarmup::eventFilter(QObject *watched, QEvent *event)
{
    // The window's first paint comes as the painted widget's paint, later
    // ones as the window's update requests. An update request may come
    // before the window is first shown on screen, when it has nothing to
    // paint on yet: the steps (the type's, which paints as the window does)
    // wait for a paint seen.
    if (watched == m_painted && event->type() == QEvent::Paint)
        m_paintedOnce = true;
    const bool paint = m_paintedOnce
                       && ((watched == m_painted && event->type() == QEvent::Paint)
                           || (watched == m_window && event->type() == QEvent::UpdateRequest));
    if (paint && !m_busy()) {
        m_painted->removeEventFilter(this);
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, this, &FirstUseWarmup::runStep);
    }
    return QObject::eventFilter(watched, event);
}

// One step a turn of the event loop; a step due while the window has its
// own work to do again (a page turned meanwhile) waits for its paint.
void FirstUseWarmup::runStep()
{
    if (done())
        return;
    if (m_busy()) {
        awaitPaint();
        return;
    }
    const int step = m_step++;
    if (step < kHeapSlices)
        warmAllocator();
    else if (step == kHeapSlices)
        warmType();
    else if (step == kHeapSlices + 1)
        warmPreviewReader();
    else
        prepareCells();
    if (done())
        emit finished();
    else
        QTimer::singleShot(0, this, &FirstUseWarmup::runStep);
}

// The heap grows as a process first uses it, and each new page costs a
// fault on its first write: the first library shown pays that for its
// list's line index, twenty previews and their fitted pictures, where a
// later pick reuses memory an earlier one gave back. A block as large as a
// large preview, taken and given back, lets blocks of that size come from
// the heap from then on (as they do in a process that has shown a
// library); then the heap is grown a slice a step, each page written, and
// the slices are given back but the last (the highest), which is kept:
// freed memory below a block in use stays the heap's, where freed memory at
// the heap's end would go back to the system. Each page is written twice:
// by the program, as a decoded preview is, and by the system, as the
// drawings' bytes are read into their buffers. A virtual machine that keeps
// the system's view of a process's memory apart from the process's own
// charges each view's first write of a page separately, several
// microseconds a page: the first pick's reads paid that for every page of
// the twenty drawings read.
void FirstUseWarmup::warmAllocator()
{
    static_assert(kHeapSlice < kLargeBlock);
    if (m_slices.empty()) {
        // Written to, so that the compiler keeps the block.
        auto large = std::make_unique_for_overwrite<char[]>(kLargeBlock);
        *static_cast<volatile char *>(large.get()) = 0;
    }
    m_slices.push_back(std::make_unique_for_overwrite<char[]>(kHeapSlice));
    std::memset(m_slices.back().get(), 0, kHeapSlice);
    writeBySystem(m_slices.back().get(), kHeapSlice);
    if (int(m_slices.size()) < kHeapSlices)
        return;
    const auto highest = std::max_element(m_slices.begin(), m_slices.end(),
                                          [](const auto &a, const auto &b) { return std::less<>()(a.get(), b.get()); });
    m_heapFence = std::move(*highest);
    m_slices.clear();
}

// Each type's glyphs are loaded and drawn the first time they are used: the
// labels' characters, measured as the drawing list measures them and drawn
// in each control's type, at each of the fractions of a pixel a glyph is
// drawn at, into a picture of the kind the window is drawn into (the glyphs
// drawn are kept for that kind).
void FirstUseWarmup::warmType()
{
    QString characters;
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        if (c < 0x7F || c >= 0xA0)
            characters.append(QChar(c));
    }
    const QPaintDevice *device = m_window->backingStore() ? m_window->backingStore()->paintDevice() : nullptr;
    const QImage::Format format = device && device->devType() == QInternal::Image
        ? static_cast<const QImage *>(device)->format()
        : QImage::Format_ARGB32_Premultiplied;
    constexpr int kPositions = 4;
    for (QWidget *control : m_typeFrom) {
        platform::TextWidths(control->font()).width(characters);
        const QFontMetricsF metrics(control->font());
        QImage scratch(int(metrics.horizontalAdvance(characters)) + 2, int(metrics.height() + 1) * kPositions, format);
        scratch.fill(Qt::white);
        QPainter painter(&scratch);
        painter.setFont(control->font());
        for (int k = 0; k < kPositions; ++k)
            painter.drawText(QPointF(qreal(k) / kPositions, metrics.ascent() + k * (metrics.height() + 1)), characters);
    }
}

// The preview reader and the fitting of a preview to a cell, run once on
// the program's own placeholder drawing (read past the previews' cache, which
// keeps the drawings the user is shown).
void FirstUseWarmup::warmPreviewReader()
{
    try {
        const QImage preview = dwg::readPreview(m_placeholder);
        dwg::stretch(preview, preview.size() / 2, 2);
    } catch (const dwg::Error &) {
        // No placeholder to read, or none with a preview: nothing to warm.
    }
}

// A cell hidden since start-up is polished when first shown, and the first
// widget of its kind shown looks up how it is described to assistive
// technology.
void FirstUseWarmup::prepareCells()
{
    for (QWidget *cell : m_cells)
        cell->ensurePolished();
    if (!m_cells.empty())
        QAccessible::queryAccessibleInterface(m_cells.front());
}

} // namespace browse
