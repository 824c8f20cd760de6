// Stepping back in the workbench: every view and device picture as it was at each step,
// Step Forward and Step through a recorded future, the commands' enabling, and a key
// read by the keyboard wait replayed without the wait.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/IniFile.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/ListFileView.h"
#include "workbench/RegisterPanel.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/debug/DebugController.h"
#include "workbench/debug/RewindController.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

namespace {

// Every device gets outputs, the snake a reset between moves, the screen and RAM writes.
const QString kDevices = QStringLiteral("\tMOV\tAL,84\n\tOUT\t01\n"      // lights
                                        "\tMOV\tAL,FB\n\tOUT\t02\n"      // right digit
                                        "\tMOV\tAL,4F\n\tOUT\t04\n"      // snake down
                                        "\tMOV\tAL,3\n\tOUT\t05\n"       // stepper
                                        "\tMOV\tAL,41\n\tMOV\t[C0],AL\n" // screen
                                        "\tMOV\tAL,80\n\tOUT\t03\n"      // heater on
                                        "\tMOV\tAL,1F\n\tOUT\t04\n"      // snake right
                                        "\tMOV\tAL,FF\n\tOUT\t04\n"      // snake reset
                                        "\tMOV\tAL,2\n\tOUT\t05\n"       // stepper
                                        "\tMOV\tAL,48\n\tOUT\t04\n"      // snake down
                                        "\tPUSH\tAL\n\tMOV\t[80],BL\n\tHALT\n\tEND");

// What the main window and its tool windows show.
struct Shown {
    QStringList registers; // caption and colour of each label
    QString status;
    QColor statusColour;
    int selectionStart = 0;
    QString selection;
    QString list;
    QList<QImage> windows; // device windows, the screen, the RAM view

    bool operator==(const Shown&) const = default;
};

Shown shown(Workbench& wb)
{
    MainWindow& w = wb.window();
    Shown s;
    for (int code = 0; code < kRegisterCount; ++code) {
        const QLabel* label = w.topPanel()->registers()->label(code);
        s.registers << label->text() + label->palette().color(QPalette::Window).name();
    }
    s.status = wb.status();
    s.statusColour = wb.statusBackground();
    s.selectionStart = w.memoSource()->textCursor().selectionStart();
    s.selection = wb.selectedSource();
    s.list = w.memoList()->toPlainText();
    for (int i = 0; i < kPeripheralWindowCount; ++i)
        s.windows << w.peripheral(static_cast<PeripheralWindow>(i))->grab().toImage();
    return s;
}

// Which of the views differ, for the failure message.
QString differences(const Shown& a, const Shown& b)
{
    QStringList names;
    if (a.registers != b.registers)
        names << QStringLiteral("registers");
    if (a.status != b.status || a.statusColour != b.statusColour)
        names << QStringLiteral("status ") + a.status + QStringLiteral(" / ") + b.status;
    if (a.selectionStart != b.selectionStart || a.selection != b.selection)
        names << QStringLiteral("selection ") + a.selection + QStringLiteral(" / ") + b.selection;
    if (a.list != b.list)
        names << QStringLiteral("list");
    for (int i = 0; i < a.windows.size(); ++i)
        if (a.windows[i] != b.windows[i])
            names << QString::fromLatin1(peripheralCaption(static_cast<PeripheralWindow>(i)).data());
    return names.join(QStringLiteral(", "));
}

RewindController& rewindOf(Workbench& wb)
{
    return wb.window().debugController()->rewind();
}

bool enabled(Workbench& wb, RewindController::Command c)
{
    return rewindOf(wb).action(c)->isEnabled();
}

} // namespace

class RewindTest : public QObject {
    Q_OBJECT
private slots:
    void stepBackShowsEveryViewAsItWasAndForwardComesBack()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        w.configurationPage()->checkBoxCLO()->setChecked(false); // every device window up
        wb.type(kDevices);
        wb.click(PanelButton::Assemble);
        for (int i = 0; i < kPeripheralWindowCount; ++i)
            w.showPeripheral(static_cast<PeripheralWindow>(i));
        QVERIFY(!enabled(wb, RewindController::Command::StepBack));

        // No event loop between a picture and the step after it: no timer ticks there.
        constexpr int kSteps = 20;
        QList<Shown> way{shown(wb)};
        for (int i = 0; i < kSteps; ++i) {
            w.buttonStepClick();
            way << shown(wb);
        }
        QVERIFY(enabled(wb, RewindController::Command::StepBack));
        QVERIFY(!enabled(wb, RewindController::Command::StepForward));
        for (int i = kSteps - 1; i >= 0; --i) {
            rewindOf(wb).stepBack();
            if (i == 15)
                QTest::qWait(1100); // wound back, the heater (now on) and the status line wait
            const Shown now = shown(wb);
            QVERIFY2(now == way[i], qPrintable(QStringLiteral("back at %1: %2").arg(i).arg(differences(now, way[i]))));
        }
        QVERIFY(!enabled(wb, RewindController::Command::StepBack));
        QVERIFY(enabled(wb, RewindController::Command::StepForward));
        // Forward, every other one by the Step button: it replays what was recorded.
        for (int i = 1; i <= kSteps; ++i) {
            if (i % 2)
                rewindOf(wb).stepForward();
            else
                w.buttonStepClick();
            const Shown now = shown(wb);
            QVERIFY2(now == way[i],
                     qPrintable(QStringLiteral("forward at %1: %2").arg(i).arg(differences(now, way[i]))));
        }
        QVERIFY(!enabled(wb, RewindController::Command::StepForward));

