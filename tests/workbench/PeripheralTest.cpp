// Device windows as the main window shows and hides them: View menu and tool
// buttons, the one-at-a-time option, OUT, the close box, Edit, and Alt+X/Y/Z.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTextCursor>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/SourceEditor.h"
#include "workbench/TopPanel.h"
#include "workbench/WindowPlacement.h"
#include "workbench/devices/DeviceWindows.h"
#include "workbench/help/HelpWindow.h"

namespace bytebench::test {

namespace {
QList<PeripheralWindow> visibleWindows(MainWindow& w)
{
    QList<PeripheralWindow> shown;
    for (int i = 0; i < kPeripheralWindowCount; ++i) {
        const auto id = static_cast<PeripheralWindow>(i);
        if (w.peripheral(id)->isVisible())
            shown << id;
        if (w.peripheral(id)->isVisible() != w.machine().ports().peripheralVisible(id))
            shown << PeripheralWindow(99); // the window and the machine disagree
    }
    return shown;
}
} // namespace

class PeripheralTest : public QObject {
    Q_OBJECT
private slots:
    void oneAtATimeDecidesWhatStaysUp()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        QVERIFY(visibleWindows(w).isEmpty()); // all created hidden
        wb.click(PanelButton::ShowMaze);
        w.action(MenuCommand::ViewTrafficLights)->trigger();
        QCOMPARE(visibleWindows(w), QList<PeripheralWindow>{PeripheralWindow::TrafficLights});
        QCOMPARE(QApplication::activeWindow(), &w); // the main window keeps its keys

        w.configurationPage()->checkBoxCLO()->setChecked(false);
        wb.click(PanelButton::ShowMaze);
        wb.click(PanelButton::ShowVdu);
        QCOMPARE(visibleWindows(w), (QList<PeripheralWindow>{PeripheralWindow::TrafficLights, PeripheralWindow::Maze,
                                                             PeripheralWindow::Vdu}));
        // The close box only hides, and the machine hears of it.
        w.peripheral(PeripheralWindow::Maze)->close();
        QCOMPARE(visibleWindows(w), (QList<PeripheralWindow>{PeripheralWindow::TrafficLights, PeripheralWindow::Vdu}));

        w.configurationPage()->checkBoxCLO()->setChecked(true);
        wb.click(PanelButton::ShowRam);
        QCOMPARE(visibleWindows(w), QList<PeripheralWindow>{PeripheralWindow::RamView});
        // Edit closes the RAM view even with the option off.
        w.configurationPage()->checkBoxCLO()->setChecked(false);
        wb.click(PanelButton::ShowStepper);
        wb.click(PanelButton::Edit);
        QCOMPARE(visibleWindows(w), QList<PeripheralWindow>{PeripheralWindow::Stepper});
    }

    void outToAPortBringsItsWindowUp()
    {
        Workbench wb;
        wb.type(QStringLiteral("MOV AL,84\nOUT 01\nMOV [C0],AL\nEND"));
        // Step assembles and runs the MOV; it shows the RAM view, which closes the devices.
        wb.click(PanelButton::ShowHeater);
        wb.click(PanelButton::Step);
        QCOMPARE(visibleWindows(wb.window()), QList<PeripheralWindow>{PeripheralWindow::RamView});
        wb.click(PanelButton::ShowHeater);
        wb.click(PanelButton::Step);
        QCOMPARE(visibleWindows(wb.window()),
                 (QList<PeripheralWindow>{PeripheralWindow::TrafficLights, PeripheralWindow::RamView}));
        wb.click(PanelButton::Step);
        QCOMPARE(visibleWindows(wb.window()),
                 (QList<PeripheralWindow>{PeripheralWindow::Vdu, PeripheralWindow::RamView}));
    }

    void hiddenButtonsSwitchTheRamViewTabs()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        RamViewWindow* ram = w.ramView();
        ram->setSourcePlacement(QRect(10, 150, 600, 280));
        wb.key(Qt::Key_Z, Qt::AltModifier);
        QTRY_COMPARE(ram->currentTab(), 2);
        QVERIFY(!ram->isVisible());
        QCOMPARE(ram->windowTitle(), QStringLiteral("RAM SourceCode View"));
        QCOMPARE(outerGeometry(ram).size(), QSize(600, 280));
        wb.click(PanelButton::ShowRam);
        QVERIFY(ram->isVisible());
        QCOMPARE(ram->currentTab(), 2);
        wb.key(Qt::Key_Y, Qt::AltModifier);
        QTRY_COMPARE(ram->windowTitle(), QStringLiteral("RAM ASCII View"));
        wb.key(Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(ram->windowTitle(), QStringLiteral("RAM Hexadecimal View"));
        QCOMPARE(ram->currentTab(), 0);
    }

    // F1 in the main window: devices and RAM view closed, the topic of the selected word,
    // the selection collapsed. F1 in a device window: that window's topic.
    void f1OpensTheTopicOfTheSelection()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("  mov AL,5\nEND"));
        wb.click(PanelButton::ShowMaze);
        wb.click(PanelButton::ShowRam);
        w.configurationPage()->checkBoxCLO()->setChecked(true);
        wb.click(PanelButton::ShowMaze);
        QTextCursor cursor = w.memoSource()->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(6, QTextCursor::KeepAnchor); // " mov " with a blank each side
        w.memoSource()->setTextCursor(cursor);
        wb.key(Qt::Key_F1);
        QCOMPARE(w.helpWindow()->currentTopic(), QStringLiteral("MOV"));
        QVERIFY(visibleWindows(w).isEmpty());
        QCOMPARE(w.memoSource()->textCursor().selectionStart(), 1);
        QVERIFY(!w.memoSource()->textCursor().hasSelection());

        wb.key(Qt::Key_F1); // nothing selected now
        QCOMPARE(w.helpWindow()->currentTopic(), QStringLiteral("Contents001"));

        emit w.peripheral(PeripheralWindow::Heater)->helpRequested(5);
        QCOMPARE(w.helpWindow()->currentTopic(), QStringLiteral("Heater"));
    }
};

QObject* makePeripheralTest()
{
    return new PeripheralTest;
}

} // namespace bytebench::test

#include "PeripheralTest.moc"
