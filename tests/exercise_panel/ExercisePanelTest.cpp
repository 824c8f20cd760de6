// The exercise panel in a real main window: its menu after the window's own, closed
// until an exercise is opened, the starter as an untitled document, the Check button's
// background marking, live verdicts while the program runs, and a click on a failed
// check selecting its source line.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/Contrast.h"
#include "workbench/ExercisePanel.h"
#include "workbench/IniFile.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"

namespace bytebench::test {

class ExercisePanelTest : public QObject {
    Q_OBJECT

    static QString exercise(const char* name)
    {
        return QStringLiteral(BYTEBENCH_SOURCE_DIR "/examples/exercises/") + QString::fromLatin1(name);
    }
    static ExercisePanel* panel(Workbench& bench) { return bench.window().findChild<ExercisePanel*>(); }
    static QColor colour(QListWidgetItem* item) { return item->background().color(); }

    // An exercise file written into dir.
    static QString writeExercise(const QTemporaryDir& dir, const char* name, const QByteArray& text)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        return path;
    }

    // Two lights in turn, twice, with 0.8 to 1.2 seconds between the writes at a clock
    // of 100 ms: the workbench's own clock (1000 ms unless changed) would make them ten
    // times as long.
    static QString gapExercise(const QTemporaryDir& dir, const char* name = "gaps.toml", int clockMs = 100,
                               int hwTimerMs = 2000)
    {
        return writeExercise(dir, name,
                             QStringLiteral("title = \"Gaps\"\n[machine]\nclock_ms = %1\nhw_timer_ms = %2\n"
                                            "[[check]]\nkind = \"port\"\nport = 1\nwrites = [0x30, 0x50]\n"
                                            "match = \"cycle\"\ncycles = 2\nmin_gap_ms = 800\nmax_gap_ms = 1200\n"
                                            "message = \"About a second each.\"\n"
                                            "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"Halt.\"\n")
                                 .arg(clockMs)
                                 .arg(hwTimerMs)
                                 .toLatin1());
    }
    // The two writes of each round with a wait of `wait` turns of a DEC, JNZ loop after
    // each: with 3, 9 and 11 steps between the writes.
    static QString lightsWaiting(int wait)
    {
        return QStringLiteral("\tMOV\tCL,2\nStart:\n\tMOV\tAL,30\n\tOUT\t01\n\tMOV\tBL,%1\nW1:\n\tDEC\tBL\n"
                              "\tJNZ\tW1\n\tMOV\tAL,50\n\tOUT\t01\n\tMOV\tBL,%1\nW2:\n\tDEC\tBL\n\tJNZ\tW2\n"
                              "\tDEC\tCL\n\tJNZ\tStart\n\tHALT\n\tEND\n")
            .arg(wait);
    }
    // Run, and every step taken here at once: what the checks decide cannot depend on
    // when the ticks come.
    static void runToTheEnd(Workbench& bench)
    {
        bench.click(PanelButton::Run);
        for (int i = 0; i < 1000 && bench.machine().running(); ++i)
            bench.machine().clockTick();
        QVERIFY(!bench.machine().running());
    }
    static QStringList itemTexts(const ExercisePanel* p)
    {
        QStringList texts;
        for (int i = 0; i < p->checkList()->count(); ++i)
            texts << p->checkList()->item(i)->text();
        return texts;
    }
    static QList<QColor> itemColours(const ExercisePanel* p)
    {
        QList<QColor> colours;
        for (int i = 0; i < p->checkList()->count(); ++i)
            colours << colour(p->checkList()->item(i));
        return colours;
    }

    // An exercise whose Check of an endless loop would go on for a trillion steps.
    static QString endlessExercise(const QTemporaryDir& dir, const char* name = "endless.toml")
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("title = \"Endless\"\ndescription = \"Halt, eventually.\"\n"
                   "starter = \"L:\\n\\tJMP\\tL\\n\\tEND\\n\"\n"
                   "[limits]\nsteps = 100000000\n"
                   "[[check]]\nkind = \"stop\"\nis = \"halt\"\nmessage = \"It must halt.\"\n");
        return path;
    }

