// Keys as a user presses them on a real X server with a window manager: F1 in the tool
// windows of the real main window, F1 during the keyboard wait, Esc and F9 with Shift
// or Ctrl held. Also what the window manager is told about the Keyboard Input window,
// and that minimising it leaves the workbench on the screen.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "DesktopSupport.h"
#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/SourceEditor.h"
#include "workbench/devices/DeviceWindows.h"
#include "workbench/help/HelpWindow.h"

namespace bytebench::test {

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void f1InAToolWindowOpensItsOwnPage()
    {
        struct Case {
            PeripheralWindow window;
            const char* topic;
        };
        const Case cases[] = {
            {PeripheralWindow::SevenSegment, "SevenSegment"},
            {PeripheralWindow::TrafficLights, "TrafficLights"},
            {PeripheralWindow::Vdu, "VDU"},
            {PeripheralWindow::Heater, "Heater"},
            {PeripheralWindow::Maze, "Maze"},
            {PeripheralWindow::Stepper, "Stepper"},
            {PeripheralWindow::RamView, "RamView"},
        };
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("MOV AL,5"));
        QTextCursor cursor = w.memoSource()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        w.memoSource()->setTextCursor(cursor);
        for (const Case& c : cases) {
            w.helpWindow()->hide();
            // Shown as the program shows them, with the RAM view up beside the device
            // (showing the RAM view closes the devices under the one-at-a-time option).
            wb.machine().ports().showPeripheral(PeripheralWindow::RamView);
            wb.machine().ports().showPeripheral(c.window);
            QWidget* tool = w.peripheral(c.window);
            // Showing a tool window gives the main window back the focus; let the window
            // manager finish that before the user clicks the tool window.
            QTest::qWait(300);
            QTRY_VERIFY(w.isActiveWindow());
            QVERIFY(makeActive(tool));
            QTest::qWait(200);
            QVERIFY2(tool->isActiveWindow(), c.topic);
            QVERIFY2(tool->isVisible() && w.ramView()->isVisible(), c.topic);
            QVERIFY(typeKeys(QStringLiteral("F1")));
            QTRY_COMPARE(w.helpWindow()->currentTopic(), QString::fromLatin1(c.topic));
            QVERIFY2(tool->isVisible(), c.topic);
            QVERIFY2(w.ramView()->isVisible(), c.topic);
            // The editor's selection is the main window's F1 and stays untouched.
            QCOMPARE(w.memoSource()->textCursor().selectedText(), QStringLiteral("MOV"));
        }
        // In the main window F1 still asks for the selected word and closes the tools.
        QVERIFY(makeActive(&w));
        QVERIFY(typeKeys(QStringLiteral("F1")));
        QTRY_COMPARE(w.helpWindow()->currentTopic(), QStringLiteral("MOV"));
        QVERIFY(!w.ramView()->isVisible());
    }

    void f1DuringTheKeyboardWaitOpensItsPageAndTheWaitGoesOn()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        KeyboardWindow* keyboard = w.keyboardWindow();
        wb.type(QStringLiteral("IN 00\nHALT\nEND"));
        QString topicDuringWait;
        bool waitingAfterF1 = false;
        // The wait is a nested event loop: the keys are typed from inside it.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (!keyboard->waiting() || !topicDuringWait.isEmpty())
                return;
            answer.stop();
            QVERIFY(makeActive(keyboard));
            QVERIFY(typeKeys(QStringLiteral("F1")));
            QTRY_VERIFY(w.helpWindow()->isVisible());
            topicDuringWait = w.helpWindow()->currentTopic();
            // The page comes up beside the wait, which keeps the keys: the next one ends it.
            QTest::qWait(300);
            waitingAfterF1 = keyboard->waiting() && keyboard->isVisible() && keyboard->isActiveWindow();
            QVERIFY(typeKeys(QStringLiteral("a")));
        });
        answer.start(20);
        wb.click(PanelButton::Run);
        QTRY_VERIFY_WITH_TIMEOUT(!topicDuringWait.isEmpty() && !keyboard->isVisible(), 15000);
        QVERIFY(wb.waitUntilStopped());
        QCOMPARE(topicDuringWait, QStringLiteral("Keyboard"));
        QVERIFY(waitingAfterF1);
        QCOMPARE(wb.machine().reg(AL), 0x61);
        QCOMPARE(wb.status(), QStringLiteral(" END  Program has halted."));
    }

    // The window asks for no minimise; the window manager here offers it anyway. Used
    // during the wait, it takes neither the main window nor the RAM view along, the
    // window comes back, and the wait goes on to the next key.
    void minimisingTheKeyboardWindowLeavesTheWorkbench()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        KeyboardWindow* keyboard = w.keyboardWindow();
        wb.type(QStringLiteral("IN 00\nHALT\nEND"));
        QString hints, mainState, ramState, keyboardState;
        bool waitingAfter = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (!keyboard->waiting() || !w.ramView()->isVisible())
                return;
            answer.stop();
            QTest::qWait(500);
            hints = xprop(keyboard, "_MOTIF_WM_HINTS");
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowminimize"), QString::number(keyboard->winId())});
            QTest::qWait(1500);
            mainState = xprop(&w, "WM_STATE");
            ramState = xprop(w.ramView(), "WM_STATE");
            keyboardState = xprop(keyboard, "WM_STATE");
            waitingAfter = keyboard->waiting() && keyboard->isVisible() && !keyboard->isMinimized();
            QVERIFY(makeActive(keyboard));
            QVERIFY(typeKeys(QStringLiteral("a")));
        });
        answer.start(20);
        wb.click(PanelButton::Step); // the RAM view comes up with the first step
        QTRY_VERIFY_WITH_TIMEOUT(!hints.isEmpty() && !keyboard->isVisible(), 15000);
        // _MOTIF_WM_HINTS: flags (1: functions given), functions (8: minimise), ...
        const QStringList fields = hints.mid(hints.indexOf(u'=') + 1).split(u',');
        QVERIFY2(fields.size() >= 2, qPrintable(hints));
        const uint flags = fields[0].trimmed().toUInt(nullptr, 16);
        const uint functions = fields[1].trimmed().toUInt(nullptr, 16);
        QVERIFY2((flags & 1) && !(functions & 8), qPrintable(hints));
        QVERIFY2(mainState.contains(QStringLiteral("Normal")), qPrintable(mainState));
        QVERIFY2(ramState.contains(QStringLiteral("Normal")), qPrintable(ramState));
        QVERIFY2(keyboardState.contains(QStringLiteral("Normal")), qPrintable(keyboardState));
        QVERIFY(waitingAfter);
        QCOMPARE(wb.machine().reg(AL), 0x61);
    }

    void escAndF9ActWhateverTheShiftState()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("Again:\nINC AL\nJMP Again\nEND"));
        wb.dialogs().saveAnswers.clear();
        for (const char* modifier : {"", "shift+", "ctrl+", "ctrl+shift+"}) {
            const QString prefix = QString::fromLatin1(modifier);
            QVERIFY(makeActive(&w));
            QVERIFY(typeKeys(prefix + QStringLiteral("F9")));
            QTRY_VERIFY2(wb.machine().running(), modifier);
            QVERIFY(typeKeys(prefix + QStringLiteral("Escape")));
            QTRY_VERIFY2(!wb.machine().running(), modifier);
        }
    }

    void keyboardInputWindowHasAFixedDialogFrame()
    {
        Workbench wb;
        KeyboardWindow* keyboard = wb.window().keyboardWindow();
        QCOMPARE(keyboard->windowTitle(), QStringLiteral("Keyboard Input"));
        QCOMPARE(keyboard->size(), QSize(428, 39));
        QCOMPARE(keyboard->minimumSize(), QSize(428, 39));
        QCOMPARE(keyboard->maximumSize(), QSize(428, 39));
        const Qt::WindowFlags flags = keyboard->windowFlags();
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    }

    void captionsAreTheWindowsOwnTexts()
    {
        // What the window manager shows: no program name added by the platform.
        Workbench wb;
        MainWindow& w = wb.window();
        wb.machine().ports().showPeripheral(PeripheralWindow::TrafficLights);
        QWidget* lights = w.peripheral(PeripheralWindow::TrafficLights);
        QTRY_VERIFY(lights->isVisible());
        QCOMPARE(xWindowName(&w), QStringLiteral("\"Untitled\""));
        QCOMPARE(xWindowName(lights), QStringLiteral("\"Traffic Lights on Port One\""));
        QCOMPARE(xWindowName(w.keyboardWindow()), QStringLiteral("\"Keyboard Input\""));
    }

private:
    // A property of the window as xprop prints it.
    static QString xprop(QWidget* window, const char* property)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window->winId()), QString::fromLatin1(property)});
        xprop.waitForFinished(5000);
        return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    }

    // The window's _NET_WM_NAME as the X server holds it, in quotes.
    static QString xWindowName(QWidget* window)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_NAME")});
        xprop.waitForFinished(5000);
        const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        return out.mid(out.indexOf(u'=') + 2);
    }
};

} // namespace bytebench::test

QTEST_MAIN(bytebench::test::WindowKeysTest)
#include "WindowKeysTest.moc"
