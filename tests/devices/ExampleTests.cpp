// The device examples run against the real windows: each must visibly do what its
// comments say. A PNG of each end state goes next to the other screenshots.
#include <QDir>
#include <QFile>
#include <QTest>

#include "DeviceRig.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

namespace {
QRgb rgb(const QImage& image, QPoint p)
{
    return image.pixel(p) | 0xFF000000;
}

int litPixels(const QImage& image, QRect r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(image.pixel(x, y)) > 64;
    return count;
}
} // namespace

class ExampleTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void trafficLights();
    void sevenSegmentCounter();
    void thermostat();
    void snakeMaze();
    void stepperMotor();
    void vduText();

private:
    // Loads an example, runs it until it stops or `maxSteps` steps have passed, with a
    // heater tick after every `stepsPerSecond` steps.
    void run(const char* file, int maxSteps, int stepsPerSecond = 0);
    void save(QWidget& w, const char* name);

    DeviceRig* rig = nullptr;
    TrafficLightsWindow* lights = nullptr;
    SevenSegmentWindow* sevenSeg = nullptr;
    HeaterWindow* heater = nullptr;
    MazeWindow* maze = nullptr;
    StepperWindow* stepper = nullptr;
    VduWindow* vdu = nullptr;
};

void ExampleTests::init()
{
    rig = new DeviceRig;
    lights = new TrafficLightsWindow(rig->m);
    sevenSeg = new SevenSegmentWindow(rig->m);
    heater = new HeaterWindow(rig->m);
    maze = new MazeWindow(rig->m);
    stepper = new StepperWindow(rig->m);
    vdu = new VduWindow(rig->m);
    rig->fe.onDevice = [this](Device d) {
        switch (d) {
        case Device::TrafficLights: lights->deviceChanged(); break;
        case Device::SevenSegment: sevenSeg->deviceChanged(); break;
        case Device::Heater: heater->deviceChanged(); break;
        case Device::Snake: maze->deviceChanged(); break;
        case Device::Stepper: stepper->deviceChanged(); break;
        }
    };
}

void ExampleTests::cleanup()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lights, sevenSeg, heater, maze, stepper, vdu})
        delete w;
    delete rig;
}

void ExampleTests::run(const char* file, int maxSteps, int stepsPerSecond)
{
    QFile source(QDir(BYTEBENCH_EXAMPLES_DIR).filePath(file));
    QVERIFY2(source.open(QIODevice::ReadOnly), file);
    rig->fe.source = source.readAll().toStdString();
    rig->m.sourceEdited();
    rig->m.run();
    QVERIFY2(rig->m.mayRun(), file);
    for (int step = 1; step <= maxSteps && rig->m.running(); ++step) {
        rig->m.clockTick();
        if (stepsPerSecond && step % stepsPerSecond == 0)
            rig->m.ports().heaterTick();
    }
}

void ExampleTests::save(QWidget& w, const char* name)
{
    QVERIFY(QDir().mkpath(BYTEBENCH_SCREENSHOT_DIR));
    w.show();
    QVERIFY(w.grab().save(QDir(BYTEBENCH_SCREENSHOT_DIR).filePath(QString("example-") + name + ".png")));
}

void ExampleTests::trafficLights()
{
    run("traffic_lights.asm", 6); // the third output: left red, right green
    QCOMPARE(rgb(lights->picture(), {51, 34}), qRgb(255, 0, 0));
    QCOMPARE(rgb(lights->picture(), {142, 76}), qRgb(0, 255, 0));
    save(*lights, "traffic-lights");
}

void ExampleTests::sevenSegmentCounter()
{
    run("seven_segment_counter.asm", 5000);
    QCOMPARE(rig->m.lastStop(), StopReason::Halt);
    // "99": every segment of a 9 but the lower left, on both digits.
    const QPoint lowerLeft(40, 98), upperLeft(40, 64), bottom(56, 112);
    for (int dx : {0, 84}) {
        QCOMPARE(rgb(sevenSeg->picture(), upperLeft + QPoint(dx, 0)), qRgb(255, 255, 0));
        QCOMPARE(rgb(sevenSeg->picture(), bottom + QPoint(dx, 0)), qRgb(255, 255, 0));
        QCOMPARE(rgb(sevenSeg->picture(), lowerLeft + QPoint(dx, 0)), qRgb(0, 0, 0));
    }
    save(*sevenSeg, "seven-segment");
}

void ExampleTests::thermostat()
{
    run("thermostat.asm", 4000, 5); // 800 seconds: long settled near 22 degrees
    const double t = rig->m.ports().heater().temperature;
    QVERIFY2(t > 21.0 && t < 23.0, qPrintable(QString::number(t)));
    // The column stands at 22 degrees, give or take the swing of the control loop.
    QCOMPARE(rgb(heater->picture(), {170, 150 - 63}), qRgb(255, 0, 0));
    QCOMPARE(rgb(heater->picture(), {170, 150 - 70}), qRgb(255, 255, 255));
    save(*heater, "heater");
}

void ExampleTests::snakeMaze()
{
    run("snake_maze.asm", 2000);
    QCOMPARE(rig->m.lastStop(), StopReason::Halt);
    QCOMPARE(QPoint(rig->m.ports().snake().x, rig->m.ports().snake().y), QPoint(185, 170));
    QCOMPARE(rgb(maze->picture(), {185, 170}), qRgb(255, 255, 0));
    save(*maze, "maze");
}

void ExampleTests::stepperMotor()
{
    run("stepper_motor.asm", 2000);
    QCOMPARE(rig->m.lastStop(), StopReason::Halt);
    // At pattern 8: a spoke 30 degrees anticlockwise, none where the rotor started.
    QCOMPARE(rgb(stepper->picture(), StepperWindow::pointAt(-30, 40)), qRgb(192, 192, 192));
    QCOMPARE(rgb(stepper->picture(), StepperWindow::pointAt(0, 50)), qRgb(0, 128, 128));
    save(*stepper, "stepper");
}

void ExampleTests::vduText()
{
    run("vdu_text.asm", 2000);
    QCOMPARE(rig->m.lastStop(), StopReason::Halt);
    vdu->show();
    vdu->refresh();
    const QImage screen = vdu->grab().toImage();
    const int w = vdu->cellWidth(), h = vdu->cellHeight();
    // "Hello, world" fills 12 cells of the top row, "Bytebench VDU" 13 of the second.
    QVERIFY(litPixels(screen, QRect(11 * w, 0, w, 13)) > 0);
    QCOMPARE(litPixels(screen, QRect(12 * w, 0, 4 * w, 13)), 0);
    QVERIFY(litPixels(screen, QRect(12 * w, h, w, 13)) > 0);
    QCOMPARE(litPixels(screen, QRect(0, 2 * h, 16 * w, 2 * h)), 0);
    save(*vdu, "vdu");
}

std::vector<QObject*> exampleTests()
{
    return {new ExampleTests};
}

} // namespace bytebench::test

#include "ExampleTests.moc"
