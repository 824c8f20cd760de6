// The View menu's zoom beyond the editors: register and RAM view text by quarter steps,
// the device windows and the VDU by whole factors, and what the settings file keeps.
#include <QFile>
#include <QLabel>
#include <QTest>

#include "WorkbenchFixture.h"
#include "workbench/IniFile.h"
#include "workbench/RegisterPanel.h"
#include "workbench/WindowPlacement.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

namespace {

constexpr PeripheralWindow kDevices[] = {PeripheralWindow::TrafficLights, PeripheralWindow::SevenSegment,
                                         PeripheralWindow::Stepper, PeripheralWindow::Maze, PeripheralWindow::Heater};

// Every window's outer place, and the RAM view's two placements.
QList<QRect> places(MainWindow& w)
{
    QList<QRect> all{outerGeometry(&w), w.topPanel()->geometry(), w.ramView()->normalPlacement(),
                     w.ramView()->sourcePlacement()};
    for (int i = 0; i < kPeripheralWindowCount; ++i)
        all << outerGeometry(w.peripheral(static_cast<PeripheralWindow>(i)));
    return all;
}

} // namespace

class ZoomTest : public QObject {
    Q_OBJECT
private slots:
    void sizesFollowTheLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("registerPixels");
        QTest::addColumn<int>("ramPixels");
        QTest::addColumn<int>("factor");
        QTest::newRow("-1") << -1 << 9 << 8 << 1;
        QTest::newRow("0") << 0 << 12 << 11 << 1;
        QTest::newRow("3") << 3 << 21 << 19 << 1;
        QTest::newRow("4") << 4 << 24 << 22 << 2;
        QTest::newRow("8") << 8 << 36 << 33 << 3;
    }
    void sizesFollowTheLevel()
    {
        QFETCH(int, level);
        QFETCH(int, registerPixels);
        QFETCH(int, ramPixels);
        QFETCH(int, factor);
        Workbench wb;
        MainWindow& w = wb.window();
        const QList<QRect> before = places(w);
        const QSize mainSize = w.size();
        QList<QSize> usual;
        for (PeripheralWindow d : kDevices)
            usual << w.peripheral(d)->size();
        w.setZoomLevel(level);
        RegisterPanel* registers = w.topPanel()->registers();
        for (int code = 0; code < kRegisterCount; ++code)
            QCOMPARE(registers->label(code)->font().pixelSize(), registerPixels);
        QCOMPARE(registers->legend()->font().pixelSize(), registerPixels);
        // SR's long form still fits its label, so the legend stays under its digits.
        const QLabel* sr = registers->label(SR);
        QVERIFY(sr->contentsRect().width() >= QFontMetrics(sr->font()).horizontalAdvance(QString(22, u'0')));
        QCOMPARE(w.ramView()->textPixels(), ramPixels);
        for (int i = 0; i < 5; ++i) {
            auto* device = qobject_cast<DevicePictureWindow*>(w.peripheral(kDevices[i]));
            QCOMPARE(device->pictureFactor(), factor);
            QCOMPARE(device->size(), usual[i] * factor);
        }
        QCOMPARE(qobject_cast<VduWindow*>(w.peripheral(PeripheralWindow::Vdu))->zoomFactor(), factor);

        QTest::qWait(50); // the main window grows once its layout has run
        QVERIFY(w.width() >= w.minimumSizeHint().width());

        // Reset Zoom puts every window back where and as big as it was.
        wb.key(Qt::Key_0, Qt::ControlModifier);
        QTest::qWait(50);
        QCOMPARE(places(w), before);
        QCOMPARE(w.size(), mainSize);
        QCOMPARE(registers->label(AL)->font().pixelSize(), 12);
        QCOMPARE(w.ramView()->textPixels(), 11);
    }

    // Zooming while the program runs grows the RAM view's grid (not its tab panel) and
    // the VDU with their text; both of the RAM view's placements follow.
    void viewsGrowWithTheirText()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        RamViewWindow* ram = w.ramView();
        QWidget* vdu = w.peripheral(PeripheralWindow::Vdu);
        const QSize ramClient = ram->size(), vduClient = vdu->size();
        const QRect source = ram->sourcePlacement();
        const int panel = RamViewWindow::kPanelHeight;
        w.setZoomLevel(2); // text 1.5 times, pictures and VDU still 1x
        QCOMPARE(ram->size(),
                 QSize(qRound(ramClient.width() * 1.5), panel + qRound((ramClient.height() - panel) * 1.5)));
        QCOMPARE(vdu->size(), vduClient);
        QCOMPARE(ram->sourcePlacement().topLeft(), source.topLeft());
        QVERIFY(ram->sourcePlacement().width() > source.width());
        w.setZoomLevel(4);
        QCOMPARE(vdu->size(), vduClient * 2);
        QCOMPARE(ram->cellHeight(), (ram->height() - panel) / 17);
        QVERIFY(ram->cellHeight() >= RamGrid::textHeight(ram->textPixels()));
    }

    // The file keeps the windows' sizes as they are on the screen at the stored zoom:
    // read back, they are taken as they stand; a missing one is the default, zoomed.
    void storedSizesAreThoseOfTheStoredZoom()
    {
        QString written;
        QRect ramAt4, vduAt4;
        {
            Workbench wb({}, QStringLiteral("[Zoom]\nLevel=4\n"));
            MainWindow& w = wb.window();
            ramAt4 = outerGeometry(w.ramView());
            vduAt4 = outerGeometry(w.peripheral(PeripheralWindow::Vdu));
            QCOMPARE(ramAt4.size(), QSize(750, 30 + 2 * 270));
            QCOMPARE(vduAt4.size(), QSize(400, 180));
            wb.close();
            QFile file(wb.settingsPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            written = QString::fromLatin1(file.readAll());
        }
        QVERIFY(written.contains(QStringLiteral("normalW=750")));
        Workbench again({}, written);
        QCOMPARE(again.window().zoomLevel(), 4);
        QCOMPARE(outerGeometry(again.window().ramView()), ramAt4);
        QCOMPARE(outerGeometry(again.window().peripheral(PeripheralWindow::Vdu)), vduAt4);

        Workbench stored({}, QStringLiteral("[Zoom]\nLevel=4\n[RamHexWindow]\nnormalW=500\nnormalH=400\n"));
        QCOMPARE(outerGeometry(stored.window().ramView()).size(), QSize(500, 400));
        // The device windows' default corner is the same, whatever their size.
        QCOMPARE(outerGeometry(stored.window().peripheral(PeripheralWindow::Maze)).bottomRight(), QPoint(639, 479));
        QCOMPARE(stored.window().peripheral(PeripheralWindow::Maze)->size(), QSize(400, 542));
    }
};

QObject* makeZoomTest()
{
    return new ZoomTest;
}

} // namespace bytebench::test

#include "ZoomTest.moc"
