// The real main window and its tool windows under a window manager: stored places are
// outer places (frame included) and come back the same from one start to the next, and
// every dialog opens above the always-on-top tool windows. Frames and stacking are read
// from the X server, not from Qt.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "machine/Machine.h"
#include "support/X11Probe.h"
#include "workbench/ExercisePanel.h"
#include "workbench/IniFile.h"
#include "workbench/MainWindow.h"
#include "workbench/SourceEditor.h"
#include "workbench/devices/DeviceWindows.h"
#include "workbench/help/HelpWindow.h"

namespace bytebench::test {

namespace {

constexpr int kSettle = 10000; // ms for the window manager to frame or stack a window (a busy machine is slow)

std::unique_ptr<MainWindow> start(const QString& settingsPath)
{
    WorkbenchOptions options;
    options.settingsPath = settingsPath;
    auto w = std::make_unique<MainWindow>(options);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QRect storedPlace(const IniFile& ini, const char* section, const char* prefix = nullptr)
{
    const auto key = [&](const char* plain, const char* shortName) {
        return prefix ? QString::fromLatin1(prefix) + QLatin1String(shortName) : QString::fromLatin1(plain);
    };
    const QString s = QString::fromLatin1(section);
    return {ini.readInteger(s, key("Left", "L"), -1), ini.readInteger(s, key("Top", "T"), -1),
            ini.readInteger(s, key("Width", "W"), -1), ini.readInteger(s, key("Height", "H"), -1)};
}

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager: run through with-wm.sh");
    }

    // Start, look, hide a tool window again, quit; start again from what was written:
    // every window's frame stands where the file says, and the file does not change.
    void placesRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.INI"));
        writeFile(path, "[MainWindow]\nTop=100\nLeft=150\nWidth=700\nHeight=500\n"
                        "[RamHexWindow]\nnormalT=480\nnormalL=300\nnormalW=400\nnormalH=320\n"
                        "[Vdu]\nTop=300\nLeft=700\nWidth=260\nHeight=120\n[TLight]\nTop=600\nLeft=20\n"
                        "[OneWindowAtATime]\nShow=0\n");
        QByteArray written;
        for (int run = 1; run <= 2; ++run) {
            auto w = start(path);
            QVERIFY(w);
            QCOMPARE(settledFrame(w.get(), kSettle), QRect(150, 100, 700, 500));
            QWidget* vdu = w->peripheral(PeripheralWindow::Vdu);
            QWidget* ram = w->peripheral(PeripheralWindow::RamView);
            QWidget* lights = w->peripheral(PeripheralWindow::TrafficLights);
            w->action(MenuCommand::ViewVdu)->trigger();
            w->action(MenuCommand::ViewRam)->trigger();
            w->action(MenuCommand::ViewTrafficLights)->trigger();
            QCOMPARE(settledFrame(vdu, kSettle), QRect(700, 300, 260, 120));
            QCOMPARE(settledFrame(ram, kSettle), QRect(300, 480, 400, 320));
            QCOMPARE(settledFrame(lights, kSettle).topLeft(), QPoint(20, 600));
            // A window hidden again keeps its place: the window manager hands it back
            // unframed, which must not change what is written.
            vdu->close();
            QTRY_VERIFY(!vdu->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!framedByManager(vdu), kSettle);
            QVERIFY(w->close());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray now = file.readAll();
            if (run == 2)
                QCOMPARE(now, written);
            written = now;
        }
        const IniFile back(path);
        QCOMPARE(storedPlace(back, "MainWindow"), QRect(150, 100, 700, 500));
        QCOMPARE(storedPlace(back, "Vdu"), QRect(700, 300, 260, 120));
        QCOMPARE(storedPlace(back, "RamHexWindow", "normal"), QRect(300, 480, 400, 320));
    }

