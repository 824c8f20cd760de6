// The exercise panel in a real main window: its menu after the window's own, closed
// until an exercise is opened, the starter as an untitled document, the Check button's
// background marking, live verdicts while the program runs, and a click on a failed
// check selecting its source line.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ExercisePanel.h"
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
        QTest::qWait(150); // the list follows at most every 50 ms
        QCOMPARE(colour(p->checkList()->item(0)), QColor(240, 170, 170)); // "HELLO, WORLD" is not there
        QCOMPARE(colour(p->checkList()->item(2)), QColor(170, 225, 170)); // it halted

        // Run again: the checks start afresh and are pending until decided.
        bench.type(QStringLiteral("L:\n\tJMP\tL\n\tEND\n"));
        bench.click(PanelButton::Run);
        QTest::qWait(150);
        QCOMPARE(p->checkList()->item(2)->background().style(), Qt::NoBrush);
        bench.click(PanelButton::Stop);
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
