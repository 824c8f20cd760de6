// The device pictures, read back pixel by pixel at the coordinates the drawings use.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "DeviceRig.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

namespace {
// Runs small programs that send values to a device port, then compares single pixels and label
// texts of the device's window with the expected drawing. The path is the same in the tests that
// run a program: the rig assembles one MOV and OUT pair per value, outputs() runs the next pair,
// and the front end's onDevice hook passes the change to the window under test. The hook has to be
// set before the first output, or the window is not told of it. Pictures and rotor positions build
// on earlier outputs, so the order of the values matters.
const QRgb kRed = qRgb(255, 0, 0), kYellow = qRgb(255, 255, 0), kGreenLamp = qRgb(0, 255, 0), kBlack = qRgb(0, 0, 0),
           kWhite = qRgb(255, 255, 255), kLimeField = qRgb(0, 255, 0), kSilver = qRgb(192, 192, 192),
           kTealDisc = qRgb(0, 128, 128);

QRgb rgb(const QImage& image, int x, int y)
{
    // Forces the alpha byte to FF, as qRgb does for the constants above, so that a comparison
    // depends on the colour alone.
    return image.pixel(x, y) | 0xFF000000;
}
QRgb rgb(const QImage& image, QPoint p)
{
    return rgb(image, p.x(), p.y());
}
// The stepper's bit line is written over the right of the disc and the coil ring.
bool underBitLine(QPoint p)
{
    // Probes in this area are skipped by the stepper tests, since a digit there may hide the
    // colour that the rotor or the coils would show.
    return p.y() >= 121 && p.y() <= 137 && p.x() >= 95;
}
QString labelText(const QWidget& w, int index = 0)
{
    // The index counts the labels in the order findChildren returns them, so adding a label to a
    // window can shift it.
    return w.findChildren<QLabel*>().at(index)->text();
}
} // namespace

// Each slot builds its own rig and windows, so no test depends on what another one left behind.
class DevicePictureTests : public QObject {
    Q_OBJECT
private slots:
    void framesAndHelp();
    void trafficLights();
    void sevenSegmentDigits();
    void heaterColumnAndLabels();
    void snakeTrailAndReset();
    void stepperRotorFollowsAcceptedPatterns();
    void stepperCoilsAndBitLine();
};

void DevicePictureTests::framesAndHelp()
{
    DeviceRig rig;
    TrafficLightsWindow lights(rig.m);
    SevenSegmentWindow sevenSeg(rig.m);
    HeaterWindow heater(rig.m);
    MazeWindow maze(rig.m);
    StepperWindow stepper(rig.m);
    struct Case {
        DevicePictureWindow* window;
        const char* caption;
        QSize client;
        QColor background;
        int help;
    } cases[] = {
        {&lights, "Traffic Lights on Port One", {200, 199}, QColor(128, 128, 0), 3},
        {&sevenSeg, "Seven Segment Displays", {199, 205}, QColor(0, 128, 0), 2},
        {&heater, "Heater and Thermostat", {200, 201}, QColor(0, 128, 128), 5},
        {&maze, "Snake and Maze", {200, 271}, QColor(0, 255, 0), 6},
        {&stepper, "Stepper Motor - Port 5", {200, 218}, QColor(0, 0, 0), 7},
    };
    for (const Case& c : cases) {
        QCOMPARE(c.window->windowTitle(), QString(c.caption));
        // Equal size, minimum and maximum mean that the user cannot resize the window, which keeps
        // the fixed pixel coordinates valid.
        QCOMPARE(c.window->size(), c.client);
        QCOMPARE(c.window->minimumSize(), c.client);
        QCOMPARE(c.window->maximumSize(), c.client);
        QCOMPARE(c.window->palette().color(QPalette::Window), c.background);
        QVERIFY(c.window->windowFlags() & Qt::WindowStaysOnTopHint);

        // The spies must exist before the key press and the close, as they record only signals
        // sent after their construction.
        QSignalSpy help(c.window, &PeripheralWindowBase::helpRequested);
        QSignalSpy closed(c.window, &PeripheralWindowBase::closedByUser);
        c.window->show();
        QTest::keyClick(c.window, Qt::Key_F1);
        QCOMPARE(help.count(), 1);
        QCOMPARE(help.at(0).at(0).toInt(), c.help);
        // The window is a local object and is read again after this, so closing it must hide it
        // and not delete it.
        c.window->close();
        QVERIFY(c.window->isHidden());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).value<PeripheralWindow>(), c.window->windowId());
    }
}

