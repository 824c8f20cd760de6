// Run control through the real window: buttons, F9, Esc, the register panel, the
// status line, the editor's modes and the keyboard window.
#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/ListFileView.h"
#include "workbench/RegisterPanel.h"
#include "workbench/SourceEditor.h"
#include "workbench/TopPanel.h"

namespace bytebench::test {

namespace {
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

QSet<int> litRegisters(MainWindow& w)
{
    QSet<int> lit;
    for (int code = 0; code < kRegisterCount; ++code) {
        const QColor c = w.topPanel()->registers()->label(code)->palette().color(QPalette::Window);
        if (c == RegisterPanel::highlightColour())
            lit << code;
        else if (c != RegisterPanel::faceColour())
            lit << -1; // neither colour: a fault of its own
    }
    return lit;
}
} // namespace

class RunControlTest : public QObject {
    Q_OBJECT
private slots:
    void f9RunsToHaltWithHaltColours()
    {
        Workbench wb;
        wb.type(QStringLiteral("; count to five\n\tMOV AL,5\t; five\n\tHALT\nEND"));
        wb.fastestClock();
        wb.window().memoSource()->setFocus();
        wb.key(Qt::Key_F9);
        QVERIFY(wb.machine().running() || wb.machine().reg(AL) == 5);
        QVERIFY(wb.waitUntilStopped());
        // The assembly saved first: untitled, so through the save dialog (cancelled here).
        QCOMPARE(wb.dialogs().fileDialogs, QStringList{QStringLiteral("Save Source FIle|Untitled")});
        QCOMPARE(wb.status(), QStringLiteral(" END  Program has halted."));
        QCOMPARE(wb.statusBackground(), kYellow);
        QCOMPARE(wb.statusText(), kRed);
        QCOMPARE(wb.window().topPanel()->registers()->label(AL)->text(), QStringLiteral("AL 00000101 05 +005"));
        QCOMPARE(wb.selectedSource(), QStringLiteral("HALT"));
        QVERIFY(!wb.window().memoSource()->isReadOnly());
        // Showing the current instruction is no edit. The save was cancelled, so the
        // text is in no file and stays marked as unsaved.
        QVERIFY(!wb.machine().needsAssembly());
        QVERIFY(wb.window().memoSource()->userModified());

        QDir().mkpath(QStringLiteral(WORKBENCH_SCREENSHOT_DIR));
        QVERIFY(wb.window().grab().save(QStringLiteral(WORKBENCH_SCREENSHOT_DIR "/mainwindow.png")));
    }

    void assemblyErrorShowsOnRedAndSelectsTheToken()
    {
        Workbench wb;
        // Two line breaks before the token: the core counts four characters for them.
        const QString text = QStringLiteral("\tMOV AL,5\n\tMOV BL,6\n\tMOV CL,X\nEND");
        wb.type(text);
        wb.click(PanelButton::Assemble);
        const QString message = QStringLiteral("Expected a hexadecimal number or '['  Got X");
        QCOMPARE(wb.status(), u' ' + message);
        QCOMPARE(wb.statusBackground(), kRed);
        QCOMPARE(wb.statusText(), kYellow);
        QCOMPARE(wb.selectedSource(), QStringLiteral("X"));
        QCOMPARE(wb.window().memoSource()->textCursor().selectionStart(), text.indexOf(u'X'));
        QCOMPARE(wb.window().tabbedNotebook()->currentIndex(), 0);
        const QStringList list = wb.window().memoList()->toPlainText().split(u'\n');
        QCOMPARE(list.mid(list.size() - 2), (QStringList{QStringLiteral(";"), "; " + message}));
    }

    void stepHighlightsExactlyTheRegistersItWrote()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        // At start-up every register shows its reset value on yellow.
        QCOMPARE(litRegisters(w), (QSet<int>{AL, BL, CL, DL, IP, SP, SR}));
        QCOMPARE(w.topPanel()->registers()->label(SP)->text(), QStringLiteral("SP 10111111 BF -065"));

