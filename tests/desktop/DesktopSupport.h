#pragma once
// Support for the tests that run the real main window on a real X server with a window
// manager (with-wm.sh): keys typed through the X server as a user types them, and a
// wait for the window manager to make a window active.
#include <QString>

class QWidget;

namespace bytebench::test {

// Types keys with xdotool into whatever window has the X focus ("ctrl+v", "shift+F9";
// several keys separated by blanks),
// then lets the program handle them. False when xdotool failed.
bool typeKeys(const QString& keys);
// Activates the window and waits until it is the active window.
bool makeActive(QWidget* window);

} // namespace bytebench::test