void DevicePictureTests::trafficLights()
{
    DeviceRig rig;
    TrafficLightsWindow w(rig.m);
    rig.fe.onDevice = [&w](Device d) {
        if (d == Device::TrafficLights)
            w.deviceChanged();
    };
    QCOMPARE(labelText(w), QString("00000000"));
    const QPoint centres[6] = {{51, 34}, {51, 55}, {51, 76}, {142, 34}, {142, 55}, {142, 76}}; // bits 7..2
    const QRgb colours[6] = {kRed, kYellow, kGreenLamp, kRed, kYellow, kGreenLamp};
    for (const QPoint& c : centres)
        QCOMPARE(rgb(w.picture(), c), kBlack); // the dark openings before any output

    // 03 sets only bits 1 and 0, which have no lamp: the label changes while all six lamps stay
    // dark.
    QVERIFY(rig.assembleOutputs(1, {0x84, 0x00, 0x03}));
    struct Case {
        int value;
        const char* label;
    } cases[] = {{0x84, "10000100"}, {0x00, "00000000"}, {0x03, "00000011"}};
    for (const Case& c : cases) {
        rig.outputs();
        QCOMPARE(labelText(w), QString(c.label));
        for (int i = 0; i < 6; ++i) {
            // Lamp i belongs to bit 7 - i. For 84, i = 0 tests bit 7 and i = 5 tests bit 2, so the
            // left red and the right green are lit.
            const bool on = (c.value >> (7 - i)) & 1;
            QCOMPARE(rgb(w.picture(), centres[i]), on ? colours[i] : kBlack);
        }
        // The edges are probed only for 84, where the left red lamp is lit and its fill stands out
        // from the black outline.
        if (c.value == 0x84) {
            // The box 41..61 holds the circle on 41..60 with its black outline; the
            // box's right edge lies outside it.
            QCOMPARE(rgb(w.picture(), 42, 34), kRed);
            QCOMPARE(rgb(w.picture(), 41, 34), kBlack);
            QCOMPARE(rgb(w.picture(), 59, 34), kRed);
            QCOMPARE(rgb(w.picture(), 60, 34), kBlack);
            QVERIFY(rgb(w.picture(), 61, 34) != kBlack && rgb(w.picture(), 61, 34) != kRed);
            QCOMPARE(rgb(w.picture(), 51, 43), kBlack);
        }
    }
}

void DevicePictureTests::sevenSegmentDigits()
{
    DeviceRig rig;
    SevenSegmentWindow w(rig.m);
    rig.fe.onDevice = [&w](Device d) {
        if (d == Device::SevenSegment)
            w.deviceChanged();
    };
    // One pixel inside each segment of the left digit, bits 7..1.
    const QPoint probes[7] = {{56, 49}, {40, 64}, {40, 98}, {56, 112}, {71, 98}, {56, 80}, {71, 64}};
    // Counts the lit segments of one digit; dx moves the probes from the left digit, at 0, to the
    // right one, 84 pixels further on.
    auto lit = [&w, &probes](int dx) {
        int count = 0;
        for (const QPoint& p : probes)
            count += rgb(w.picture(), p.x() + dx, p.y()) == kYellow;
        return count;
    };
    // Bit 0 picks the digit, 1 for the right one, and the other digit keeps what it showed. So FF
    // lights the right, FE adds the left, 01 clears the right and 00 clears the left.
    QVERIFY(rig.assembleOutputs(2, {0xFF, 0xFE, 0x01, 0x00}));
    struct Case {
        const char* label;
        int leftLit, rightLit;
    } cases[] = {{"11111111", 0, 7}, {"11111110", 7, 7}, {"00000001", 7, 0}, {"00000000", 0, 0}};
    for (const Case& c : cases) {
        rig.outputs();
        QCOMPARE(labelText(w), QString(c.label));
        QCOMPARE(lit(0), c.leftLit);
        QCOMPARE(lit(84), c.rightLit);
        if (c.leftLit == 7) {
            // Each line stops one short of its end point: the top bar's first row runs
            // 40..71, and the middle bar has no row 81.
            QCOMPARE(rgb(w.picture(), 40, 47), kYellow);
            QCOMPARE(rgb(w.picture(), 71, 47), kYellow);
            QVERIFY(rgb(w.picture(), 72, 47) != kYellow);
            QVERIFY(rgb(w.picture(), 39, 47) != kYellow);
            // The end of the bar is slanted: four rows below its first row it also starts four
            // pixels further right, at 44 instead of 40.
            QCOMPARE(rgb(w.picture(), 44, 51), kYellow);
            QVERIFY(rgb(w.picture(), 43, 51) != kYellow);
            QVERIFY(rgb(w.picture(), 56, 81) != kYellow);
            QCOMPARE(rgb(w.picture(), 38, 78), kYellow);
            QVERIFY(rgb(w.picture(), 38, 79) != kYellow);
        }
    }
}

