// What the main window shows at the desktop font sizes students use: every menu on the
// menu bar, every command caption whole, the text the workbench sizes itself grown with
// the font and the zoom; the clock on the debugger's tool bar; the Edit menu's editing
// commands.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <optional>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ClockReadout.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/ListFileView.h"
#include "workbench/RegisterPanel.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"
#include "workbench/debug/DebugController.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

namespace {

constexpr PanelButton kCommandButtons[] = {
    PanelButton::Edit, PanelButton::Assemble, PanelButton::Step,     PanelButton::Run,   PanelButton::Slow,
    PanelButton::Fast, PanelButton::Stop,     PanelButton::Continue, PanelButton::Reset, PanelButton::ShowRam,
};

// The room the style leaves for a push button's caption.
int captionRoom(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

// Sets the application's font for the life of the object, as a desktop's font would.
class AppFont {
public:
    explicit AppFont(int pointSize) : usual_(QApplication::font())
    {
        QFont font = usual_;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ~AppFont() { QApplication::setFont(usual_); }

private:
    QFont usual_;
};

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void menusAndCaptionsWholeAtDesktopFontSizes_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("changedWhileOpen"); // the desktop's font changed under a running program
        for (int points : {9, 10, 11, 12, 16, 20}) {
            QTest::addRow("%d pt", points) << points << false;
            QTest::addRow("%d pt, changed while open", points) << points << true;
        }
    }
    void menusAndCaptionsWholeAtDesktopFontSizes()
    {
        QFETCH(int, points);
        QFETCH(bool, changedWhileOpen);
        std::optional<AppFont> font;
        if (!changedWhileOpen)
            font.emplace(points);
        // A file from a session at the usual size: the window must still make room.
        Workbench wb({}, QStringLiteral("[MainWindow]\nWidth=640\nHeight=480\n"));
        MainWindow& w = wb.window();
        if (changedWhileOpen)
            font.emplace(points);
        QTest::qWait(20); // posted layout requests
        QMenuBar* bar = w.menuBar();
        const auto* chevron = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(!chevron || !chevron->isVisible());
        for (QAction* menu : bar->actions()) {
            const QRect place = bar->actionGeometry(menu);
            QVERIFY2(!place.isEmpty() && bar->rect().contains(place), qPrintable(menu->text()));
            if (QWidget* corner = bar->cornerWidget(Qt::TopRightCorner); corner && corner->isVisible())
                QVERIFY2(!corner->geometry().intersects(place), qPrintable(menu->text()));
        }
        for (PanelButton b : kCommandButtons) {
            QAbstractButton* button = w.topPanel()->button(b);
            QString caption = button->text();
            caption.remove(u'&');
            QVERIFY2(captionRoom(button) >= button->fontMetrics().horizontalAdvance(caption), qPrintable(caption));
            QVERIFY2(button->height() >= button->fontMetrics().height(), qPrintable(caption));
            QVERIFY2(button->mapTo(&w, QPoint(button->width(), 0)).x() <= w.width(), qPrintable(caption));
        }
    }

    // The status line, registers, editors, Configuration page and RAM view keep their
    // usual pixel sizes at the usual 9-point font and smaller, and grow by the font's
    // ratio to 9 points beyond it, times the zoom; also when the font changes while the
    // window is open, and back again.
    void textFollowsTheDesktopFontAndTheZoom_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("statusPixels"); // also the editors' and the page's
        QTest::addColumn<int>("registerPixels");
        QTest::addColumn<int>("ramPixels");
        QTest::newRow("9 pt") << 9 << 0 << 13 << 12 << 11;
        QTest::newRow("8 pt") << 8 << 0 << 13 << 12 << 11;
        QTest::newRow("9 pt, zoom 2") << 9 << 2 << 20 << 18 << 17;
        QTest::newRow("20 pt") << 20 << 0 << 29 << 27 << 24;
        QTest::newRow("20 pt, zoom 2") << 20 << 2 << 43 << 40 << 37;
    }
    void textFollowsTheDesktopFontAndTheZoom()
    {
        QFETCH(int, points);
        QFETCH(int, level);
        QFETCH(int, statusPixels);
        QFETCH(int, registerPixels);
        QFETCH(int, ramPixels);
        const auto check = [&](MainWindow& w, int status, int registers, int ram) {
            StatusLine* line = w.topPanel()->statusLine();
            QCOMPARE(line->font().pixelSize(), status);
            QVERIFY(line->contentsRect().height() >= line->fontMetrics().height());
            QCOMPARE(w.memoSource()->font().pixelSize(), status);
            QCOMPARE(w.memoList()->font().pixelSize(), status);
            QCOMPARE(w.configurationPage()->font().pixelSize(), status);
            for (int code = 0; code < kRegisterCount; ++code)
                QCOMPARE(w.topPanel()->registers()->label(code)->font().pixelSize(), registers);
            QCOMPARE(w.topPanel()->registers()->legend()->font().pixelSize(), registers);
            QCOMPARE(w.ramView()->textPixels(), ram);
        };
        for (bool changedWhileOpen : {false, true}) {
            std::optional<AppFont> font;
            if (!changedWhileOpen)
                font.emplace(points);
            Workbench wb;
            MainWindow& w = wb.window();
            if (changedWhileOpen)
                font.emplace(points);
            w.setZoomLevel(level);
            QTest::qWait(20); // posted layout requests
            check(w, statusPixels, registerPixels, ramPixels);
            const QRect line = w.topPanel()->statusLine()->geometry();
            QVERIFY(w.topPanel()->rect().contains(line));
            QCOMPARE(line.width(), w.topPanel()->width() - 2);
            if (changedWhileOpen) {
                font.reset();
                w.setZoomLevel(0);
                check(w, 13, 12, 11);
            }
        }
    }

