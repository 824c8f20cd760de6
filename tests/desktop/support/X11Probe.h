#pragma once
// What the X server and the window manager say about the program's windows, read
// straight from the server, so a test does not take Qt's own idea of a frame for it.
#include <QList>
#include <QRect>

class QWidget;

namespace bytebench::test {

// The frame the window manager put around the window: the window's top-level ancestor
// below the root, in root coordinates. The client area when the window is not framed.
QRect frameOnScreen(const QWidget* window);

// Whether the window sits in a frame of the window manager's now (a hidden one is given
// back unframed, a moment after it is hidden).
bool framedByManager(const QWidget* window);

// The frame of a window the window manager has framed and mapped, once it has stopped
// changing: read until the window is viewable in a frame and the frame has stood still
// for a third of a second (the manager builds a frame in steps, and the program may
// still correct its place), for at most timeoutMs. After that, the last reading, or an
// empty rectangle if the window is not viewable in a frame by then.
// first, if given, receives the first reading of the window viewable in its frame: where
// the window came up, before any correction.
QRect settledFrame(const QWidget* window, int timeoutMs = 10000, QRect* first = nullptr);

// The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING).
QList<quintptr> stackingOrder();

// Whether window is stacked above every window of others that is managed now.
bool stackedAbove(const QWidget* window, const QList<const QWidget*>& others);

} // namespace bytebench::test