private slots:
    void theCurrentChecksFocusFrameReadsOnItsVerdict()
    {
        // A row drawn as the current one after a move by the keyboard: its frame, one pixel
        // in from the row's edge, against the row's colour.
        Workbench bench;
        QAbstractItemDelegate* delegate = panel(bench)->checkList()->itemDelegate();
        QListWidget rows;
        for (bool passed : {true, false}) {
            auto* item = new QListWidgetItem(QStringLiteral("A check"), &rows);
            item->setBackground(ExercisePanel::verdictBackground(passed));
            item->setForeground(ExercisePanel::verdictText());
        }
        for (int i = 0; i < rows.count(); ++i) {
            const QColor background = rows.item(i)->background().color();
            QImage image(160, 24, QImage::Format_ARGB32);
            image.fill(background);
            QStyleOptionViewItem option;
            option.initFrom(&rows);
            option.rect = image.rect();
            option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            QPainter painter(&image);
            delegate->paint(&painter, option, rows.model()->index(i, 0));
            painter.end();
            const double frame = contrastRatio(image.pixelColor(1, image.height() / 2), background);
            QVERIFY2(frame >= kGraphicsContrast, qPrintable(QString::number(frame)));
        }
    }

    void menusKeepTheirPlacesAndThePanelStartsClosed()
    {
        Workbench bench;
        QStringList titles;
        for (QAction* a : bench.window().menuBar()->actions())
            titles << a->text();
        // The workbench's own menus first, in their places; the added ones after them.
        QCOMPARE(titles.mid(0, 4), (QStringList{"&File", "&Edit", "&View", "&Help"}));
        QVERIFY(titles.mid(4).contains(QStringLiteral("Exerci&se")));
        QVERIFY(panel(bench));
        QVERIFY(!panel(bench)->isVisible());
    }

    void openShowsTheExerciseAndItsStarter()
    {
        Workbench bench;
        ExercisePanel* p = panel(bench);
        QVERIFY(!p->openExercise(QStringLiteral("/nonexistent.toml")));
        QVERIFY(p->isVisible());
        QVERIFY(p->summary()->text().endsWith(QStringLiteral("error: cannot read the file")));

        p->setFileChooser([] { return exercise("thermostat.toml"); });
        p->menu()->actions().first()->trigger();
        QCOMPARE(p->checkList()->count(), 2);
        QCOMPARE(bench.window().document()->fileName(), SourceDocument::kUntitled);
        QVERIFY(bench.window().memoSource()->toPlainText().startsWith(QStringLiteral("Check:\n\tIN\t03")));
        QVERIFY(bench.window().memoSource()->userModified());
    }

    void checkButtonMarksInTheBackgroundAndAFailureSelectsItsLine()
    {
        Workbench bench;
        ExercisePanel* p = panel(bench);
        QVERIFY(p->openExercise(exercise("traffic_lights.toml")));
        // The third phase is wrong: 88 where 84 belongs.
        bench.type(QStringLiteral("Start:\n\tMOV\tAL,30\n\tOUT\t01\n\tMOV\tAL,50\n\tOUT\t01\n\tMOV\tAL,88\n"
                                  "\tOUT\t01\n\tJMP\tStart\n\tEND\n"));
        QSignalSpy done(p, &ExercisePanel::checkFinished);
        QTest::mouseClick(p->checkButton(), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        QCOMPARE(p->summary()->text(), QStringLiteral("2 of 3 checks passed (stop: step-limit, 1000 steps)."));
        QListWidgetItem* cycle = p->checkList()->item(0);
        QCOMPARE(colour(cycle), QColor(240, 170, 170));
        QCOMPARE(colour(p->checkList()->item(1)), QColor(170, 225, 170));
        QVERIFY(cycle->text().contains(
            QStringLiteral("write 3 was left red, right yellow (88), expected left red, right green (84)")));

        const QRect box = p->checkList()->visualItemRect(cycle);
        QTest::mouseClick(p->checkList()->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(bench.selectedSource(), QStringLiteral("OUT\t01"));
        QCOMPARE(bench.window().memoSource()->textCursor().blockNumber(), 6); // the third OUT
    }

    void aBackgroundCheckEndsWhenCancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Stop") << "stop";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("closing the panel") << "panel";
        QTest::newRow("another exercise") << "open";
        QTest::newRow("closing the window") << "window";
    }
    void aBackgroundCheckEndsWhenCancelled()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        Workbench bench;
        ExercisePanel* p = panel(bench);
        QVERIFY(p->openExercise(endlessExercise(dir)));
        QSignalSpy done(p, &ExercisePanel::checkFinished);
        QTest::mouseClick(p->checkButton(), Qt::LeftButton);
        QVERIFY(p->checking());
        QTest::qWait(100); // well into the run
        QVERIFY(p->checking());

        if (how == u"stop")
            bench.click(PanelButton::Stop);
        else if (how == u"esc")
            bench.key(Qt::Key_Escape);
        else if (how == u"panel")
            p->close();
        else if (how == u"open")
            QVERIFY(p->openExercise(endlessExercise(dir, "again.toml")));
        else {
            bench.window().memoSource()->setUserModified(false); // no question on closing
            QVERIFY(bench.window().close());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!p->checking(), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 2000);
        QVERIFY(p->checkButton()->isEnabled());
        if (how == u"open") {
            // The new exercise shows its own text; nothing of the Check remains.
            QVERIFY(!p->summary()->text().startsWith(QStringLiteral("Check")));
        } else {
            QCOMPARE(p->summary()->text(), QString::fromLatin1(ExercisePanel::kCancelledNote));
        }
        QCOMPARE(p->checkList()->item(0)->background().style(), Qt::NoBrush); // no verdict
    }

    void checksTurnAsTheProgramRuns()
    {
        Workbench bench;
        ExercisePanel* p = panel(bench);
        QVERIFY(p->openExercise(exercise("vdu_text.toml")));
        bench.type(QStringLiteral("\tMOV\tAL,48\n\tMOV\t[C0],AL\n\tHALT\n\tEND\n"));
        bench.fastestClock();
        bench.click(PanelButton::Run);
        QVERIFY(bench.waitUntilStopped());
        QTest::qWait(150);                                                // the list follows at most every 50 ms
        QCOMPARE(colour(p->checkList()->item(0)), QColor(240, 170, 170)); // "HELLO, WORLD" is not there
        QCOMPARE(colour(p->checkList()->item(2)), QColor(170, 225, 170)); // it halted

        // Run again: the checks start afresh and are pending until decided.
        bench.type(QStringLiteral("L:\n\tJMP\tL\n\tEND\n"));
        bench.click(PanelButton::Run);
        QTest::qWait(150);
        QCOMPARE(p->checkList()->item(2)->background().style(), Qt::NoBrush);
        bench.click(PanelButton::Stop);
    }

    // Another file opened: what the panel showed was decided on the text left behind.
    void anotherFileClearsTheVerdicts()
    {
        Workbench bench;
        ExercisePanel* p = panel(bench);
        QVERIFY(p->openExercise(exercise("vdu_text.toml")));
        bench.type(QStringLiteral("\tMOV\tAL,48\n\tMOV\t[C0],AL\n\tHALT\n\tEND\n"));
        bench.fastestClock();
        bench.click(PanelButton::Run);
        QVERIFY(bench.waitUntilStopped());
        QTest::qWait(150);
        QCOMPARE(colour(p->checkList()->item(2)), QColor(170, 225, 170));
        const QString other = bench.path(QStringLiteral("other.asm"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\tHALT\n\tEND\n");
        file.close();
        bench.window().memoSource()->setUserModified(false);
        bench.dialogs().openAnswers = {other};
        bench.window().menuFileOpenClick();
        QTest::qWait(150);
        for (int i = 0; i < p->checkList()->count(); ++i)
            QCOMPARE(p->checkList()->item(i)->background().style(), Qt::NoBrush);
        QVERIFY(p->summary()->text().startsWith(QStringLiteral("Run or step")));
    }

    // Quitting with the panel open keeps the window's own width, and the next start
    // brings back the file and the exercise: start after start, the window's own part
    // keeps its width with the panel beside it, and gets exactly the panel's room back.
    void theLastWorkComesBackAndThePanelKeepsTheWindowsWidth()
    {
        QTemporaryDir dir;
        const QString mine = dir.filePath(QStringLiteral("mine.asm"));
        QString settings = QStringLiteral("[MainWindow]\nTop=0\nLeft=0\nWidth=640\nHeight=480\n");
        int ownCentral = 0;
        int own = 0; // the window's width at 640 outer
        for (int run = 0; run < 3; ++run) {
            Workbench bench({}, settings);
            MainWindow& w = bench.window();
            ExercisePanel* p = panel(bench);
            QWidget* central = w.centralWidget();
            if (run == 0) {
                own = w.width();
                ownCentral = central->width();
                QVERIFY(p->openExercise(exercise("traffic_lights.toml")));
                bench.dialogs().saveAnswers = {mine};
                w.menuFileSaveAsClick();
            }
            QTest::qWait(20);
            QVERIFY2(p->isVisible(), qPrintable(QString::number(run)));
            QCOMPARE(w.document()->fileName(), mine);
            QCOMPARE(p->windowTitle(), QStringLiteral("Exercise"));
            QCOMPARE(central->width(), ownCentral);
            const int room = w.width() - own;
            QVERIFY2(room >= p->minimumWidth() && room < 400, qPrintable(QString::number(room)));
            if (run == 1) {
                p->close();
                QTest::qWait(20);
                QCOMPARE(w.width(), own);
                p->toggleViewAction()->trigger();
                QTest::qWait(20);
                QCOMPARE(w.width(), own + room);
                QCOMPARE(central->width(), ownCentral);
            }
            bench.close();
            const IniFile ini(bench.settingsPath());
            QCOMPARE(ini.readInteger(QStringLiteral("MainWindow"), QStringLiteral("Width"), 0), 640);
            QFile file(bench.settingsPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            settings = QString::fromLatin1(file.readAll());
        }
        // A file and an exercise that are gone are passed over.
        QFile::remove(mine);
        settings.replace(QStringLiteral("traffic_lights.toml"), QStringLiteral("missing.toml"));
        Workbench bench({}, settings);
        QTest::qWait(20);
        QCOMPARE(bench.window().document()->fileName(), SourceDocument::kUntitled);
        QVERIFY(!panel(bench)->isVisible());
        QCOMPARE(bench.window().width(), own);
        QVERIFY(bench.dialogs().told.isEmpty());
    }

    // The live run and Check judge one program alike: a right one green in both, one
    // whose gaps are too long red in both, with the same words.
    void theLiveRunIsJudgedAsCheckJudgesIt_data()
    {
        QTest::addColumn<int>("wait");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("detail");
        QTest::newRow("right") << 3 << true << QString();
        QTest::newRow("gaps too long") << 6 << false
                                       << QStringLiteral("write came 1500 ms after the one before (at most 1200)");
    }
    void theLiveRunIsJudgedAsCheckJudgesIt()
    {
        QFETCH(int, wait);
        QFETCH(bool, right);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        Workbench bench;
        ExercisePanel* p = panel(bench);
        QVERIFY(p->openExercise(gapExercise(dir)));
        bench.type(lightsWaiting(wait));
        runToTheEnd(bench);
        const QColor gapColour = right ? QColor(170, 225, 170) : QColor(240, 170, 170);
        QTRY_COMPARE_WITH_TIMEOUT(colour(p->checkList()->item(0)), gapColour, 2000);
        QCOMPARE(colour(p->checkList()->item(1)), QColor(170, 225, 170)); // it halted
        const QStringList live = itemTexts(p);
        QCOMPARE(live[0].contains(detail), true);

        QSignalSpy done(p, &ExercisePanel::checkFinished);
        QTest::mouseClick(p->checkButton(), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        QVERIFY(p->summary()->text().startsWith(right ? QStringLiteral("2 of 2") : QStringLiteral("1 of 2")));
        QCOMPARE(itemTexts(p), live);
        QCOMPARE(colour(p->checkList()->item(0)), gapColour);
    }

    // While an exercise is open its clock and timer intervals are in force, as Check runs
    // with them; the user's own come back when it closes and are what the settings keep.
    void theExercisesIntervalsAreInForceWhileItIsOpen()
    {
        QTemporaryDir dir;
        Workbench bench({}, QStringLiteral("[CPU_Clock]\nInterval=500\n[HW_Timer]\nInterval=7000\n"));
        Machine& machine = bench.machine();
        ConfigurationPage* configuration = bench.window().configurationPage();
        const auto intervals = [&machine] {
            return QPair<int, int>(machine.ports().clockInterval(), machine.ports().hardwareTimerInterval());
        };
        const auto shown = [configuration] { return configuration->groupBoxHWT()->title(); };
        QCOMPARE(intervals(), (QPair<int, int>(500, 7000)));
        ExercisePanel* p = panel(bench);

        QVERIFY(p->openExercise(gapExercise(dir)));
        QCOMPARE(intervals(), (QPair<int, int>(100, 2000)));
        QCOMPARE(configuration->trackBarPosition(), 2);
        QCOMPARE(shown(), QStringLiteral("Hardware Timer Interval = 2 Seconds"));
        bench.click(PanelButton::Slow); // Slow and Fast change the run, and so does the track bar
        configuration->trackBarTimer()->setValue(4);
        QCOMPARE(intervals(), (QPair<int, int>(200, 4000)));
        p->setFloating(true); // still open
        QCOMPARE(intervals(), (QPair<int, int>(200, 4000)));
        p->setFloating(false);
        QCOMPARE(intervals(), (QPair<int, int>(200, 4000)));

        p->close();
        QCOMPARE(intervals(), (QPair<int, int>(500, 7000)));
        QCOMPARE(shown(), QStringLiteral("Hardware Timer Interval = 7 Seconds"));
        p->toggleViewAction()->trigger(); // Show Panel: the exercise again
        QVERIFY(p->isVisible());
        QCOMPARE(intervals(), (QPair<int, int>(100, 2000)));
        p->toggleViewAction()->trigger(); // and closed by it
        QCOMPARE(intervals(), (QPair<int, int>(500, 7000)));

        // Another exercise takes the place of the first; the user's own stay aside.
        QVERIFY(p->openExercise(gapExercise(dir)));
        QVERIFY(p->openExercise(gapExercise(dir, "other.toml", 50, 3000)));
        QCOMPARE(intervals(), (QPair<int, int>(50, 3000)));
        QCOMPARE(shown(), QStringLiteral("Hardware Timer Interval = 3 Seconds"));
        QVERIFY(!p->openExercise(dir.filePath(QStringLiteral("missing.toml")))); // the one shown stays
        QCOMPARE(intervals(), (QPair<int, int>(50, 3000)));
        p->close();
        QCOMPARE(intervals(), (QPair<int, int>(500, 7000)));

        // Quitting with an exercise open keeps the user's intervals in the settings file.
        QVERIFY(p->openExercise(gapExercise(dir)));
        bench.window().memoSource()->setUserModified(false);
        bench.close();
        const IniFile ini(bench.settingsPath());
        QCOMPARE(ini.readInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), 0), 500);
        QCOMPARE(ini.readInteger(QStringLiteral("HW_Timer"), QStringLiteral("Interval"), 0), 7000);
    }
};

} // namespace bytebench::test

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bytebench::test::ExercisePanelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExercisePanelTest.moc"
