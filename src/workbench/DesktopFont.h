#pragma once
// Text the workbench draws at a size of its own (the status line, the registers, the
// editors, the RAM view) grows with the desktop's font: at Qt's own default of 9 points,
// or any smaller font, it keeps its usual size exactly; a larger font scales it by the
// same ratio, so that a student who needs 20-point text gets it everywhere.
#include <QFont>

namespace bytebench {

// The font size every usual size was chosen for.
constexpr double kUsualDesktopPoints = 9.0;

// How much larger than kUsualDesktopPoints `font` is; never below 1.
double desktopFontScale(const QFont& font);
// The same for the application's font now.
double desktopFontScale();

} // namespace bytebench