    // A row wider than the screen (the test screen is 800 pixels wide; the row needs 978 at
    // 16 pt) puts the command buttons under the registers, so that all of them are on the
    // screen; the usual font keeps the one row, and so does going back to it.
    void commandsGoUnderTheRegistersOnlyWhenTheRowIsWiderThanTheScreen()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        const auto commandsOnTheScreen = [&] {
            const QRect screen = w.screen()->availableGeometry();
            for (PanelButton b : kCommandButtons) {
                QAbstractButton* button = w.topPanel()->button(b);
                if (!screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    return false;
            }
            return true;
        };
        QTest::qWait(20);
        QVERIFY(!w.topPanel()->commandsWrapped());
        const int usualHeight = w.topPanel()->height();
        {
            AppFont big(16);
            QTest::qWait(20);
            QVERIFY(w.topPanel()->commandsWrapped());
            QVERIFY(commandsOnTheScreen());
            QAbstractButton* edit = w.topPanel()->button(PanelButton::Edit);
            QVERIFY(edit->mapTo(&w, QPoint(0, 0)).y() >=
                    w.topPanel()->registers()->mapTo(&w, QPoint(0, 0)).y() + w.topPanel()->registers()->height());
        }
        QTest::qWait(20);
        QVERIFY(!w.topPanel()->commandsWrapped());
        QCOMPARE(w.topPanel()->height(), usualHeight);
    }

    // The clock's interval on the tool bar, and while running the steps per second over
    // the window's own clock (held still here, so the rate is exactly the steps counted).
    void clockIsShownOnTheToolBar()
    {
        qint64 now = 0;
        Workbench wb({}, {}, QStringLiteral("bench.INI"), {}, [&now] { return now; });
        Machine& m = wb.machine();
        ClockReadout* readout = wb.window().clockReadout();
        QVERIFY(readout);
        QCOMPARE(readout->parentWidget(), wb.window().debugController()->toolBar());
        QVERIFY(readout->isVisible());
        QCOMPARE(readout->text(), QStringLiteral("Clock 1000 ms"));
        wb.click(PanelButton::Slow);
        QCOMPARE(readout->text(), QStringLiteral("Clock 2000 ms"));
        wb.fastestClock();
        QCOMPARE(readout->text(), QStringLiteral("Clock 2 ms"));

        wb.type(QStringLiteral("Start:\n\tINC AL\n\tJMP Start\nEND"));
        wb.click(PanelButton::Run);
        QVERIFY(m.running());
        const std::uint64_t first = m.stepCount();
        readout->restartMeasurement();
        QCOMPARE(readout->text(), QStringLiteral("Clock 2 ms")); // nothing measured yet
        QTRY_VERIFY(m.stepCount() >= first + 10);
        now = 2'000'000'000;
        const std::uint64_t last = m.stepCount();
        readout->sample();
        QCOMPARE(readout->text(), ClockReadout::caption(2, double(last - first) / 2));
        QVERIFY(readout->text().endsWith(QStringLiteral(" steps/s")));
        wb.click(PanelButton::Stop);
        QTRY_COMPARE(readout->text(), QStringLiteral("Clock 2 ms"));

        QCOMPARE(ClockReadout::caption(1000, 1.0), QStringLiteral("Clock 1000 ms, 1.0 steps/s"));
        QCOMPARE(ClockReadout::caption(4096, 0.244), QStringLiteral("Clock 4096 ms, 0.2 steps/s"));
        QCOMPARE(ClockReadout::caption(2, 497.6), QStringLiteral("Clock 2 ms, 498 steps/s"));
    }
};

QObject* makeLayoutTest()
{
    return new LayoutTest;
}

} // namespace bytebench::test

#include "LayoutTest.moc"
