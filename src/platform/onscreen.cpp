#include "platform/onscreen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QLayout>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace platform {
namespace {

// The window the user worked in last. Most windows are opened by one that
// hides itself first (the main window does), so as they show no window is
// active; this one still tells where the user was.
QPointer<QWindow> &lastWorkedIn()
{
    static QPointer<QWindow> window;
    return window;
}

// Where a window was while it was last shown. A hidden window's own
// geometry cannot tell: a window manager that stops managing it (it is
// withdrawn) puts it where its frame was and takes the frame away, so a
// window opened over it once it has settled would be centred a title bar
// too high.
class ShownPlace : public QObject {
public:
    explicit ShownPlace(QWindow *window) : QObject(window) { window->installEventFilter(this); }

    QRect inside;
    QMargins frame;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            const auto *window = static_cast<const QWindow *>(watched);
            inside = window->geometry();
            frame = window->frameMargins();
        }
        return false;
    }
};

const ShownPlace *shownPlaceOf(const QWindow *window)
{
    return window ? window->findChild<const ShownPlace *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void trackWorkedIn()
{
    static const QMetaObject::Connection tracking =
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *w) {
            if (w && (w->type() == Qt::Window || w->type() == Qt::Dialog || w->type() == Qt::Tool)) {
                lastWorkedIn() = w;
                if (!shownPlaceOf(w))
                    new ShownPlace(w);
            }
        });
    Q_UNUSED(tracking);
}

// The opener's inside and frame: as it was last shown while it is hidden.
const ShownPlace *hiddenPlaceOf(const QWindow *opener)
{
    const ShownPlace *shown = shownPlaceOf(opener);
    return shown && !opener->isVisible() && shown->inside.isValid() ? shown : nullptr;
}

// The window `window` is opened from: its parent's, or the one it is kept
// in front of, else the one the user works or last worked in.
QWindow *openerOf(const QWidget *window)
{
    if (const QWidget *parent = window->parentWidget())
        return parent->window()->windowHandle();
    if (const QWindow *handle = window->windowHandle(); handle && handle->transientParent())
        return handle->transientParent();
    const QWidget *active = QApplication::activeWindow();
    if (active && active != window && active->windowHandle())
        return active->windowHandle();
    QWindow *last = lastWorkedIn();
    return last != window->windowHandle() ? last : nullptr;
}

QScreen *screenFor(const QWidget *window, const QWindow *opener)
{
    if (opener && opener->screen())
        return opener->screen();
    if (QScreen *s = QGuiApplication::screenAt(window->geometry().center()))
        return s;
    return QGuiApplication::primaryScreen();
}

// The window's own frame once the desktop has drawn it; until then the one
// drawn around the window it was opened from, which the same window
// manager decorates alike.
QMargins frameMargins(const QWidget *window, const QWindow *opener)
{
    const QMargins own = drawnFrame(window);
    if (!own.isNull() || !opener)
        return own;
    const ShownPlace *hidden = hiddenPlaceOf(opener);
    return hidden ? hidden->frame : opener->frameMargins();
}

// In large type (a scale factor) one of the program's pixels covers, say,
// a pixel and a half of the screen's: the edges of the screen's free area
// and a window's place and size are each rounded to the nearest pixel of
// the other, and the frame the desktop draws, measured in the screen's
// pixels, to the program's nearest. A window kept within the program's
// pixels that lie wholly on the free area, its frame taken a pixel wider
// on each side than it reads, is wholly on the screen however each of them
// rounds; unscaled, nothing is rounded.
QRect wholePixels(const QRect &area, qreal ratio)
{
    if (ratio == 1.0)
        return area;
    // Each edge lies within half a pixel of ours of where we read it.
    const auto lowEdge = [ratio](int edge) { return int(std::ceil(std::floor((edge + 0.5) * ratio) / ratio)); };
    const auto highEdge = [ratio](int edge) { return int(std::floor(std::ceil((edge - 0.5) * ratio) / ratio)); };
    return QRect(QPoint(lowEdge(area.left()), lowEdge(area.top())),
                 QPoint(highEdge(area.left() + area.width()) - 1, highEdge(area.top() + area.height()) - 1));
}

QMargins widestFrame(const QMargins &frame, qreal ratio)
{
    return ratio == 1.0 ? frame : frame + 1;
}

// The free area of `screen` a window is kept within.
QRect freeArea(const QScreen *screen)
{
    return wholePixels(screen->availableGeometry(), screen->devicePixelRatio());
}

