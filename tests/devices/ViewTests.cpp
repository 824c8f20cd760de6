// The VDU and the RAM view, read back from renderings of the windows.
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "DeviceRig.h"
#include "pictures/RamPicture.h"
#include "pictures/VduPicture.h"
#include "workbench/WindowPlacement.h"
#include "workbench/devices/DeviceWindows.h"
#include "workbench/devices/PictureImage.h"

namespace bytebench::test {

namespace {
QRgb rgb(const QImage& image, QPoint p)
{
    // qRgb gives opaque colours, so the alpha byte is forced to FF here; otherwise equal red,
    // green and blue could still compare unequal.
    return image.pixel(p) | 0xFF000000;
}

// Pixels brighter than the black screen inside a rectangle.
int litPixels(const QImage& image, QRect r)
{
    int count = 0;
    // QImage::pixel must not be asked for a point outside the image, so the rectangle is clipped;
    // one wholly outside becomes empty and counts 0.
    r &= image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(image.pixel(x, y)) > 64;
    return count;
}
} // namespace

class ViewTests : public QObject {
    Q_OBJECT
private slots:
    void vduShowsCellsAtTheirPlaces();
    void vduBlanksOnActivation();
    void ramViewMarksIpAndSp();
    void ramViewTabsAndPlacements();
    void viewsShowTheCorePicturesPixelForPixel();
};

void ViewTests::vduShowsCellsAtTheirPlaces()
{
    DeviceRig rig;
    VduWindow vdu(rig.m);
    QCOMPARE(vdu.windowTitle(), QString("VDU C0..FF"));
    QCOMPARE(vdu.helpContext(), 4);
    vdu.show();
    QCOMPARE(litPixels(vdu.grab().toImage(), vdu.rect()), 0); // empty cells are skipped

    // C0 and FF are the first and last bytes of the VDU, so the same letter lands in opposite
    // corners of the 16 by 4 cells.
    QVERIFY(rig.assemble({"MOV AL,41", "MOV [C0],AL", "MOV [FF],AL", "END"}));
    rig.steps(3);
    vdu.refresh();
    QImage screen = vdu.grab().toImage();
    const int w = vdu.cellWidth(), h = vdu.cellHeight();
    QCOMPARE(w, vdu.width() / 16);
    QCOMPARE(h, vdu.height() / 4);
    // 13 pixel rows hold the whole character, however tall the cell is: ink below them would push
    // the window's total above 2 * glyph.
    const QRect topLeft(0, 0, w, 13), bottomRight(15 * w, 3 * h, w, 13);
    const int glyph = litPixels(screen, topLeft);
    // Without this, a screen left black would meet the equalities below as 0 == 0.
    QVERIFY(glyph > 10);
    QCOMPARE(litPixels(screen, bottomRight), glyph);
    QCOMPARE(litPixels(screen, vdu.rect()), 2 * glyph); // the spaces of the other cells stay black

    vdu.resize(2 * vdu.width(), vdu.height()); // columns spread, characters keep their size
    screen = vdu.grab().toImage();
    QCOMPARE(vdu.cellWidth(), vdu.width() / 16);
    QVERIFY(vdu.cellWidth() > w);
    QCOMPARE(litPixels(screen, QRect(15 * vdu.cellWidth(), 3 * h, vdu.cellWidth(), 13)), glyph);
}

void ViewTests::vduBlanksOnActivation()
{
    DeviceRig rig;
    VduWindow vdu(rig.m);
    vdu.show();
    QVERIFY(rig.assemble({"MOV AL,41", "MOV [C0],AL", "END"}));
    rig.steps(2);
    vdu.refresh();
    QVERIFY(litPixels(vdu.grab().toImage(), vdu.rect()) > 0);
    // Sent straight to the window, so the test does not depend on the desktop activating it;
    // sendEvent returns once the event is handled.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&vdu, &activate);
    // Each grab paints the window: the first after the activation is the blank one, so another
    // grab put in before it would use the blank up.
    QCOMPARE(litPixels(vdu.grab().toImage(), vdu.rect()), 0);
    QVERIFY(litPixels(vdu.grab().toImage(), vdu.rect()) > 0); // back with the next paint
}

void ViewTests::ramViewMarksIpAndSp()
{
    DeviceRig rig;
    RamViewWindow ram(rig.m);
    ram.show();
    QVERIFY(rig.assemble({"MOV AL,41", "PUSH AL", "NOP", "NOP", "END"}));
    // Grabs afresh on each call, so the colour shows the machine's present state. Row and column 0
    // are headings, hence the + 1: address BE is at column 15, row 12. One pixel in from the
    // corner shows the cell's background rather than its character.
    auto cellColour = [&ram](int address) {
        const QImage image = ram.grab().toImage();
        return rgb(image, ram.gridPoint(address % 16 + 1, address / 16 + 1) + QPoint(1, 1));
    };
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    // After assembling, IP stands at 00 and SP at BF, the byte just below the VDU's C0.
    QCOMPARE(cellColour(0x00), red);
    QCOMPARE(cellColour(0xBF), blue);
    QCOMPARE(cellColour(0x01), white);

    // The MOV takes bytes 00 to 02 and the PUSH 03 and 04, which leaves IP at 05.
    rig.steps(2); // the PUSH moves the blue mark one cell to the left
    QCOMPARE(cellColour(0x05), red);
    QCOMPARE(cellColour(0xBE), blue);
    QCOMPARE(cellColour(0xBF), white);
    QCOMPARE(cellColour(0x00), white);

    rig.m.processor().writeRegister(SP, 0x05, false); // IP and SP on one cell: IP's colours win
    QCOMPARE(cellColour(0x05), red);

    // Headings in red, bold, at row 0 and column 0.
    const QImage image = ram.grab().toImage();
    int headingInk = 0;
    const QPoint heading = ram.gridPoint(0, 1);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < ram.cellWidth(); ++x)
            headingInk += rgb(image, heading + QPoint(x, y)) == red;
    QVERIFY(headingInk > 5);
}

