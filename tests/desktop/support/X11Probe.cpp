/*
 * Asks the X server, over Qt's own connection, where windows lie and how they are stacked.
 * readFrame climbs from a client window to its outermost ancestor; frameOnScreen takes one such
 * reading, while settledFrame repeats it until it holds still. stackingOrder reads a list kept on
 * the root window, and stackedAbove compares places in it. Without an X11 connection the results
 * are empty or false.
 */
#include "support/X11Probe.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace bytebench::test {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb hands over each reply as malloc'ed memory that the caller must release with free, not
// delete.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

// The native window the server knows now (a widget's own winId() can lag behind its
// native window's).
quintptr nativeId(const QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->winId() : w->winId();
}

// The frame around client as frameOnScreen says, and whether client is viewable inside
// a frame. The server is held while it is read, so the window manager cannot change the
// frame between the requests.
QRect readFrame(xcb_connection_t* c, xcb_window_t client, bool* framedAndViewable)
{
    // No return may come between this and the ungrab, as other clients' requests wait until then.
    xcb_grab_server(c);
    auto attributes = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr));
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    xcb_window_t w = client;
    for (;;) {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        w = tree->parent;
    }
    auto g = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    auto root = g ? reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, g->root, 0, 0), nullptr))
                  : reply<xcb_translate_coordinates_reply_t>(nullptr);
    xcb_ungrab_server(c);
    // The ungrab has no reply to wait for, so without a flush it could stay in the buffer and
    // leave the server held.
    xcb_flush(c);
    *framedAndViewable = viewable && w != client;
    if (!g || !root)
        return {};
    // The translated origin lies inside the border: an origin at (12, 34) with border 2 and width
    // 100 gives x 10, y 32 and width 104.
    const int border = g->border_width;
    return {root->dst_x - border, root->dst_y - border, g->width + 2 * border, g->height + 2 * border};
}

} // namespace

QRect frameOnScreen(const QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    bool framed = false;
    return readFrame(c, static_cast<xcb_window_t>(nativeId(window)), &framed);
}

bool framedByManager(const QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const auto w = static_cast<xcb_window_t>(nativeId(window));
    auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    return tree && tree->parent != tree->root && tree->parent != XCB_WINDOW_NONE;
}

QRect settledFrame(const QWidget* window, int timeoutMs, QRect* first)
{
    constexpr int kStill = 330;
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    if (first)
        *first = QRect();
    QElapsedTimer clock;
    clock.start();
    QRect last;
    qint64 since = -1; // when the last reading was first seen on a framed, viewable window
    for (;;) {
        bool framed = false;
        const QRect now = readFrame(c, static_cast<xcb_window_t>(nativeId(window)), &framed);
        if (framed && first && first->isNull())
            *first = now;
        // Losing the frame drops the wait altogether; a new frame or a moved rectangle starts the
        // 330 ms again from now.
        if (!framed)
            since = -1;
        else if (since < 0 || now != last)
            since = clock.elapsed();
        last = now;
        if (since >= 0 && clock.elapsed() - since >= kStill)
            return last;
        if (clock.elapsed() >= timeoutMs)
            return framed ? last : QRect();
        // Waits with the event loop running, so the program can still answer the window manager
        // between readings.
        QTest::qWait(20);
    }
}

QList<quintptr> stackingOrder()
{
    QList<quintptr> order;
    xcb_connection_t* c = connection();
    if (!c)
        return order;
    static const char name[] = "_NET_CLIENT_LIST_STACKING";
    // The 1 asks only for an existing atom, so a name nobody has registered comes back as
    // XCB_ATOM_NONE.
    auto atom = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return order;
    // The length counts 32-bit units, so at most 4096 windows are read; the value length below is
    // in bytes.
    auto prop =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!prop)
        return order;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(prop.get()));
    const int count = xcb_get_property_value_length(prop.get()) / int(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i)
        order.append(ids[i]);
    return order;
}

bool stackedAbove(const QWidget* window, const QList<const QWidget*>& others)
{
    const QList<quintptr> order = stackingOrder();
    const qsizetype at = order.indexOf(nativeId(window));
    if (at < 0)
        return false;
    for (const QWidget* other : others) {
        // An unmanaged window has index -1, which is never above at, so it cannot make the answer
        // false.
        if (order.indexOf(nativeId(other)) > at)
            return false;
    }
    return true;
}

} // namespace bytebench::test