void DevicePictureTests::heaterColumnAndLabels()
{
    DeviceRig rig;
    HeaterWindow w(rig.m);
    rig.fe.onDevice = [&w](Device d) {
        if (d == Device::Heater)
            w.deviceChanged();
    };
    QLabel* labelIO = w.findChildren<QLabel*>().at(0);
    QLabel* labelOnOff = w.findChildren<QLabel*>().at(1);
    QCOMPARE(labelOnOff->text(), QString());

    QVERIFY(rig.assembleOutputs(3, {0x80}));
    rig.outputs();
    QCOMPARE(labelOnOff->text(), QString("  ON"));
    QCOMPARE(labelOnOff->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(labelIO->text(), QString("10000000"));

    // Climbs from the foot of the column while both pixel columns 169 and 170 are red. With 65 red
    // rows it stops at 150 - 65 + 1 = 86.
    auto columnTop = [&w] { // the highest red row of the column, or 151 when empty
        int y = 151;
        while (y > 30 && rgb(w.picture(), 170, y - 1) == kRed && rgb(w.picture(), 169, y - 1) == kRed)
            --y;
        return y;
    };
    // Both readings fit three rows to a degree, rounded: 21.75 gives 65.25, so 65, and 22.21 gives
    // 66.63, so 67.
    for (int i = 0; i < 31; ++i)
        rig.m.ports().heaterTick(); // 21.75 degrees: 65 rows
    QCOMPARE(columnTop(), 150 - 65 + 1);
    QCOMPARE(rgb(w.picture(), 170, 150 - 65), kWhite);
    QCOMPARE(rgb(w.picture(), 170, 31), kWhite);
    QCOMPARE(labelIO->text(), QString("10000000"));
    rig.m.ports().heaterTick(); // 22.21 degrees: 67 rows, and the thermostat closes
    QCOMPARE(columnTop(), 150 - 67 + 1);
    // Bit 0 of the port is the thermostat. No instruction has run since the output, so the label
    // must change because of the tick itself.
    QCOMPARE(labelIO->text(), QString("10000001"));

    // The reading is written black on white at (100, 175).
    int ink = 0;
    // Counts dark pixels where the text should be. This shows that something is written there, not
    // which digits.
    for (int y = 175; y < 188; ++y)
        for (int x = 100; x < 160; ++x)
            ink += qGray(w.picture().pixel(x, y)) < 100;
    QVERIFY(ink > 20);
}

void DevicePictureTests::snakeTrailAndReset()
{
    DeviceRig rig;
    // Not connected to the hook, so it is never told of an output and serves as the start picture
    // for the comparison below.
    MazeWindow fresh(rig.m);
    MazeWindow w(rig.m);
    rig.fe.onDevice = [&w](Device d) {
        if (d == Device::Snake)
            w.deviceChanged();
    };
    QCOMPARE(rgb(w.picture(), 20, 20), kYellow);
    QCOMPARE(rgb(w.picture(), 20, 14), kLimeField);

    // The 5 in 85 is the distance and the 8 the direction, up: y goes from 20 to 15.
    QVERIFY(rig.assembleOutputs(4, {0x85, 0xFF}));
    rig.outputs();
    QCOMPARE(rig.m.ports().snake().y, 15);
    QCOMPARE(rgb(w.picture(), 20, 14), kYellow); // inside the last circle, at y 15
    QCOMPARE(rgb(w.picture(), 20, 10), kRed);    // its outline
    QCOMPARE(rgb(w.picture(), 20, 9), kLimeField);
    // The circle at the starting place is still there after the move, so the snake leaves a trail.
    QCOMPARE(rgb(w.picture(), 20, 24), kRed);    // the first circle's outline, at y 20
    QCOMPARE(rgb(w.picture(), 6, 238), kYellow); // the bit line, on the head's fill colour

    rig.outputs(); // FF: the start picture again, with the bits of FF over its third legend line
    QCOMPARE(rig.m.ports().snake().y, 20);
    int differences = 0, outsideBitLine = 0;
    for (int y = 0; y < 271; ++y)
        for (int x = 0; x < 200; ++x)
            if (w.picture().pixel(x, y) != fresh.picture().pixel(x, y)) {
                ++differences;
                // Only the 14 rows from 237 to 250, where the bit line is written, may differ from
                // the start picture.
                outsideBitLine += y < 237 || y >= 237 + 14;
            }
    // Without this check the test would also pass if the bits of FF were not drawn at all.
    QVERIFY(differences > 0);
    QCOMPARE(outsideBitLine, 0);
}

void DevicePictureTests::stepperRotorFollowsAcceptedPatterns()
{
    DeviceRig rig;
    StepperWindow w(rig.m);
    rig.fe.onDevice = [&w](Device d) {
        if (d == Device::Stepper)
            w.deviceChanged();
    };
    // Looks for nine silver poles 40 degrees apart, with the disc's teal 8 degrees to either side
    // of each. The picture repeats every 40 degrees, so this cannot tell 0 from -40.
    auto rotorAt = [&w](int degrees) {
        for (int i = 0; i < 9; ++i) {
            const double a = degrees + 40.0 * i;
            const struct {
                QPoint at;
                QRgb colour;
            } probes[] = {{StepperWindow::pointAt(a, 40), kSilver},
                          {StepperWindow::pointAt(a + 8, 50), kTealDisc},
                          {StepperWindow::pointAt(a - 8, 50), kTealDisc}};
            for (const auto& probe : probes)
                if (!underBitLine(probe.at) && rgb(w.picture(), probe.at) != probe.colour)
                    return false;
        }
        return true;
    };
    QVERIFY(rotorAt(0));
    // Half steps round the cycle, then back by full steps, then an illegal pattern,
    // a refused jump (3 -> 12) and a high nibble that only the bit line sees.
    QVERIFY(rig.assembleOutputs(5, {3, 2, 6, 4, 0x0C, 8, 9, 1, 8, 4, 0, 3, 0x0C, 0x31}));
    // Each value is a position after all the outputs before it. 3 to 9 turn 5 degrees at a time to
    // -35, and 1 completes the 40 degrees, which looks like 0. 8 and 4 go back to -30 and -20, and
    // 0 changes nothing. 3 gives -5, 0C is refused, and 31 counts as its low nibble 1, giving 0.
    const int expected[] = {-5, -10, -15, -20, -25, -30, -35, 0, -30, -20, -20, -5, -5, 0};
    for (int degrees : expected) {
        rig.outputs();
        QVERIFY2(rotorAt(degrees), qPrintable(QString("rotor not at %1 degrees").arg(degrees)));
    }
}

void DevicePictureTests::stepperCoilsAndBitLine()
{
    DeviceRig rig;
    StepperWindow w(rig.m);
    rig.fe.onDevice = [&w](Device d) {
        if (d == Device::Stepper)
            w.deviceChanged();
    };
    // The ring has 36 dots, 10 degrees apart, and dot k belongs to coil k % 4.
    auto dot = [&w](int k) { return rgb(w.picture(), StepperWindow::pointAt(10.0 * k, StepperWindow::dialRadius)); };
    QVERIFY(rig.assembleOutputs(5, {4, 0x31}));
    rig.outputs(); // bit 2 owns the dots 20, 60, ... degrees
    for (int k = 0; k < 36; ++k)
        if (!underBitLine(StepperWindow::pointAt(10.0 * k, StepperWindow::dialRadius)))
            QCOMPARE(dot(k), k % 4 == 2 ? kRed : kGreenLamp);
    // The coils see only the low nibble 1, so the 3 in the high nibble lights none of them.
    rig.outputs(); // 31: bit 0's dots, and the bit line 0011 0001
    for (int k = 0; k < 36; ++k)
        if (!underBitLine(StepperWindow::pointAt(10.0 * k, StepperWindow::dialRadius)))
            QCOMPARE(dot(k), k % 4 == 0 ? kRed : kGreenLamp);
    for (int k = 0; k < 8; ++k) {
        // A 1 is written in red and a 0 in green: for 31, bits 0, 4 and 5 are red.
        const bool one = (0x31 >> k) & 1;
        QCOMPARE(rgb(w.picture(), StepperWindow::bitX(k) + 1, 123), one ? kRed : kGreenLamp);
    }
    // The loop above asks bitX where to look, so it would not notice the whole line moving; this
    // fixes its place.
    QCOMPARE(StepperWindow::bitX(0), 168);
}

std::vector<QObject*> devicePictureTests()
{
    // The test object is handed over as a bare pointer, and nothing here deletes it.
    return {new DevicePictureTests};
}

} // namespace bytebench::test

#include "DevicePictureTests.moc"
