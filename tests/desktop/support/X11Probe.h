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

// The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING).
QList<quintptr> stackingOrder();

// Whether window is stacked above every window of others that is managed now.
bool stackedAbove(const QWidget* window, const QList<const QWidget*>& others);

} // namespace bytebench::test