// Where the frame `outer` of `window` goes: no larger than `area` unless
// the window's minimum size is, and moved into `area` (to its top left
// where it is still larger).
QRect inside(const QWidget *window, QRect outer, const QMargins &margins, const QRect &area)
{
    const QSize inner = outer.size().boundedTo(area.size()).shrunkBy(margins).expandedTo(window->minimumSize());
    outer.setSize(inner.grownBy(margins));
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer;
}

// Where a window opened from `opener` is centred: on the middle of the
// opener's inside. Its frame cannot tell: an opener that hides as it opens
// the window has none while hidden, and the same window manager frames the
// two alike.
std::optional<QPoint> centreOver(const QWidget *window, const QWindow *opener)
{
    if (const ShownPlace *hidden = hiddenPlaceOf(opener))
        return hidden->inside.center();
    if (opener)
        return opener->geometry().center();
    if (const QScreen *screen = screenFor(window, opener))
        return screen->availableGeometry().center();
    return std::nullopt;
}

// A window that even at its smallest is larger than the screen's free
// area would keep controls beyond the edge, out of reach: its controls go
// into a scrolled pane that takes the window's place, the window keeps its
// largest size and may be as small as the screen. Done once, as it first
// shows; the controls keep their places among themselves, and the keyboard
// its order through them (the window they belong to stays the same).
void scrollWhenLarger(QWidget *window, const QSize &room)
{
    const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (smallest.width() <= room.width() && smallest.height() <= room.height())
        return;
    const QSize largest = window->maximumSize();
    auto *scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(window->backgroundRole());
    scroll->setFocusPolicy(Qt::NoFocus); // no stop of its own for Tab between the controls
    auto *pane = new QWidget;
    pane->setMinimumSize(smallest);
    scroll->setWidget(pane);
    // The window's layout, with the controls it holds, goes to the pane;
    // then the controls placed by hand, where they were.
    if (QLayout *layout = window->layout()) {
        const QMargins margins = layout->contentsMargins(); // a window's default differs from a pane's
        pane->setLayout(layout);
        layout->setContentsMargins(margins);
    }
    for (QWidget *control : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control == scroll || control->isWindow())
            continue;
        const bool shown = !control->isHidden();
        const QRect place = control->geometry();
        control->setParent(pane);
        control->setGeometry(place);
        control->setVisible(shown);
    }
    auto *frame = new QVBoxLayout(window);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
    // Room for the scroll bars, so that one needed across does not bring
    // the other.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const QSize bars(bar, bar);
    window->setMinimumSize(0, 0);
    window->setMaximumSize((largest + bars).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
    window->resize(window->size() + bars);
    scroll->show();
}

// Whether a window larger than the screen even at its smallest becomes a
// scrolled pane (a dialog keeps its controls as they are).
enum class Larger { Scrolls, Stays };

// Moves `window` into its screen, at `size` when given; its inside centred
// on `centre` first, when given.
void place(QWidget *window, const QWindow *opener, std::optional<QPoint> centre, Larger larger,
           std::optional<QSize> size = {})
{
    const QScreen *screen = screenFor(window, opener);
    if (!screen)
        return;
    const QRect area = freeArea(screen);
    const QMargins margins = widestFrame(frameMargins(window, opener), screen->devicePixelRatio());
    if (larger == Larger::Scrolls)
        scrollWhenLarger(window, area.size().shrunkBy(margins));
    QRect inner(window->geometry().topLeft(), size.value_or(window->size()));
    if (centre)
        inner.moveCenter(*centre);
    // Placed by its inside, which the window system puts where it is told
    // whether or not it knows the frame yet.
    const QRect placed = inside(window, inner.marginsAdded(margins), margins, area).marginsRemoved(margins);
    if (placed != window->geometry())
        window->setGeometry(placed);
}

// A window that asks for no title bar gets no frame from the desktop: it
// is shown framed as it is first exposed.
bool untitled(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    return flags.testFlag(Qt::FramelessWindowHint)
        || (flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowTitleHint));
}

// Watches the native window of its window, whose child it is, until the
// desktop has shown it framed; does what was asked, once, and goes.
class WhenFramed : public QObject {
public:
    WhenFramed(QWidget *window, std::function<void(const QMargins &)> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        window->windowHandle()->installEventFilter(this);
    }

    bool waiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Not on a resize: the window's own resizing would wear out the
        // patience before the desktop has framed it.
        const QEvent::Type type = event->type();
        if (!m_waiting || (type != QEvent::Expose && type != QEvent::Move) || !m_window || !m_window->isVisible())
            return false;
        // Not while it is unexposed: as the desktop takes a window in hand
        // it may report a passing place of it, which a placement made then
        // would be undone by.
        if (!m_window->windowHandle()->isExposed())
            return false;
        // The first expose may come before the window system has learnt
        // the frame: the move that brings it follows.
        const QMargins frame = drawnFrame(m_window);
        if (frame.isNull() && !untitled(m_window) && ++m_unframed < kPatience)
            return false;
        watched->removeEventFilter(this);
        m_waiting = false;
        m_then(frame);
        deleteLater();
        return false;
    }

