#include "DesktopSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace bytebench::test {

bool typeKeys(const QString& keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys.split(u' '));
    // The X server hands the keys on while this event loop keeps turning. The loop may be
    // the one that sees the process end (waitForFinished is false for a process already
    // ended), so it asks the state; xdotool that hangs is given up after ten seconds.
    QDeadlineTimer deadline(10000);
    while (xdotool.state() != QProcess::NotRunning && !xdotool.waitForFinished(10)) {
        if (deadline.hasExpired()) {
            xdotool.kill();
            xdotool.waitForFinished(1000);
            return false;
        }
        QCoreApplication::processEvents();
    }
    QTest::qWait(200);
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool makeActive(QWidget* window)
{
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // The window manager may still hold the keyboard for a moment after a focus change;
    // a key sent then never arrives. A user's next key comes later than that anyway.
    QTest::qWait(300);
    return window->isActiveWindow();
}

} // namespace bytebench::test