        // Back to where the last Step came to rest, then a live Continue drops the future.
        rewindOf(wb).backToPreviousStop();
        QCOMPARE(shown(wb), way[kSteps - 1]);
        wb.fastestClock();
        wb.click(PanelButton::Continue);
        QVERIFY(!enabled(wb, RewindController::Command::StepBack));
        QVERIFY(wb.waitUntilStopped());
        QCOMPARE(wb.machine().lastStop(), StopReason::Halt);
        QVERIFY(!rewindOf(wb).rewind().canStepForward());
        QVERIFY(enabled(wb, RewindController::Command::StepBack));
    }

    void backToPreviousStopAfterAFirstRunGoesToItsStart()
    {
        Workbench wb;
        wb.type(kDevices);
        wb.fastestClock();
        wb.click(PanelButton::Run);
        QVERIFY(wb.waitUntilStopped());
        QCOMPARE(wb.machine().lastStop(), StopReason::Halt);
        QVERIFY(enabled(wb, RewindController::Command::BackToPreviousStop));
        rewindOf(wb).backToPreviousStop();
        QCOMPARE(wb.machine().ipAddress(), 0);
        QCOMPARE(wb.machine().reg(AL), 0);
        QVERIFY(!enabled(wb, RewindController::Command::BackToPreviousStop));
        rewindOf(wb).stepForward();
        QCOMPARE(wb.machine().reg(AL), static_cast<int>(static_cast<std::int8_t>(0x84)));
    }

    void theCommandsFollowRecordingRunsAndEdits()
    {
        QString settings;
        {
            Workbench wb;
            wb.type(kDevices);
            wb.window().buttonStepClick();
            wb.window().buttonStepClick();
            QVERIFY(enabled(wb, RewindController::Command::StepBack));
            wb.window().memoSource()->textCursor().insertText(QStringLiteral("; edited\n"));
            QVERIFY(!enabled(wb, RewindController::Command::StepBack)); // the text is not the one recorded
            wb.click(PanelButton::Assemble);
            QVERIFY(!enabled(wb, RewindController::Command::StepBack)); // a new history
            wb.window().buttonStepClick();
            QVERIFY(enabled(wb, RewindController::Command::StepBack));
            wb.click(PanelButton::Continue);
            QVERIFY(!enabled(wb, RewindController::Command::StepBack)); // running
            wb.click(PanelButton::Stop);
            QTRY_VERIFY(enabled(wb, RewindController::Command::StepBack));

            QAction* recording = rewindOf(wb).action(RewindController::Command::Recording);
            QVERIFY(recording->isChecked());
            recording->trigger();
            QVERIFY(!enabled(wb, RewindController::Command::StepBack));
            wb.window().buttonStepClick();
            QVERIFY(!enabled(wb, RewindController::Command::StepBack));
            wb.window().memoSource()->setUserModified(false); // no question at closing
            wb.close();
            settings =
                IniFile(wb.settingsPath()).readString(RewindController::kSection, RewindController::kRecordingKey);
        }
        QCOMPARE(settings, QStringLiteral("0"));
        Workbench again({}, QStringLiteral("[Rewind]\nRecording=0\n"));
        QVERIFY(!rewindOf(again).action(RewindController::Command::Recording)->isChecked());
        QVERIFY(!rewindOf(again).rewind().recording());
    }

    void aKeyReadIsReplayedWithoutTheWait()
    {
        Workbench wb;
        wb.type(QStringLiteral("\tIN\t00\n\tMOV\t[C0],AL\n\tHALT\n\tEND"));
        KeyboardWindow* keyboard = wb.window().keyboardWindow();
        int waits = 0;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (!keyboard->waiting())
                return;
            ++waits;
            QTest::keyClick(keyboard, waits == 1 ? Qt::Key_Q : Qt::Key_Z);
        });
        answer.start(5);
        wb.click(PanelButton::Step); // the wait, answered with q
        QTRY_COMPARE(waits, 1);
        QVERIFY(!wb.machine().keyWaiting());
        wb.window().buttonStepClick();
        QCOMPARE(wb.machine().cellValue(0xC0), 0x71);
        rewindOf(wb).stepBack();
        rewindOf(wb).stepBack();
        QCOMPARE(wb.machine().reg(AL), 0);
        wb.window().buttonStepClick(); // replayed: the same key, no wait
        rewindOf(wb).stepForward();
        QCOMPARE(waits, 1);
        QVERIFY(!keyboard->isVisible());
        QCOMPARE(wb.machine().reg(AL), 0x71);
        QCOMPARE(wb.machine().cellValue(0xC0), 0x71);
    }
};

QObject* makeRewindTest()
{
    return new RewindTest;
}

} // namespace bytebench::test

#include "RewindTest.moc"
