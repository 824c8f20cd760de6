/*
 * Reads a window's frame widths from the X server over Qt's own connection.
 * announcedFrameExtents() only looks at the property, while askFrameExtents() looks first, then
 * sends the manager a request and polls the property until it appears or the time is up. Polling
 * blocks the calling thread. Built without xcb, the same functions exist but give no answer, so
 * callers need no conditional code.
 */
#include "workbench/FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if BYTEBENCH_HAVE_XCB
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <xcb/xcb.h>
#endif

namespace bytebench {

#if BYTEBENCH_HAVE_XCB

namespace {

// xcb hands over replies allocated with malloc, which the caller must free. A failed request gives
// null, which the pointer holds without calling free, so users test it before reading.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

xcb_connection_t* connection()
{
    // A build with xcb may still run on another platform, such as Wayland, where there is no X
    // connection to use.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 makes the server create a name it does not know yet, so NONE comes back only when the
    // request itself fails.
    auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's native window, only if it exists already: asking Qt for one would make it.
xcb_window_t nativeWindow(const QWidget* w)
{
    const QWindow* native = w->windowHandle();
    return native && native->handle() ? xcb_window_t(native->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

std::optional<QMargins> readExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents)
{
    auto r =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // A property that is not set comes back as a reply of type None, not as a null reply, and is
    // turned away here. Four values of 32 bits make the 16 bytes.
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 || xcb_get_property_value_length(r.get()) != 16)
        return std::nullopt;
    // left, right, top, bottom
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    for (int i = 0; i < 4; ++i) {
        if (v[i] > 1000) // not a frame anybody draws
            return std::nullopt;
    }
    // QMargins takes left, top, right, bottom, so the middle two change places: 1, 2, 30, 4 in the
    // property becomes QMargins(1, 30, 2, 4).
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

bool managerAnswersRequests(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request)
{
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    // The length counts units of 32 bits, so this reads up to 4096 atoms.
    auto r = reply(xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!r || r->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const int count = xcb_get_property_value_length(r.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == request)
            return true;
    }
    return false;
}

} // namespace

std::optional<QMargins> announcedFrameExtents(const QWidget* w)
{
    xcb_connection_t* c = connection();
    const xcb_window_t window = c ? nativeWindow(w) : xcb_window_t(XCB_WINDOW_NONE);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return readExtents(c, window, atom(c, "_NET_FRAME_EXTENTS"));
}

bool frameExtentsCanBeAsked()
{
    return connection() != nullptr;
}

std::optional<QMargins> askFrameExtents(const QWidget* w, int waitMs)
{
    xcb_connection_t* c = connection();
    const xcb_window_t window = c ? nativeWindow(w) : xcb_window_t(XCB_WINDOW_NONE);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (auto known = readExtents(c, window, extents))
        return known;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    // Without this test, a manager that does not know the request would cost the caller the whole
    // of waitMs.
    if (!managerAnswersRequests(c, root, request))
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    // The event goes to the root window, where the manager listens through the substructure masks;
    // message.window tells it which window is meant.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The answer is a property change on the window, which Qt's event queue would only
    // show later: it is read back from the server until it is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (auto answer = readExtents(c, window, extents))
            return answer;
        // Tested after the read, so the property is read at least once more after the request,
        // even with a waitMs of 0.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

#else

std::optional<QMargins> announcedFrameExtents(const QWidget*)
{
    return std::nullopt;
}

bool frameExtentsCanBeAsked()
{
    return false;
}

std::optional<QMargins> askFrameExtents(const QWidget*, int)
{
    return std::nullopt;
}

#endif

} // namespace bytebench
