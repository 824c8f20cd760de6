#include "DesktopSupport.h"

#include <QApplication>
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
    // The X server hands the keys on while this event loop keeps turning.
    while (!xdotool.waitForFinished(10))
        QCoreApplication::processEvents();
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
