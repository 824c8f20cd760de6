// Writes a PNG of every window in a typical state, for a look by eye.
#include <QDir>
#include <QTest>

#include "DeviceWindowsRig.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

class ScreenshotTests : public QObject {
    Q_OBJECT
private slots:
    void writeScreenshots();

private:
    static void save(QWidget& w, const char* name)
    {
        w.show();
        // A QVERIFY that fails here returns from save alone: the test counts as failed, but the
        // caller still goes on to the next window.
        QVERIFY(w.grab().save(QDir(BYTEBENCH_SCREENSHOT_DIR).filePath(QString(name) + ".png")));
    }
};

void ScreenshotTests::writeScreenshots()
{
    QVERIFY(QDir().mkpath(BYTEBENCH_SCREENSHOT_DIR));
    DeviceWindowsRig windows;
    DeviceRig& rig = windows.rig;
    TrafficLightsWindow& lights = windows.lights;
    SevenSegmentWindow& sevenSeg = windows.sevenSeg;
    HeaterWindow& heater = windows.heater;
    MazeWindow& maze = windows.maze;
    StepperWindow& stepper = windows.stepper;

    QVERIFY(rig.assembleOutputs(1, {0x84}));
    rig.outputs();
    save(lights, "traffic-lights");

    // Each byte sets one digit, picked by its bit 0: 0x4E is even and goes left, 0xB7 is odd and
    // goes right.
    QVERIFY(rig.assembleOutputs(2, {0x4E, 0xB7})); // "42"
    rig.outputs(2);
    save(sevenSeg, "seven-segment");

    QVERIFY(rig.assembleOutputs(3, {0x80}));
    rig.outputs();
    for (int i = 0; i < 31; ++i)
        rig.m.ports().heaterTick();
    save(heater, "heater");

    // The high nibble is the direction (4 down, 8 up), the low one the distance, so 0x4F moves the
    // head down 15.
    QVERIFY(rig.assembleOutputs(4, {0x4F, 0x4F, 0x1F, 0x14, 0x8F, 0x1F, 0x1F, 0x1A, 0x4F, 0x44}));
    rig.outputs(10);
    save(maze, "maze");

    QVERIFY(rig.assembleOutputs(5, {3, 2, 6}));
    rig.outputs(3);
    save(stepper, "stepper");

    // Six steps end with the second MOV [AL],BL, leaving 48 49 ("HI") at C0 and C1; the DB rows
    // are in RAM from assembly.
    QVERIFY(rig.assemble({"MOV AL,C0", "MOV BL,48", "MOV [AL],BL", "INC AL", "MOV BL,49", "MOV [AL],BL", "ORG D0",
                          "DB \"BYTEBENCH VDU\"", "ORG E0", "DB \"0123456789ABCDEF\"", "END"}));
    rig.steps(6);
    VduWindow vdu(rig.m);
    vdu.refresh();
    save(vdu, "vdu");

    // Two steps stop right after the PUSH, so the marks stand at IP 05 and SP BE and nothing is
    // stored at C0 yet.
    QVERIFY(rig.assemble({"MOV AL,41", "PUSH AL", "MOV [C0],AL", "DB \"Hi\"", "HALT", "END"}));
    rig.steps(2);
    RamViewWindow ram(rig.m);
    save(ram, "ram-hexadecimal");
    ram.selectTab(1);
    save(ram, "ram-ascii");
    ram.selectTab(2);
    save(ram, "ram-source");
}

std::vector<QObject*> screenshotTests()
{
    return {new ScreenshotTests};
}

} // namespace bytebench::test

#include "ScreenshotTests.moc"
