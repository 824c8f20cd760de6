#pragma once
// Stored window places are applied as they stand, partly off the screen included. A
// place with no usable part on any screen (a screen that is gone, a hand-edited file)
// would leave a window the user can never reach: such a place is moved, at its size,
// onto the nearest screen's available area.
#include <QPoint>
#include <QSize>

namespace bytebench {

inline constexpr int kMinVisible = 32;

// The top-left corner a window of this size should take for the stored corner: the
// stored one when at least kMinVisible pixels of the window each way (all of it when
// smaller) lie on one screen's available area; otherwise the window is brought onto the
// nearest screen, just inside its edge, or at its top-left corner when it does not fit.
// Any int is accepted: nothing here overflows. Without screens, the stored corner.
QPoint ontoVisibleScreen(QPoint stored, QSize size);

} // namespace bytebench
