#include "desktop.h"

#include "platform/onscreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace desktop {
namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = connection();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a window's property (none when it has none).
std::vector<uint32_t> property(xcb_window_t window, const char *name, xcb_atom_t type)
{
    xcb_connection_t *c = connection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(name), type, 0, 64), nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto *items = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

// A message to the window manager about `window`, as EWMH has clients send
// it: to the root window, for whoever redirects its children.
void tellWindowManager(xcb_window_t window, const char *message, std::array<uint32_t, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(message);
    for (size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(connection(), 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection());
}

xcb_window_t nativeOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? xcb_window_t(handle->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

// A window of the test's own, never shown, that the handshake asks about.
xcb_window_t handshakeWindow()
{
    static xcb_window_t window = XCB_WINDOW_NONE;
    if (window == XCB_WINDOW_NONE) {
        xcb_connection_t *c = connection();
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    return window;
}

// The window manager answers _NET_REQUEST_FRAME_EXTENTS by setting the
// extents on the window asked about; it handles the requests it gets in
// order, so by then it has handled every earlier one of this program.
bool syncWithWindowManager()
{
    const xcb_window_t window = handshakeWindow();
    xcb_delete_property(connection(), window, atom("_NET_FRAME_EXTENTS"));
    tellWindowManager(window, "_NET_REQUEST_FRAME_EXTENTS", {0, 0, 0, 0, 0});
    const bool answered = QTest::qWaitFor(
        [window] { return !property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).empty(); }, 30000);
    // What the window manager told the program's windows before its answer
    // is read by now: the program takes it in.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return answered;
}

// Whether a shown window is still to place itself once more, as the
// desktop first shows it framed.
bool placementsToCome()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget *w) { return w->isVisible() && platform::placementToCome(w); });
}

} // namespace

QString describe(const Place &place)
{
    const QRect &f = place.frame;
    return QStringLiteral("%1,%2 %3x%4%5")
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height())
        .arg(place.maximised ? QStringLiteral(" maximised") : QString());
}

bool managed()
{
    if (!connection())
        return false;
    const std::vector<uint32_t> check = property(root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return !check.empty() && check.front() != XCB_WINDOW_NONE;
}

Place placeOf(const QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t native = nativeOf(window);
    Place place;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, native), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, native, root(), 0, 0), nullptr), &std::free);
    if (!size || !at)
        return place;
    place.inside = QRect(at->dst_x, at->dst_y, size->width, size->height);
    // left, right, top, bottom
    const std::vector<uint32_t> extents = property(native, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    place.frame = extents.size() == 4
        ? place.inside.marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])))
        : place.inside;
    const std::vector<uint32_t> state = property(native, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const auto has = [&state](xcb_atom_t a) { return std::find(state.begin(), state.end(), a) != state.end(); };
    place.maximised = has(atom("_NET_WM_STATE_MAXIMIZED_VERT")) && has(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    return place;
}

bool settle()
{
    for (int handshake = 0; handshake < 50; ++handshake) {
        // A placement still to come before the handshake may have been
        // made while the program took in the answer: one more handshake
        // then sees the window manager carry it out.
        const bool placing = placementsToCome();
        if (!syncWithWindowManager())
            return false;
        if (!placing && !placementsToCome())
            return true;
    }
    return false;
}

namespace {
// Adds (1) or removes (0) both maximised states, asked by an application (1).
void setMaximised(const QWidget *window, uint32_t add)
{
    tellWindowManager(nativeOf(window), "_NET_WM_STATE",
                      {add, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0});
}
} // namespace

void maximise(const QWidget *window) { setMaximised(window, 1); }

void restore(const QWidget *window) { setMaximised(window, 0); }

void pressCloseBox(const QWidget *window)
{
    // The time of the press (none known), asked by a pager (2), as a click
    // on the title bar's close box is.
    tellWindowManager(nativeOf(window), "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0});
}

} // namespace desktop