void ViewTests::ramViewTabsAndPlacements()
{
    DeviceRig rig;
    RamViewWindow ram(rig.m);
    QCOMPARE(ram.tabBar()->tabText(0), QString("Hexadecimal &X"));
    QCOMPARE(ram.tabBar()->tabText(1), QString("ASCII &Y"));
    QCOMPARE(ram.tabBar()->tabText(2), QString("Source &Z"));
    QCOMPARE(ram.windowTitle(), QString("RAM Hexadecimal View"));
    QCOMPARE(ram.normalPlacement(), QRect(265, 134, 375, 300));
    QCOMPARE(ram.sourcePlacement(), QRect(0, 134, 640, 300));
    ram.show();
    // The frame's size is known only once the window is on the screen, and the outer places
    // compared below include it.
    QVERIFY(QTest::qWaitForWindowExposed(&ram));

    // Placements are outer places, frame included.
    const QRect normal(100, 50, 400, 320), source(10, 60, 600, 280);
    ram.setNormalPlacement(normal);
    ram.setSourcePlacement(source);
    struct Case {
        int tab;
        const char* caption;
        QRect placement;
    } cases[] = {{2, "RAM SourceCode View", source},
                 {1, "RAM ASCII View", normal},
                 {0, "RAM Hexadecimal View", normal},
                 {2, "RAM SourceCode View", source}};
    // The sequence enters and leaves the source placement, and goes between two tabs that share
    // the normal one. It ends on tab 2, so that setting index 0 afterwards is a real change;
    // QTabBar signals nothing when the index stays the same.
    for (const Case& c : cases) {
        ram.selectTab(c.tab);
        QCOMPARE(ram.currentTab(), c.tab);
        QCOMPARE(ram.windowTitle(), QString(c.caption));
        QCOMPARE(outerGeometry(&ram), c.placement);
    }

    // Clicking a tab does what the main window's buttons do.
    ram.tabBar()->setCurrentIndex(0);
    QCOMPARE(ram.windowTitle(), QString("RAM Hexadecimal View"));
    QCOMPARE(outerGeometry(&ram), normal);

    // A move alone is caught by the placement clock.
    ram.move(120, 70);
    // QTRY_COMPARE runs the event loop while it waits, which lets the timer fire; the short
    // interval keeps that wait brief. Tab 0 is current, so the move must reach the normal
    // placement and leave the source one alone.
    ram.placementTimer()->setInterval(10);
    QTRY_COMPARE(ram.normalPlacement().topLeft(), QPoint(120, 70));
    QCOMPARE(ram.sourcePlacement(), source);
}

std::vector<QObject*> viewTests()
{
    return {new ViewTests};
}

void ViewTests::viewsShowTheCorePicturesPixelForPixel()
{
    DeviceRig rig;
    VduWindow vdu(rig.m);
    RamViewWindow ram(rig.m);
    vdu.show();
    ram.show();
    // E9 lies beyond ASCII, so the comparison also covers a character from the upper half of the
    // code table; the PUSH moves SP off its first place.
    QVERIFY(rig.assemble({"MOV AL,E9", "MOV [C0],AL", "MOV [FF],AL", "PUSH AL", "END"}));
    rig.steps(4);
    vdu.refresh();
    ram.refresh();
    // Walks the drawn image's size, so the shown one must be at least as large. Rows above top are
    // skipped, and alpha is ignored.
    const auto same = [](const QImage& shown, const QImage& drawn, int top) {
        for (int y = top; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if ((shown.pixel(x, y) | 0xFF000000) != (drawn.pixel(x, y) | 0xFF000000))
                    return false;
        return true;
    };
    QVERIFY(same(vdu.grab().toImage(),
                 toImage(pictures::vduPicture(pictures::vduCells(rig.m), vdu.width(), vdu.height())), 0));
    pictures::RamPicture grid;
    // Drawn for the window's own tab, size and panel height, since a picture laid out for other
    // values could not match pixel for pixel.
    const QImage drawn =
        toImage(grid.render(rig.m, ram.currentTab(), ram.width(), ram.height(), RamViewWindow::kPanelHeight));
    QVERIFY(same(ram.grab().toImage(), drawn, RamViewWindow::kPanelHeight)); // below the tab panel
}

} // namespace bytebench::test

#include "ViewTests.moc"