private:
    static constexpr int kPatience = 16;
    QPointer<QWidget> m_window;
    std::function<void(const QMargins &)> m_then;
    int m_unframed = 0;
    bool m_waiting = true;
};

// Whether `window` kept the size it was placed at: in large type the window
// system may give it back a pixel off, rounded to its pixels and back.
bool keptSize(const QWidget *window, const QSize &placedAt)
{
    const int slack = window->devicePixelRatio() == 1.0 ? 0 : 1;
    const QSize change = window->size() - placedAt;
    return std::abs(change.width()) <= slack && std::abs(change.height()) <= slack;
}

// Places the window as it is first shown, unless it has placed itself, and
// keeps where it is each time it hides: a window opened over it then is
// centred where it was, though it never had the keyboard.
class OnScreen : public QObject {
public:
    explicit OnScreen(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            if (!shownPlaceOf(m_window->windowHandle()))
                new ShownPlace(m_window->windowHandle());
            if (!m_window->testAttribute(Qt::WA_Moved))
                placeOnScreen(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};

// Places `window` centred over `opener` now, and once more as it first
// appears.
void placeCentred(QWidget *window, QWindow *opener, Larger larger)
{
    trackWorkedIn();
    const std::optional<QPoint> centre = centreOver(window, opener);
    place(window, opener, centre, larger);
    window->winId(); // the native window, to ask whether it shows already
    if (window->windowHandle()->isExposed())
        return;
    // Placed once more when the desktop first shows it framed, by the frame
    // drawn (the one guessed before it showed is not always the one it
    // gets, and a larger one could reach beyond the screen's edge; otherwise
    // its inside stays where it is), unless it has been resized meanwhile.
    // In large type it is placed again at the size it was placed at, so
    // that it lands where it would have without the rounding.
    const QSize size = window->size();
    whenFramed(window, [window, opener = QPointer<QWindow>(opener), centre, larger, size](const QMargins &) {
        if (keptSize(window, size))
            place(window, opener, centre, larger, size);
    });
}

} // namespace

void placeOnScreen(QWidget *window)
{
    trackWorkedIn();
    placeCentred(window, openerOf(window), Larger::Scrolls);
}

void placeOver(QWidget *dialog, const QWidget *opener)
{
    placeCentred(dialog, opener ? opener->window()->windowHandle() : nullptr, Larger::Stays);
}

void keepOnScreen(QWidget *window)
{
    trackWorkedIn();
    new OnScreen(window);
}

QRect withinScreens(const QWidget *window, const QRect &outer, const QMargins &frame)
{
    QRegion free;
    const QScreen *most = nullptr;
    qint64 mostSeen = -1;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        free += freeArea(screen);
        const QRect seen = area.intersected(outer);
        const qint64 seenArea = seen.isEmpty() ? 0 : qint64(seen.width()) * seen.height();
        if (seenArea > mostSeen) {
            most = screen;
            mostSeen = seenArea;
        }
    }
    if (!most)
        return outer;
    // The frame as wide as it may be on the screen that shows most of it.
    const QMargins widest = widestFrame(frame, most->devicePixelRatio());
    const QRect widestOuter = outer.marginsRemoved(frame).marginsAdded(widest);
    if (free.intersected(widestOuter) == QRegion(widestOuter))
        return outer;
    return inside(window, widestOuter, widest, freeArea(most)).marginsRemoved(widest).marginsAdded(frame);
}

QMargins drawnFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle)
        return {};
    // A frame still being made can read as none or as less than none.
    const QMargins frame = handle->frameMargins();
    const bool made = frame.left() >= 0 && frame.top() > 0 && frame.right() >= 0 && frame.bottom() >= 0;
    return made ? frame : QMargins();
}

void whenFramed(QWidget *window, std::function<void(const QMargins &frame)> then)
{
    window->winId(); // the native window, to watch for its first appearance
    new WhenFramed(window, std::move(then));
}

bool placementToCome(const QWidget *window)
{
    const QObjectList &children = window->children();
    return std::any_of(children.begin(), children.end(), [](const QObject *child) {
        const auto *watch = dynamic_cast<const WhenFramed *>(child);
        return watch && watch->waiting();
    });
}

} // namespace platform