        wb.type(QStringLiteral("MOV AL,5\nADD AL,BL\nCMP AL,BL\nNOP\nPUSH AL\nEND"));
        struct Expect {
            QSet<int> lit;
            QString sr;
        };
        const Expect steps[] = {
            {{AL, IP}, QStringLiteral("SR 00000000 00 +000")},
            {{SR, AL, IP}, QStringLiteral("SR 00000000")},     // flags: the short form
            {{SR, IP}, QStringLiteral("SR 00000000 00 +000")}, // SR as destination: long form
            {{IP}, QStringLiteral("SR 00000000 00 +000")},
            {{SP, IP}, QStringLiteral("SR 00000000 00 +000")},
        };
        for (const Expect& e : steps) {
            wb.click(PanelButton::Step);
            QCOMPARE(litRegisters(w), e.lit);
            QCOMPARE(w.topPanel()->registers()->label(SR)->text(), e.sr);
            QVERIFY(w.memoSource()->isReadOnly()); // stepping locks the editor
        }
        QCOMPARE(w.topPanel()->registers()->label(SP)->text(), QStringLiteral("SP 10111110 BE -066"));

        // Edit: writable again, the caret at the start of the former selection.
        const int start = w.memoSource()->textCursor().selectionStart();
        QCOMPARE(wb.selectedSource(), QStringLiteral("END"));
        wb.click(PanelButton::Edit);
        QVERIFY(!w.memoSource()->isReadOnly());
        QVERIFY(wb.selectedSource().isEmpty());
        QCOMPARE(w.memoSource()->textCursor().position(), start);
    }

    void slowAndFastStopAt4096And2()
    {
        Workbench wb;
        QList<int> slow;
        for (int i = 0; i < 4; ++i) {
            wb.click(PanelButton::Slow);
            slow << wb.machine().ports().clockInterval();
        }
        QCOMPARE(slow, (QList<int>{2000, 4000, 4096, 4096}));
        QCOMPARE(wb.window().timerCPU()->interval(), 4096);
        QList<int> fast;
        for (int i = 0; i < 13; ++i) {
            wb.click(PanelButton::Fast);
            fast << wb.machine().ports().clockInterval();
        }
        QCOMPARE(fast, (QList<int>{2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 2, 2}));
        QCOMPARE(wb.window().timerCPU()->interval(), 2);
        QVERIFY(wb.window().timerCPU()->isActive());
    }

    void aLateClockMakesUpEachTickButNoMoreThanEight()
    {
        // A stall of the event loop: the next clock tick finds many ticks due and takes
        // them one step each, eight at most; a short delay is made up in full.
        Workbench wb;
        wb.type(QStringLiteral("Start:\n\tINC AL\n\tJMP Start\nEND"));
        wb.fastestClock();
        wb.click(PanelButton::Run);
        QVERIFY(wb.machine().running());
        QTest::qWait(50);
        struct Stall {
            int ms;
            qint64 maxSteps;
            qint64 minSteps;
        };
        for (const Stall stall : {Stall{300, 8, 8}, Stall{7, 8, 3}}) {
            qint64 before = -1;
            qint64 after = -1;
            QTimer::singleShot(0, [&] {
                QTest::qSleep(stall.ms);
                before = static_cast<qint64>(wb.machine().stepCount());
                // Connected after the window's own handler: runs right after that tick.
                auto once = std::make_shared<QMetaObject::Connection>();
                *once = connect(wb.window().timerCPU(), &QTimer::timeout, [&, once] {
                    after = static_cast<qint64>(wb.machine().stepCount());
                    disconnect(*once);
                });
            });
            QTRY_VERIFY(after >= 0);
            QVERIFY2(after - before <= stall.maxSteps && after - before >= stall.minSteps,
                     qPrintable(QStringLiteral("%1 ms stall: %2 steps").arg(stall.ms).arg(after - before)));
        }
        wb.click(PanelButton::Stop);
    }

