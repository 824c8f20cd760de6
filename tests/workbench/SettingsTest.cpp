// The settings file: the reading rules, what the window takes from it at the first
// activation, and what it writes back at exit.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/IniFile.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"
#include "workbench/WindowPlacement.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

// Qt Test runs a slot whose name ends in _data first, to fill the table for the test of the same
// name, which then runs once per row. The class has no fields: each test makes its own file or
// Workbench in a temporary folder, so the order of the tests does not matter.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void integersAreReadByTheRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // Marks "not readable" in this table. It must equal the default the test passes to
        // readInteger(), and no readable row may expect it, or a fallback could not be told from a
        // value.
        const int def = -7;
        QTest::newRow("decimal") << "500" << 500;
        QTest::newRow("0x") << "0x1F4" << 500;
        QTest::newRow("0X") << "0X1f4" << 500;
        QTest::newRow("dollar") << "$1F4" << 500;
        QTest::newRow("negative") << "-20" << -20;
        QTest::newRow("blanks around") << "  42 " << 42;
        QTest::newRow("letters") << "abc" << def;
        // A prefix with no digits after it gives the default, not 0.
        QTest::newRow("0x alone") << "0x" << def;
        QTest::newRow("dollar alone") << "$" << def;
        QTest::newRow("trailing junk") << "12px" << def;
        QTest::newRow("empty") << "" << def;
        // One above the largest 32-bit int: the default is expected, not a wrap to a negative
        // number.
        QTest::newRow("too big") << "2147483648" << def;
        // Written as a subtraction because C++ reads the literal before it negates, and 2147483648
        // does not fit an int.
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
        // Hex digits are taken as a 32-bit pattern, so all bits set is -1, while a decimal beyond
        // the range is refused.
        QTest::newRow("eight hex digits") << "$FFFFFFFF" << -1;
    }
    void integersAreReadByTheRules()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.INI"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same key stands first under [other], so a reader that ignored sections would return
        // 1 in each row. Lines end in CR LF, and the CR must not spoil the number.
        file.write("[other]\r\nvalue=1\r\n[Section]\r\nValue=" + text.toLatin1() + "\r\n");
        // IniFile gets only the path, so the buffered bytes have to be in the file before it
        // reads.
        file.close();
        const IniFile ini(path);
        // Section and key names are matched without regard to case.
        QCOMPARE(ini.readInteger(QStringLiteral("SECTION"), QStringLiteral("value"), -7), value);
        // Here the section exists and only the key is absent.
        QCOMPARE(ini.readInteger(QStringLiteral("Section"), QStringLiteral("Missing"), -7), -7);
    }

    void missingFileGivesDefaultsAndClosingWritesEveryKey()
    {
        // Declared outside the block because the temporary folder, with the settings file in it,
        // is removed together with the Workbench.
        QStringList written;
        {
            // Without a settings text the constructor writes no file, so the values checked next
            // are the defaults.
            Workbench wb;
            MainWindow& w = wb.window();
            // Places are outer places, frame included.
            QCOMPARE(outerGeometry(&w), QRect(0, 0, 640, 480));
            QCOMPARE(w.windowTitle(), QStringLiteral("Untitled"));
            QCOMPARE(wb.machine().ports().clockInterval(), 1000);
            QCOMPARE(wb.machine().ports().hardwareTimerInterval(), 5000);
            QCOMPARE(w.timerHW()->interval(), 5000);
            QCOMPARE(w.configurationPage()->groupBoxHWT()->title(),
                     QStringLiteral("Hardware Timer Interval = 5 Seconds"));
            QVERIFY(w.configurationPage()->checkBoxCLO()->isChecked());
            QVERIFY(!w.printPause());
            // The status line stays as wide as the panel less two pixels.
            const QSize client = w.size();
            w.resize(800, 520);
            QTRY_COMPARE(w.topPanel()->statusLine()->width(), w.topPanel()->width() - 2);
            QCOMPARE(w.topPanel()->width(), 800);
            // The size goes back before the window closes, because closing stores it and the lines
            // checked below expect Width=640.
            w.resize(client);
            const QWidget* lights = w.peripheral(PeripheralWindow::TrafficLights);
            // QRect::bottomRight() is the last pixel inside, so a 640 by 480 area at 0,0 ends at
            // 639,479: the two windows share that corner.
            QCOMPARE(outerGeometry(lights).bottomRight(), QPoint(639, 479));
            wb.close();
            QFile file(wb.settingsPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Split at the line feed only, and contains() below compares whole lines, so a CR left
            // at a line's end would fail the test.
            written = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        const QStringList sections = written.filter(QRegularExpression(QStringLiteral("^\\[")));
        QCOMPARE(sections, (QStringList{"[MainWindow]", "[KeybWindow]", "[RamHexWindow]", "[Vdu]", "[TLight]",
                                        "[SevSeg]", "[Stepper]", "[Maze]", "[Heat]", "[CPU_Clock]", "[HW_Timer]",
                                        "[OneWindowAtATime]", "[PrintPause]"}));
        QVERIFY(written.contains(QStringLiteral("Width=640")));
        QVERIFY(written.contains(QStringLiteral("sourceW=640")));
        // filter() keeps the order of the lines, so the CPU clock's 1000 comes before the hardware
        // timer's 5000, as their sections do.
        QCOMPARE(written.filter(QStringLiteral("Interval=")), (QStringList{"Interval=1000", "Interval=5000"}));
        QCOMPARE(written.mid(written.size() - 4),
                 (QStringList{"[OneWindowAtATime]", "Show=1", "[PrintPause]", "Pause=0"}));
    }

    void storedValuesApplyAndComeBack_data()
    {
        QTest::addColumn<QString>("hwTimer");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("position");
        // The timer keeps the exact milliseconds while the track bar shows whole seconds: 500 ms
        // stands at 1.
        QTest::newRow("0x1F4") << "0x1F4" << 500 << 1;
        QTest::newRow("$1F4") << "$1F4" << 500 << 1;
        // Unreadable text ends at the same 5000 ms as a missing file.
        QTest::newRow("abc") << "abc" << 5000 << 5;
        // The bar shows 10, yet the interval must stay 30000 and not be cut to 10000.
        QTest::newRow("30000") << "30000" << 30000 << 10;
    }
    void storedValuesApplyAndComeBack()
    {
        QFETCH(QString, hwTimer);
        QFETCH(int, interval);
        QFETCH(int, position);
        // Names are in mixed case on purpose, and the row's text goes in unparsed. The clock's $40
        // is hex for 64.
        const QString settings = QStringLiteral("[mainwindow]\nTOP=20\nleft=30\nwidth=700\nheight=500\n"
                                                "[KeybWindow]\nWidth=500\nHeight=90\n[RamHexWindow]\nsourceH=222\n"
                                                "[cpu_clock]\nInterval=$40\n"
                                                "[HW_Timer]\nInterval=") +
                                 hwTimer + QStringLiteral("\n[OneWindowAtATime]\nShow=0\n[PrintPause]\nPause=7\n");
        Workbench wb({}, settings);
        MainWindow& w = wb.window();
        // QRect takes left before top, the reverse of their order in the settings text.
        QCOMPARE(outerGeometry(&w), QRect(30, 20, 700, 500));
        QCOMPARE(wb.machine().ports().clockInterval(), 64);
        QCOMPARE(wb.machine().ports().hardwareTimerInterval(), interval);
        QCOMPARE(w.timerHW()->interval(), interval);
        QCOMPARE(w.configurationPage()->trackBarPosition(), position);
        QCOMPARE(w.configurationPage()->groupBoxHWT()->title(),
                 QStringLiteral("Hardware Timer Interval = %1 Seconds").arg(position));
        QVERIFY(!wb.machine().ports().onePeripheralAtATime());
        // Pause=7 counts as on. Only the flag is kept, so it is written back as 1, as the last
        // check shows.
        QVERIFY(w.printPause());
        QCOMPARE(w.ramView()->sourcePlacement().height(), 222);
        // The keyboard window's size is fixed; its stored size is only carried through.
        QCOMPARE(w.keyboardWindow()->size(), QSize(428, 39));

        // The user moves the track bar: the timer follows in whole seconds.
        w.configurationPage()->trackBarTimer()->setValue(7);
        QCOMPARE(wb.machine().ports().hardwareTimerInterval(), 7000);
        QCOMPARE(w.configurationPage()->groupBoxHWT()->title(), QStringLiteral("Hardware Timer Interval = 7 Seconds"));
        wb.close();

        const IniFile back(wb.settingsPath());
        // The same in each row: the track bar's 7 seconds replace whatever interval was stored.
        QCOMPARE(back.readInteger(QStringLiteral("HW_Timer"), QStringLiteral("Interval"), 0), 7000);
        QCOMPARE(back.readInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), 0), 64);
        QCOMPARE(back.readInteger(QStringLiteral("RamHexWindow"), QStringLiteral("sourceH"), 0), 222);
        QCOMPARE(back.readInteger(QStringLiteral("MainWindow"), QStringLiteral("Left"), 0), 30);
        // 500 by 90 must return although the window itself stayed at 428 by 39, so its real size
        // may not be written here.
        QCOMPARE(back.readInteger(QStringLiteral("KeybWindow"), QStringLiteral("Width"), 0), 500);
        QCOMPARE(back.readInteger(QStringLiteral("KeybWindow"), QStringLiteral("Height"), 0), 90);
        QCOMPARE(back.readString(QStringLiteral("OneWindowAtATime"), QStringLiteral("Show")), QStringLiteral("0"));
        QCOMPARE(back.readString(QStringLiteral("PrintPause"), QStringLiteral("Pause")), QStringLiteral("1"));
    }

    void anUnwritableFileIsReportedAndTheWindowStillCloses()
    {
        Workbench wb;
        // A folder where the file should be: it cannot be written.
        QVERIFY(QDir().mkpath(wb.settingsPath()));
        // QWidget::close() returns false when the window refuses to close, so a failed write must
        // not hold it open.
        QVERIFY(wb.window().close());
        // The whole list is compared, so the message has to appear exactly once.
        QCOMPARE(wb.dialogs().told, QStringList{"Unable to write to " + QDir::toNativeSeparators(wb.settingsPath())});
    }
};

// The class is defined in this source file, so other files reach it only as a QObject, through the
// declaration in WorkbenchFixture.h.
QObject* makeSettingsTest()
{
    return new SettingsTest;
}

} // namespace bytebench::test

#include "SettingsTest.moc"
