// The device pictures zoomed by whole factors and shown at the screen's pixel ratio:
// every picture pixel a square of screen pixels, the drawing itself untouched.
#include <QLabel>
#include <QTest>
#include <memory>

#include "DeviceWindowsRig.h"
#include "workbench/devices/PixelScale.h"

namespace bytebench::test {

namespace {

// Where the picture does not hold pixel (x, y) n times over, the first such pixel.
QString firstUnlikeRepeat(const QImage& picture, const QImage& shown, int n)
{
    if (shown.size() != picture.size() * n)
        return QStringLiteral("size %1x%2").arg(shown.width()).arg(shown.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) | 0xFF000000) != (picture.pixel(x / n, y / n) | 0xFF000000))
                return QStringLiteral("at %1,%2").arg(x).arg(y);
    return {};
}

struct Windows : DeviceWindowsRig {
    // Something drawn on every picture, labels changed too.
    void drive()
    {
        for (auto [port, value] : {std::pair{1, 0x84}, {2, 0xFF}, {3, 0x80}, {4, 0x4F}, {5, 3}}) {
            QVERIFY(rig.assembleOutputs(port, {value}));
            rig.outputs();
        }
        rig.m.ports().heaterTick();
    }
};

} // namespace

class ZoomTests : public QObject {
    Q_OBJECT
private slots:
    void wholeFactorsRepeatEveryPixel();
    void drawingWhileZoomedShowsAtOnce();
    void screenRatios();
};

void ZoomTests::wholeFactorsRepeatEveryPixel()
{
    Windows level0, zoomed;
    level0.drive();
    zoomed.drive();
    const auto plain = level0.all();
    const auto big = zoomed.all();
    for (int factor : {2, 3, 1}) {
        for (std::size_t i = 0; i < big.size(); ++i) {
            DevicePictureWindow& w = *big[i];
            const QString name = w.windowTitle() + QStringLiteral(" x%1").arg(factor);
            w.setPictureFactor(factor);
            // The drawing stays at its own size, pixel for pixel the unzoomed one.
            QCOMPARE(w.picture(), plain[i]->picture());
            const QString unlike = firstUnlikeRepeat(w.picture(), w.shownImage(), factor);
            QVERIFY2(unlike.isEmpty(), qPrintable(name + ": " + unlike));
            QCOMPARE(w.size(), plain[i]->size() * factor);
            // The labels and their fonts grow with it, the port label still over the terminals.
            const QList<QLabel*> labels = w.findChildren<QLabel*>();
            const QList<QLabel*> usual = plain[i]->findChildren<QLabel*>();
            QCOMPARE(labels.size(), usual.size());
            for (qsizetype k = 0; k < labels.size(); ++k) {
                QCOMPARE(labels[k]->geometry(), QRect(usual[k]->pos() * factor, usual[k]->size() * factor));
                QCOMPARE(labels[k]->font().pixelSize(), usual[k]->font().pixelSize() * factor);
                QCOMPARE(labels[k]->text(), usual[k]->text());
            }

            // What the window paints is that image: its top rows, which no label covers.
            w.show();
            const QImage grabbed = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect top(0, 0, w.width(), 20 * factor);
            QCOMPARE(grabbed.copy(top), w.shownImage().convertToFormat(QImage::Format_RGB32).copy(top));
            w.hide();
        }
    }
    // Back at factor 1 the window is exactly as it was made, and shows its picture as is.
    for (std::size_t i = 0; i < big.size(); ++i) {
        QCOMPARE(big[i]->size(), plain[i]->size());
        QCOMPARE(big[i]->shownImage(), big[i]->picture());
    }
}

void ZoomTests::drawingWhileZoomedShowsAtOnce()
{
    Windows w;
    w.lights.setPictureFactor(2);
    w.stepper.setPictureFactor(2);
    const QImage before = w.lights.shownImage();
    QVERIFY(w.rig.assembleOutputs(1, {0x84}));
    w.rig.outputs();
    QCOMPARE(w.lights.shownImage().pixel(2 * 51, 2 * 34) | 0xFF000000, qRgb(255, 0, 0));
    QVERIFY(before != w.lights.shownImage());
    QVERIFY(firstUnlikeRepeat(w.lights.picture(), w.lights.shownImage(), 2).isEmpty());
    QVERIFY(w.rig.assembleOutputs(5, {3, 2}));
    w.rig.outputs(2);
    QVERIFY(firstUnlikeRepeat(w.stepper.picture(), w.stepper.shownImage(), 2).isEmpty());
}

void ZoomTests::screenRatios()
{
    Windows w;
    w.drive();
    const QImage& picture = w.sevenSeg.picture();
    struct Case {
        int factor;
        qreal ratio;
        int repeat; // 0: not a whole number of device pixels per picture pixel
    };
    for (const Case c : {Case{1, 2.0, 2}, Case{2, 1.5, 3}, Case{2, 2.0, 4}, Case{1, 1.5, 0}, Case{3, 1.25, 0}}) {
        const QImage shown = screenImage(picture, c.factor, c.ratio);
        QCOMPARE(shown.devicePixelRatio(), c.ratio);
        // Laid on the screen one to one, it covers the picture's zoomed logical size.
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(picture.size() * c.factor));
        if (c.repeat) {
            QVERIFY(firstUnlikeRepeat(picture, shown, c.repeat).isEmpty());
            continue;
        }
        // A device pixel wholly inside one picture pixel has that pixel's colour; one on
        // an edge lies between the colours it covers (no ringing, no sharpening).
        const double s = c.factor * c.ratio;
        int inside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int x0 = int(x / s), x1 = int((x + 1) / s - 1e-9);
                const int y0 = int(y / s), y1 = int((y + 1) / s - 1e-9);
                const QColor got = shown.pixelColor(x, y);
                if (x0 == x1 && y0 == y1) {
                    ++inside;
                    const QColor want = picture.pixelColor(x0, y0);
                    const bool same = qAbs(got.red() - want.red()) <= 1 && qAbs(got.green() - want.green()) <= 1 &&
                                      qAbs(got.blue() - want.blue()) <= 1;
                    if (!same)
                        QFAIL(qPrintable(QStringLiteral("%1,%2 at ratio %3").arg(x).arg(y).arg(c.ratio)));
                    continue;
                }
                for (auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
                    int lo = 255, hi = 0;
                    for (int py = y0; py <= qMin(y1, picture.height() - 1); ++py)
                        for (int px = x0; px <= qMin(x1, picture.width() - 1); ++px) {
                            lo = qMin(lo, (picture.pixelColor(px, py).*channel)());
                            hi = qMax(hi, (picture.pixelColor(px, py).*channel)());
                        }
                    if ((got.*channel)() < lo - 1 || (got.*channel)() > hi + 1)
                        QFAIL(qPrintable(QStringLiteral("%1,%2 at ratio %3").arg(x).arg(y).arg(c.ratio)));
                }
            }
        QVERIFY(inside > shown.width() * shown.height() / 4);
    }
}

std::vector<QObject*> zoomTests()
{
    return {new ZoomTests};
}

} // namespace bytebench::test

#include "ZoomTests.moc"
