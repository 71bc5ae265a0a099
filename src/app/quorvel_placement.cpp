// The window's placement: restored as the window is shown at the end of its
// load, saved when the window closes (unless minimised); Esc closes through the cancel button.
#include "app/quorvel.h"

#include "dwg/dwgviewx.h"
#include "libedit/printlib.h"
#include "platform/forms.h"
#include "platform/framegeometry.h"
#include "platform/onscreen.h"
#include "settings/registry.h"
#include "platform/services.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
struct Key {
    const char *name;
    int def;   // twips
};
const Key kLeft{"MainLeft", 1000}, kTop{"MainTop", 1000}, kWidth{"MainWidth", 6500}, kHeight{"MainHeight", 6500};

// A stored value in twips; its default when absent or not a whole number.
int storedTwips(const Key &k)
{
    bool ok = false;
    const int v = platform::GetSetting(QLatin1String(k.name), QString::number(k.def)).trimmed().toInt(&ok);
    return ok ? v : k.def;
}

void storeTwips(const Key &k, int pixels)
{
    platform::SaveSetting(QLatin1String(k.name), QString::number(platform::toTwips(pixels)));
}
} // namespace

// Where the window goes: the stored outer rectangle of its frame, with two
// repairs. A width or height that is not
// positive takes its default. A rectangle that shows less than a corner of
// 100 x 50 pixels on every screen is moved to the default position on the
// primary screen, shrunk to fit it where needed.
QRect Quorvel::placementFromStore()
{
    int w = storedTwips(kWidth), h = storedTwips(kHeight);
    if (w <= 0)
        w = kWidth.def;
    if (h <= 0)
        h = kHeight.def;
    QRect r(platform::twips(storedTwips(kLeft)), platform::twips(storedTwips(kTop)),
            std::max(1, platform::twips(w)), std::max(1, platform::twips(h)));
    const auto screens = QGuiApplication::screens();
    for (const QScreen *s : screens) {
        const QRect seen = s->availableGeometry().intersected(r);
        if (seen.width() >= std::min(100, r.width()) && seen.height() >= std::min(50, r.height()))
            return r;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return r;
    const QRect avail = primary->availableGeometry();
    r.setSize(r.size().boundedTo(avail.size() - QSize(platform::twips(kLeft.def), platform::twips(kTop.def))));
    r.moveTopLeft(avail.topLeft() + QPoint(platform::twips(kLeft.def), platform::twips(kTop.def)));
    return r;
}

// The stored frame, with the frame the desktop drew around the window as it
// last closed in this run taken as the one it will draw (on the first load
// of a run none is known: the window is placed once more when framed). A
// window that closed maximised in this run, the store still holding its
// maximised bounds, comes back maximised over the inside it had before.
void Quorvel::showPlaced()
{
    const MainPlace &last = m_state.place;
    const QRect stored = placementFromStore();
    const bool maximised = last.maximisedAt(stored);
    if (maximised)
        platform::placeInside(this, last.normalInside, last.normalFrame);
    else
        platform::placeFrame(this, stored, last.normalFrame);
    if (maximised)
        showMaximized();
    else
        show();
}

void Quorvel::Form_Unload(int &cancel)
{
    Q_UNUSED(cancel);
    // A minimised window has no placement worth keeping: the stored one stays.
    if (!isMinimized()) {
        // The outer rectangle, frame and title bar included, since the next
        // start places the frame by it (placementFromStore()); a maximised
        // window's are its maximised bounds.
        const QRect frame = platform::frameRect(this);
        storeTwips(kLeft, frame.x());
        storeTwips(kTop, frame.y());
        storeTwips(kWidth, frame.width());
        storeTwips(kHeight, frame.height());
        MainPlace &place = m_state.place;
        place.stored = frame;
        place.maximised = isMaximized();
        place.normalInside = normalGeometry();
        const QMargins drawn = platform::drawnFrame(this);
        if (!place.maximised && !drawn.isNull())
            place.normalFrame = drawn;
    }
    platform::forms::unload<PrintLib>();
}

void Quorvel::Form_Terminate() { platform::forms::unload<PrintLib>(); }

void Quorvel::closeWindow() { platform::forms::unload(this); }

// In Enlarge Mode the enlarged drawing is fitted to the viewer again.
void Quorvel::Form_Resize()
{
    if (!m_browser || !m_browser->enlargeMode())
        return;
    DwgViewX *viewer = m_browser->viewer();
    viewer->ZoomExtents();
    viewer->show();
}
