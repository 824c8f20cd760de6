// The main window under a window manager at every zoom level: it grows with the text,
// within the screen's free area, so that nothing in it is cut and the editor keeps the
// lines it showed; Reset Zoom gives its place back.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "WorkbenchFixture.h"
#include "support/X11Probe.h"
#include "workbench/RegisterPanel.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"
#include "workbench/WindowPlacement.h"

namespace bytebench::test {

namespace {

constexpr int kSettle = 10000;

int wholeLines(const SourceEditor* editor)
{
    return editor->viewport()->height() / editor->fontMetrics().lineSpacing();
}

// Whether the widget lies inside the window's client area.
bool insideWindow(const QWidget* widget, const QWidget* window)
{
    return window->rect().contains(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
}

} // namespace

class ZoomRoomTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager: run through with-wm.sh");
    }

    void nothingClipsAtAnyLevel_data()
    {
        QTest::addColumn<int>("level");
        for (int level = MainWindow::kZoomMin; level <= MainWindow::kZoomMax; ++level)
            QTest::addRow("level %d", level) << level;
    }
    void nothingClipsAtAnyLevel()
    {
        QFETCH(int, level);
        Workbench wb({QStringLiteral(BYTEBENCH_SOURCE_DIR "/examples/arithmetic.asm")});
        MainWindow& w = wb.window();
        const QRect before = settledFrame(&w, kSettle);
        const int usualLines = wholeLines(w.memoSource());
        const QRect free = w.screen()->availableGeometry();

        w.setZoomLevel(level);
        QTest::qWait(100); // the layout's posted requests
        const QRect zoomed = settledFrame(&w, kSettle);
        QVERIFY2(free.contains(zoomed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(zoomed.x())
                                                       .arg(zoomed.y())
                                                       .arg(zoomed.width())
                                                       .arg(zoomed.height())));
        RegisterPanel* registers = w.topPanel()->registers();
        for (int code = 0; code < kRegisterCount; ++code) {
            QLabel* label = registers->label(code);
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
            QVERIFY2(insideWindow(label, &w), qPrintable(label->text()));
        }
        QVERIFY(insideWindow(w.topPanel()->statusLine(), &w));
        QVERIFY(w.topPanel()->statusLine()->geometry().bottom() < w.topPanel()->height());
        QVERIFY(insideWindow(w.topPanel()->button(PanelButton::ShowRam), &w));
        // The editor keeps its lines, unless the window already fills the screen's height.
        if (zoomed.height() < free.height())
            QVERIFY2(wholeLines(w.memoSource()) >= usualLines,
                     qPrintable(QStringLiteral("%1 lines, %2 before").arg(wholeLines(w.memoSource())).arg(usualLines)));

        w.setZoomLevel(0);
        QTest::qWait(100);
        QCOMPARE(settledFrame(&w, kSettle), before);
    }

    // Zoom In step by step to the largest text, as with Ctrl+=, and Reset Zoom.
    void stepByStepAndBack()
    {
        Workbench wb({QStringLiteral(BYTEBENCH_SOURCE_DIR "/examples/arithmetic.asm")});
        MainWindow& w = wb.window();
        const QRect before = settledFrame(&w, kSettle);
        for (int level = 1; level <= MainWindow::kZoomMax; ++level) {
            w.zoomAction(0)->trigger();
            QTest::qWait(50);
        }
        QCOMPARE(w.zoomLevel(), MainWindow::kZoomMax);
        QVERIFY(w.screen()->availableGeometry().contains(settledFrame(&w, kSettle)));
        w.zoomAction(2)->trigger();
        QTest::qWait(100);
        QCOMPARE(settledFrame(&w, kSettle), before);
    }
};

} // namespace bytebench::test

QTEST_MAIN(bytebench::test::ZoomRoomTest)
#include "ZoomRoomTest.moc"
