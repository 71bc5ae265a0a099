#include "realinput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace realinput {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

void fake(uint8_t type, uint8_t detail, int afterMs = 0, QPoint at = {})
{
    xcb_test_fake_input(connection(), type, detail, uint32_t(afterMs), root(), int16_t(at.x()), int16_t(at.y()),
                        XCB_NONE);
    xcb_flush(connection());
}

uint8_t buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return 3;
    case Qt::MiddleButton:
        return 2;
    default:
        return 1;
    }
}

// The key code the server's keyboard gives `keysym` at, unshifted; 0 when
// none does.
uint8_t keyCode(unsigned keysym)
{
    xcb_connection_t *c = connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr),
        &std::free);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int code = 0; code < count; ++code) {
        if (syms[code * map->keysyms_per_keycode] == keysym)
            return uint8_t(setup->min_keycode + code);
    }
    return 0;
}

xcb_atom_t markerAtom()
{
    xcb_connection_t *c = connection();
    const char name[] = "QUORVEL_TEST_INPUT_ARRIVED";
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Sees the marker that arrived() sends itself come back: the server sends
// a client its events in order, so every event that came of the input sent
// before has been read by then.
class MarkerFilter : public QAbstractNativeEventFilter {
public:
    MarkerFilter(xcb_window_t window, xcb_atom_t type) : m_window(window), m_type(type) {}
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *client = static_cast<const xcb_client_message_event_t *>(message);
            if (client->window == m_window && client->type == m_type) {
                seen = true;
                return true;
            }
        }
        return false;
    }
    bool seen = false;

private:
    xcb_window_t m_window;
    xcb_atom_t m_type;
};

} // namespace

bool available()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    Reply<xcb_test_get_version_reply_t> version(xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr),
                                                &std::free);
    return version != nullptr;
}

void moveTo(QPoint global) { fake(XCB_MOTION_NOTIFY, 0, 0, global); }

// The server takes the screen's own pixels; in large type (QT_SCALE_FACTOR)
// one of the program's is more than one of those. The desktop's one screen
// lies at the origin in both.
QPoint onScreen(const QWidget *widget, QPoint local)
{
    return (widget->mapToGlobal(QPointF(local) + QPointF(0.5, 0.5)) * widget->devicePixelRatio()).toPoint();
}

void press(Qt::MouseButton button, int afterMs) { fake(XCB_BUTTON_PRESS, buttonNumber(button), afterMs); }

void release(Qt::MouseButton button, int afterMs) { fake(XCB_BUTTON_RELEASE, buttonNumber(button), afterMs); }

void click(Qt::MouseButton button)
{
    press(button);
    release(button);
}

void doubleClick(int gapMs, Qt::MouseButton button)
{
    press(button);
    release(button, gapMs);
    press(button, gapMs);
    release(button, gapMs);
}

void tapKey(unsigned keysym)
{
    const uint8_t code = keyCode(keysym);
    if (code == 0)
        return;
    fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_RELEASE, code);
}

bool arrived()
{
    xcb_connection_t *c = connection();
    // An input-only window of this program's: an event sent to it with no
    // mask comes to this program alone.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // A round trip first: the server has then carried out the input sent,
    // and made its events, before it takes the marker.
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                             &std::free);
    const xcb_atom_t type = markerAtom();
    MarkerFilter filter(window, type);
    qApp->installNativeEventFilter(&filter);
    xcb_client_message_event_t marker{};
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = window;
    marker.type = type;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&marker));
    xcb_flush(c);
    const bool seen = focus && QTest::qWaitFor([&filter] { return filter.seen; }, 30000);
    qApp->removeNativeEventFilter(&filter);
    xcb_destroy_window(c, window);
    xcb_flush(c);
    // The events read before the marker are queued for the windows: one
    // more turn hands them out, and what they posted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return seen;
}

} // namespace realinput
