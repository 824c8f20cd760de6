// The workbench's debugger: breakpoints in the gutter that follow their lines, survive
// Assemble, stop a run, and are kept per file in the settings file.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/IniFile.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/debug/DebugController.h"

namespace bytebench::test {

namespace {
const QString kProgram = QStringLiteral("; counts\n"    // 1
                                        "\tMOV\tAL,1\n" // 2
                                        "L:\n"          // 3
                                        "\tINC\tAL\n"   // 4
                                        "\tCMP\tAL,5\n" // 5
                                        "\tJNZ\tL\n"    // 6
                                        "\tHALT\n"      // 7
                                        "\tEND");
} // namespace

class DebugTest : public QObject {
    Q_OBJECT
private slots:
    void breakpointsFollowTheirLinesAndStopTheRun()
    {
        Workbench wb;
        wb.type(kProgram);
        DebugController& debug = *wb.window().debugController();
        debug.toggleBreakpoint(0); // a comment: nothing
        debug.toggleBreakpoint(2); // a label alone: nothing
        debug.toggleBreakpoint(4);
        QCOMPARE(debug.markedLines(), (std::set<int>{5}));

        // A new cursor stands at position 0, so both lines go in above the whole program and the
        // mark moves from 5 to 7.
        QTextCursor cursor(wb.window().memoSource()->document());
        cursor.insertText(QStringLiteral("; two lines\n; above\n"));
        QCOMPARE(debug.markedLines(), (std::set<int>{7}));
        cursor.movePosition(QTextCursor::Start);
        // Moving down with the anchor kept selects the first line with its break, so exactly one
        // line goes and the mark drops to 6.
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QCOMPARE(debug.markedLines(), (std::set<int>{6}));

        wb.click(PanelButton::Assemble);
        QCOMPARE(debug.markedLines(), (std::set<int>{6}));

        wb.fastestClock();
        wb.click(PanelButton::Run);
        QVERIFY(wb.waitUntilStopped());
        // The stop comes before the marked line is executed: MOV set AL to 1, INC made it 2, and
        // the CMP is selected but still to run.
        QCOMPARE(wb.status(), QStringLiteral(" Breakpoint at line 6."));
        QCOMPARE(wb.machine().reg(AL), 2); // INC ran once, the CMP not yet
        QCOMPARE(wb.selectedSource(), QStringLiteral("CMP\tAL,5"));

        wb.click(PanelButton::Step); // executes the CMP
        QCOMPARE(wb.selectedSource(), QStringLiteral("JNZ\tL"));

        debug.toggleBreakpoint(5); // cleared
        wb.click(PanelButton::Continue);
        QVERIFY(wb.waitUntilStopped());
        QCOMPARE(wb.machine().lastStop(), StopReason::Halt);
        QCOMPARE(wb.machine().reg(AL), 5);
    }

    void breakpointsAreKeptPerFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("count.asm"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(kProgram.toLatin1());
        out.close();
        QString settings;
        {
            Workbench wb({file});
            wb.window().debugController()->toggleBreakpoint(3);
            wb.window().debugController()->toggleBreakpoint(6);
            wb.close();
            QCOMPARE(IniFile(wb.settingsPath()).readString(DebugController::kSection, file), QStringLiteral("4,7"));
            QFile saved(wb.settingsPath());
            QVERIFY(saved.open(QIODevice::ReadOnly));
            settings = QString::fromLatin1(saved.readAll());
        }
        {
            Workbench wb({file}, settings);
            QTest::qWait(10);
            QCOMPARE(wb.window().debugController()->markedLines(), (std::set<int>{4, 7}));
        }
        // Stale and unreadable entries, and entries for other files, are passed over.
        settings += QStringLiteral("\n[Breakpoints]\nother.asm=2\n");
        settings.replace(QStringLiteral("=4,7"), QStringLiteral("=x,1,3,4,99,-2"));
        Workbench wb({file}, settings);
        QTest::qWait(10);
        QCOMPARE(wb.window().debugController()->markedLines(), (std::set<int>{4}));
    }

    // Another file opened in between, the same file opened again, a Save, a Save As of
    // a copy: every file keeps its own marks, in the window and in the settings file.
    void breakpointsStayWithTheirFileThroughReopeningAndSaveAs()
    {
        const auto write = [](const QString& path) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(kProgram.toLatin1());
        };
        {
            Workbench wb;
            const QString mine = wb.path(QStringLiteral("mine.asm"));
            const QString other = wb.path(QStringLiteral("other.asm"));
            const QString copy = wb.path(QStringLiteral("copy.asm"));
            write(mine);
            write(other);
            DebugController& debug = *wb.window().debugController();
            const auto open = [&](const QString& file) {
                wb.dialogs().openAnswers = {file};
                wb.window().menuFileOpenClick();
                QCOMPARE(wb.window().document()->fileName(), file);
            };
            open(mine);
            debug.toggleBreakpoint(4);
            wb.window().menuFileSaveClick();
            open(other);
            QCOMPARE(debug.markedLines(), std::set<int>{});
            debug.toggleBreakpoint(6);
            open(mine);
            QCOMPARE(debug.markedLines(), (std::set<int>{5}));
            open(mine);
            QCOMPARE(debug.markedLines(), (std::set<int>{5}));
            wb.dialogs().saveAnswers = {copy};
            wb.window().menuFileSaveAsClick();
            QCOMPARE(debug.markedLines(), (std::set<int>{5}));
            debug.toggleBreakpoint(3); // the copy's own
            open(mine);
            QCOMPARE(debug.markedLines(), (std::set<int>{5}));
            wb.close();
            const IniFile ini(wb.settingsPath());
            QCOMPARE(ini.readString(DebugController::kSection, mine), QStringLiteral("5"));
            QCOMPARE(ini.readString(DebugController::kSection, other), QStringLiteral("7"));
            QCOMPARE(ini.readString(DebugController::kSection, copy), QStringLiteral("4,5"));
            QFile saved(wb.settingsPath());
            QVERIFY(saved.open(QIODevice::ReadOnly));
            // And a restart on the copy shows its marks.
            Workbench again({copy}, QString::fromLatin1(saved.readAll()));
            QTest::qWait(10);
            QCOMPARE(again.window().debugController()->markedLines(), (std::set<int>{4, 5}));
        }
    }
};

// The test object has no parent, so the caller takes it over.
QObject* makeDebugTest()
{
    return new DebugTest;
}

} // namespace bytebench::test

#include "DebugTest.moc"
