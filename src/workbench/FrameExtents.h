#pragma once
// The frame a window manager gives a window, in the manager's own words: the
// _NET_FRAME_EXTENTS property it keeps on every window it frames. A window not yet
// shown can ask for it (_NET_REQUEST_FRAME_EXTENTS): the manager then works out the frame
// from the window's type and size hints and sets the property without framing it.
// Off X11, or with a window manager that says nothing, there is no answer.
#include <QMargins>
#include <optional>

class QWidget;

namespace bytebench {

// The frame the window manager says it gives w now or will give it; nothing if it has
// not said or w has no native window yet.
std::optional<QMargins> announcedFrameExtents(const QWidget* w);

// Whether there is a window manager's word to ask for at all (on X11).
bool frameExtentsCanBeAsked();

// As announcedFrameExtents, but a window not framed yet that has no answer asks the
// window manager first and waits up to waitMs for the answer. Only for a window whose
// native window exists and whose size hints are those it will be shown with.
std::optional<QMargins> askFrameExtents(const QWidget* w, int waitMs);

} // namespace bytebench