    void escStopsARunFromTheEditor()
    {
        Workbench wb;
        wb.type(QStringLiteral("Start:\n\tINC AL\n\tJMP Start\nEND"));
        wb.fastestClock();
        wb.window().memoSource()->setFocus();
        wb.key(Qt::Key_F9);
        QTRY_VERIFY(wb.machine().stepCount() > 20);
        QVERIFY(wb.window().memoSource()->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), wb.window().memoSource());
        wb.key(Qt::Key_Escape);
        QVERIFY(!wb.machine().running());
        // A fast run shows its last state once it stops.
        QTRY_COMPARE(wb.window().topPanel()->registers()->label(AL)->text(),
                     QString::fromStdString(wb.machine().display().registerCaption(AL)));
        QTRY_COMPARE(wb.status(), QString::fromStdString(wb.machine().display().statusCaption()));
        const auto stopped = wb.machine().stepCount();
        QTest::qWait(30);
        QCOMPARE(wb.machine().stepCount(), stopped);
        QVERIFY(!wb.window().memoSource()->isReadOnly());
        // Continue picks up where Esc left it.
        wb.click(PanelButton::Continue);
        QTRY_VERIFY(wb.machine().stepCount() > stopped + 5);
        wb.click(PanelButton::Stop);
        QVERIFY(!wb.machine().running());