    // Without a settings file: the main window 640 by 480 outside at the corner, the VDU
    // 200 by 90 outside, the RAM view 375 by 300 outside, a device window's lower right
    // corner at (640, 480).
    void defaultsAreOuterSizes()
    {
        QTemporaryDir dir;
        auto w = start(dir.filePath(QStringLiteral("bench.INI")));
        QVERIFY(w);
        QCOMPARE(settledFrame(w.get(), kSettle), QRect(0, 0, 640, 480));
        w->action(MenuCommand::ViewVdu)->trigger();
        QCOMPARE(settledFrame(w->peripheral(PeripheralWindow::Vdu), kSettle), QRect(440, 390, 200, 90));
        w->action(MenuCommand::ViewRam)->trigger();
        QCOMPARE(settledFrame(w->peripheral(PeripheralWindow::RamView), kSettle), QRect(265, 134, 375, 300));
        for (MenuCommand c : {MenuCommand::ViewTrafficLights, MenuCommand::ViewHeater, MenuCommand::ViewStepper}) {
            w->action(c)->trigger();
            const PeripheralWindow id = c == MenuCommand::ViewTrafficLights ? PeripheralWindow::TrafficLights
                                        : c == MenuCommand::ViewHeater      ? PeripheralWindow::Heater
                                                                            : PeripheralWindow::Stepper;
            // And comes up there, rather than jumping there once framed: a device window
            // cannot be resized, so its frame is not the main window's (no bottom grip).
            QRect first;
            QCOMPARE(settledFrame(w->peripheral(id), kSettle, &first).bottomRight(), QPoint(639, 479));
            QCOMPARE(first.bottomRight(), QPoint(639, 479));
        }
        QVERIFY(w->close());
    }

