#pragma once
// Outer places of top-level windows. A window's place is its frame's top-left corner and
// its frame's size, but Qt sizes a window by its client area, and the frame is only
// known once the window manager has framed the window. Until then these functions take
// the frame the window manager said the window would get, asked for just before the
// window is first shown (see FrameExtents.h); failing that, the frame of the window's
// parent window as the likely one. Either way the window is corrected when its own frame
// becomes known (shortly after it is first shown). Without a window manager the frame
// is empty and the outer place is the client place.
#include <QPoint>
#include <QRect>
#include <QSize>

#include "workbench/ScreenPlacement.h"

class QWidget;

namespace bytebench {

// The smallest client size any window is given from a stored place.
inline constexpr QSize kSmallestClient{64, 32};

// The window's outer place: its frame once known; before that, the place asked for.
QRect outerGeometry(const QWidget* window);

// The outer place to store: as outerGeometry, except that a window never framed whose
// frame the window manager has not told yet is given its native window and asked first
// (its frame was guessed from its parent's, which a window of fixed size does not have).
QRect outerGeometryToStore(QWidget* window);

// Puts the frame's top-left corner at outer's and makes the frame outer's size.
void setOuterGeometry(QWidget* window, const QRect& outer);
// Puts the frame's top-left corner at topLeft; the size stays.
void setOuterPosition(QWidget* window, QPoint topLeft);
// Puts the frame's lower right corner at corner (the frame ends just before it).
void setOuterBottomRight(QWidget* window, QPoint corner);

// Makes the window delta pixels wider (narrower when negative) than it was at the client
// width fromWidth, frame and all; a place still being put right on the screen (the
// window just shown) is given that width too.
void widenOuter(QWidget* window, int fromWidth, int delta);

// A stored outer place made usable on the application's screens (see ontoVisibleScreen)
// for this window: at least its minimum size, or kSmallestClient, with its frame.
QRect reachablePlace(const QWidget* window, const ScreenRect& stored);

} // namespace bytebench