        // Opening a menu stops a run too.
        QMenu* file = wb.window().menuBar()->actions().first()->menu();
        wb.click(PanelButton::Continue);
        QVERIFY(wb.machine().running());
        emit file->aboutToShow();
        QVERIFY(!wb.machine().running());
        // None of these touches the unsaved-changes mark.
        wb.window().memoSource()->insertPlainText(QStringLiteral("; more\n"));
        emit file->aboutToShow();
        wb.key(Qt::Key_Escape);
        wb.click(PanelButton::Stop);
        QVERIFY(wb.window().memoSource()->userModified());
    }

    void keyboardWindowDeliversAKeyAndEsc()
    {
        Workbench wb;
        wb.type(QStringLiteral("Start:\n\tIN 00\n\tJMP Start\nEND"));
        wb.fastestClock();
        KeyboardWindow* keyboard = wb.window().keyboardWindow();
        // Answered from inside the modal wait, so timers must keep running there.
        QList<int> keys{Qt::Key_A, Qt::Key_Escape};
        QList<int> alAtWait;
        QList<bool> runningAtWait;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (!keyboard->waiting() || keys.isEmpty())
                return;
            alAtWait << wb.machine().reg(AL);
            runningAtWait << wb.machine().running();
            keyboard->close(); // refused: only a key ends the wait
            QVERIFY(keyboard->isVisible());
            QTest::keyClick(keyboard, static_cast<Qt::Key>(keys.takeFirst()));
        });
        answer.start(5);
        wb.click(PanelButton::Run);
        QTRY_VERIFY(keys.isEmpty() && !keyboard->isVisible());
        // The key reached AL and the run went on to the next IN; Esc left it halted
        // after the IN with AL unchanged.
        QCOMPARE(alAtWait, (QList<int>{0, 0x61}));
        QCOMPARE(runningAtWait, (QList<bool>{false, false}));
        QVERIFY(!wb.machine().running());
        QCOMPARE(wb.machine().reg(AL), 0x61);
        QCOMPARE(wb.machine().ipAddress(), 2);
    }

    void keyboardWaitLeavesTheEventLoopAndTheClockSleeps()
    {
        Workbench wb;
        wb.type(QStringLiteral("\tIN\t00\n\tINC\tAL\n\tHALT\n\tEND"));
        wb.fastestClock();
        KeyboardWindow* keyboard = wb.window().keyboardWindow();
        wb.click(PanelButton::Run);
        // The click came back; the wait is a window over a machine that waits.
        QTRY_VERIFY(keyboard->waiting());
        QVERIFY(wb.machine().keyWaiting());
        QVERIFY(keyboard->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), keyboard);
        QVERIFY(!wb.window().timerCPU()->isActive());
        QTest::qWait(50);
        QCOMPARE(wb.machine().ipAddress(), 0);
        QTest::keyClick(keyboard, Qt::Key_X);
        QVERIFY(!keyboard->isVisible());
        QVERIFY(!wb.machine().keyWaiting());
        QVERIFY(wb.window().timerCPU()->isActive());
        QVERIFY(wb.machine().running());
        QVERIFY(wb.waitUntilStopped());
        QCOMPARE(wb.machine().reg(AL), 0x79);
        QCOMPARE(wb.status(), QStringLiteral(" END  Program has halted."));
    }

    void keyboardWindowReadsCharactersOnly()
    {
        struct Case {
            QString text;
            int key;
            int code;
            Qt::KeyboardModifiers modifiers = {};
        };
        const Case cases[] = {
            {QStringLiteral("a"), Qt::Key_A, 0x61},
            {QStringLiteral("\r"), Qt::Key_Return, 0x0D},
            {QStringLiteral("\b"), Qt::Key_Backspace, 0x08},
            {QString(QChar(0xE9)), Qt::Key_Eacute, 0xE9},
            {QString(), Qt::Key_Escape, 0x1B},
            {QString(), Qt::Key_Left, -1},
            {QString(), Qt::Key_F5, -1},
            {QString(QChar(0x20AC)), Qt::Key_unknown, -1},
            // Modifiers: Alt letters are refused, Ctrl control codes taken.
            {QStringLiteral("t"), Qt::Key_T, -1, Qt::AltModifier},
            {QStringLiteral("T"), Qt::Key_T, -1, Qt::AltModifier | Qt::ShiftModifier},
            {QStringLiteral("\x03"), Qt::Key_C, 0x03, Qt::ControlModifier},
            {QStringLiteral("1"), Qt::Key_1, -1, Qt::ControlModifier},
            {QStringLiteral("@"), Qt::Key_At, 0x40, Qt::ControlModifier | Qt::AltModifier},
            {QStringLiteral("\x14"), Qt::Key_T, -1, Qt::ControlModifier | Qt::AltModifier},
            {QStringLiteral("A"), Qt::Key_A, 0x41, Qt::ShiftModifier},
            {QString(), Qt::Key_Escape, 0x1B, Qt::AltModifier},
        };
        for (const Case& c : cases)
            QCOMPARE(KeyboardWindow::characterOf(c.text, c.key, c.modifiers), c.code);
    }

    void editKeysFollowThePageAndTheMode()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("MOV AL,5\nEND"));
        wb.click(PanelButton::Assemble); // a list to select
        QTextCursor cursor = w.memoSource()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        w.memoSource()->setTextCursor(cursor);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // Alt+I brings the list file to the front and gives it the focus.
        wb.key(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(w.tabbedNotebook()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), w.memoList());
        w.memoList()->selectAll();
        QVERIFY(!w.memoList()->selectedText().isEmpty());
        wb.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        wb.key(Qt::Key_U, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), w.memoSource());
        wb.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("MOV"));

        // Read-only while stepping: paste changes nothing, copy still works.
        wb.click(PanelButton::Step);
        w.memoSource()->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
        wb.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.memoSource()->toPlainText(), QStringLiteral("MOV AL,5\nEND"));

        // Editable again: Tab goes into the text, not to the next control.
        wb.click(PanelButton::Stop);
        w.memoSource()->setFocus();
        w.memoSource()->moveCursor(QTextCursor::Start);
        wb.key(Qt::Key_Tab);
        QCOMPARE(w.memoSource()->toPlainText(), QStringLiteral("\tMOV AL,5\nEND"));
    }
};

QObject* makeRunControlTest()
{
    return new RunControlTest;
}

} // namespace bytebench::test

#include "RunControlTest.moc"