    // Quit before a device window was ever shown: what was written puts each one's lower
    // right corner at (640, 480) on the next start, with its own frame, not the main
    // window's (which has a grip along its bottom).
    void deviceWindowsNeverShownAreStoredInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.INI"));
        {
            auto w = start(path);
            QVERIFY(w);
            QVERIFY(w->close());
        }
        auto w = start(path);
        QVERIFY(w);
        for (PeripheralWindow id : {PeripheralWindow::TrafficLights, PeripheralWindow::SevenSegment,
                                    PeripheralWindow::Stepper, PeripheralWindow::Maze, PeripheralWindow::Heater}) {
            w->machine().ports().showPeripheral(id);
            QCOMPARE(settledFrame(w->peripheral(id), kSettle).bottomRight(), QPoint(639, 479));
        }
        QVERIFY(w->close());
    }

    // The exercise panel open at exit comes back beside the window at the next start:
    // the frame is the window's stored place widened by exactly the panel's room, the
    // panel closed gives that room back, and what is written is the window's own place,
    // start after start.
    void theExercisePanelAddsItsRoomAndTheWindowKeepsItsPlace()
    {
        QTemporaryDir dir;
        const QString exercise = dir.filePath(QStringLiteral("stop.toml"));
        writeFile(exercise, "title = \"Stop\"\n[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"Halt.\"\n");
        const QString path = dir.filePath(QStringLiteral("bench.INI"));
        writeFile(path, "[MainWindow]\nTop=100\nLeft=150\nWidth=640\nHeight=480\n[LastWork]\nFile=\nExercise=" +
                            exercise.toLocal8Bit() + "\n");
        for (int run = 1; run <= 2; ++run) {
            auto w = start(path);
            QVERIFY(w);
            ExercisePanel* panel = w->exercisePanel();
            QTRY_VERIFY(panel->isVisible());
            const int room = panel->roomInWindow();
            QVERIFY2(room > 0 && room < 400, qPrintable(QString::number(room)));
            QCOMPARE(settledFrame(w.get(), kSettle), QRect(150, 100, 640 + room, 480));
            if (run == 1) {
                panel->close();
                QTRY_COMPARE(settledFrame(w.get(), kSettle), QRect(150, 100, 640, 480));
                panel->toggleViewAction()->trigger();
                QTRY_COMPARE(settledFrame(w.get(), kSettle), QRect(150, 100, 640 + room, 480));
            }
            QVERIFY(w->close());
            QCOMPARE(storedPlace(IniFile(path), "MainWindow"), QRect(150, 100, 640, 480));
        }
    }

    // A title bar above the screen, no width and an endless height: the window comes up
    // with its title bar on the screen and a size that fits, and stays so.
    void unusablePlacesComeUpOnTheScreenAndStay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.INI"));
        writeFile(path, "[MainWindow]\nTop=-50\nLeft=-10\nWidth=0\nHeight=2147483647\n"
                        "[Vdu]\nTop=-5\nLeft=300\nWidth=2147483647\nHeight=0\n[OneWindowAtATime]\nShow=0\n");
        QRect first;
        for (int run = 1; run <= 2; ++run) {
            auto w = start(path);
            QVERIFY(w);
            QWidget* vdu = w->peripheral(PeripheralWindow::Vdu);
            w->action(MenuCommand::ViewVdu)->trigger();
            const QRect screen = w->screen()->availableGeometry();
            for (QWidget* window : {static_cast<QWidget*>(w.get()), vdu}) {
                const QRect frame = settledFrame(window, kSettle);
                // Partly off to the left is a place a user may choose: the title bar is
                // on the screen as long as enough of it lies across the screen.
                QVERIFY2(frame.top() >= screen.top() && frame.intersected(screen).width() >= 32 &&
                             frame.width() <= screen.width() && frame.height() <= screen.height() &&
                             frame.width() >= 64 && frame.height() >= 32,
                         qPrintable(QStringLiteral("%1,%2 %3x%4")
                                        .arg(frame.x())
                                        .arg(frame.y())
                                        .arg(frame.width())
                                        .arg(frame.height())));
            }
            if (run == 2)
                QCOMPARE(frameOnScreen(w.get()), first);
            first = frameOnScreen(w.get());
            QVERIFY(w->close());
        }
    }

    // Opened by the user's keys, as a user opens them: the window manager gives a new
    // window the focus, and the top of its layer, for a fresh user action only.
    void dialogsOpenAboveTheToolWindows_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("modal");
        QTest::newRow("message box") << QStringList{"alt+f", "l"} << true; // nothing to print
        QTest::newRow("print") << QStringList{"alt+f", "p"} << true;
        QTest::newRow("print setup") << QStringList{"alt+f", "e"} << true;
        QTest::newRow("open") << QStringList{"ctrl+o"} << true;
        QTest::newRow("save as") << QStringList{"alt+f", "a"} << true;
        QTest::newRow("about") << QStringList{"alt+h", "a"} << true;
        QTest::newRow("help") << QStringList{"alt+h", "c"} << false;
    }
    void dialogsOpenAboveTheToolWindows()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, modal);
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool to type as a user does");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.INI"));
        writeFile(path, "[OneWindowAtATime]\nShow=0\n");
        auto w = start(path);
        QVERIFY(w);
        // Some text, so that Print has something to print; it need not be kept.
        w->memoSource()->setPlainText(QStringLiteral("\tMOV AL,1\n\tEND"));
        const QList<QWidget*> tools{w->peripheral(PeripheralWindow::Vdu), w->peripheral(PeripheralWindow::RamView),
                                    w->peripheral(PeripheralWindow::TrafficLights)};
        for (MenuCommand c : {MenuCommand::ViewVdu, MenuCommand::ViewRam, MenuCommand::ViewTrafficLights})
            w->action(c)->trigger();
        const QList<const QWidget*> above(tools.begin(), tools.end());
        for (QWidget* tool : tools) {
            QVERIFY(QTest::qWaitForWindowExposed(tool));
            QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(tool, {w.get()}), kSettle);
        }
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        // A modal dialog runs its own loop: it is looked at from a timer inside that loop.
        bool seen = false;
        bool onTop = false;
        bool helpCovers = false;
        QTimer watch;
        watch.setInterval(100);
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget* dialog = modal ? QApplication::activeModalWidget() : w->helpWindow();
            if (seen || !dialog || !dialog->isVisible())
                return;
            seen = true;
            onTop = QTest::qWaitFor([&] { return stackedAbove(dialog, above); }, kSettle);
            if (!modal) // help beside the main window, clear of the device window it may be about
                helpCovers = settledFrame(dialog).intersects(settledFrame(tools.last()));
            dialog->close();
        });
        watch.start();
        // One key at a time: the key after one that opens a menu goes once the menu is up,
        // however long a busy machine takes to show it.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QProcess::startDetached(QStringLiteral("xdotool"), QStringList{"key", keys[i]});
            if (i + 1 < keys.size())
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), kSettle);
        }
        QTRY_VERIFY_WITH_TIMEOUT(seen, 3 * kSettle);
        QVERIFY(onTop);
        QVERIFY(!helpCovers);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        w->memoSource()->setUserModified(false);
        QVERIFY(w->close());
    }
};

} // namespace bytebench::test

QTEST_MAIN(bytebench::test::PlacementTest)
#include "PlacementTest.moc"
