// Large and error-laden inputs through the real window: a command shows its result
// once, at its end, the list view always holds the machine's list, and Open refuses a
// line too long for the editor.
#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ListFileView.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"

namespace bytebench::test {

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QString coreList(Machine& m)
{
    QStringList lines;
    for (std::string_view line : m.listFile().lines())
        lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    return lines.join(u'\n');
}

} // namespace

class LargeInputTest : public QObject {
    Q_OBJECT
private slots:
    void manyErrorsShowTheFinalStateOnce()
    {
        // 300 NOPs and END: the last 45 find no cell, each an error with two list lines,
        // a status text and a selection of its own.
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("NOP\n").repeated(300) + QStringLiteral("END"));
        PaintCounter status(w.topPanel()->statusLine());
        int selections = 0;
        connect(w.memoSource(), &QPlainTextEdit::selectionChanged, this, [&] { ++selections; });

        wb.click(PanelButton::Assemble);
        QCOMPARE(status.paints, 0); // nothing is painted while the command works
        QCOMPARE(selections, 1);
        QCOMPARE(wb.status(), QStringLiteral(" Can not generate code beyond the end of RAM."));
        QCOMPARE(wb.statusBackground(), QColor(255, 0, 0));
        QCOMPARE(wb.statusText(), QColor(255, 255, 0));
        QCOMPARE(wb.selectedSource(), QStringLiteral("END"));
        QVERIFY(!w.memoSource()->isReadOnly());
        QCOMPARE(w.memoList()->toPlainText(), coreList(wb.machine()));
        QCOMPARE(w.memoList()->lineCount(), static_cast<int>(wb.machine().listFile().lines().size()));
        QCOMPARE(w.memoList()->caretLine(), 0);
        QCOMPARE(w.memoList()->firstVisibleLine(), 0);
        QTRY_VERIFY(status.paints > 0); // and shown once the command is over
    }

    void listViewShowsAListOfAnErrorPerByte()
    {
        // Each DB byte past the end of RAM is a line of its own and two error lines.
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("\tDB\t\"%1\"\n\tEND").arg(QString(20000, u'y')));
        wb.click(PanelButton::Assemble);
        const ListText& lines = wb.machine().listFile().lines();
        QVERIFY(lines.size() > 59000);
        ListFileView* view = w.memoList();
        QCOMPARE(view->lineCount(), static_cast<int>(lines.size()));
        QCOMPARE(view->toPlainText(), coreList(wb.machine()));

        wb.key(Qt::Key_I, Qt::AltModifier);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->firstVisibleLine() + view->viewport()->height() / view->fontMetrics().height(),
                 view->lineCount());
        // The last rows show text: pixels other than the grey base.
        const QImage shown = view->viewport()->grab().toImage();
        const QColor base = view->palette().color(QPalette::Base);
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += shown.pixelColor(x, y) != base;
        QVERIFY(inked > 100);
        QCOMPARE(view->lineText(view->lineCount() - 1), QStringLiteral("\tEND\t\t; [FF]  00\t"));

        view->selectAll();
        QCOMPARE(view->selectedText(), view->toPlainText());
    }

    void aBlinkingCaretOnALongLineDrawsNoText()
    {
        // The caret at the end of a line at the longest the editor opens, blinking.
        Workbench wb;
        SourceEditor* editor = wb.window().memoSource();
        editor->loadBytes("; " + QByteArray(SourceDocument::kMaxLineLength - 2, 'y'));
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::qWait(300);
        PaintCounter paints(editor->viewport());
        const int before = editor->textPaints();
        QTest::qWait(2600);
        QVERIFY2(paints.paints >= 3, qPrintable(QString::number(paints.paints))); // it blinked
        // The text was drawn once more at most: for the picture the blinks are drawn on.
        QVERIFY2(editor->textPaints() - before <= 1, qPrintable(QString::number(editor->textPaints() - before)));

        // Anything else the editor shows is drawn as ever: a key, a move of the caret.
        QTest::keyClick(editor, Qt::Key_Z);
        QCoreApplication::processEvents();
        QVERIFY(editor->textPaints() - before >= 2);
        QCOMPARE(editor->toPlainText().right(2), QStringLiteral("yz"));
    }

    void listViewFollowsTheListAcrossCommands()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        // Comments that join the line before them, labels, and the first line rewritten
        // at the end of a successful assembly.
        wb.type(QStringLiteral("; head\n; second\nStart:\n\tPOP AL\t; underflows\n; tail\n\tJMP Start\nEND"));
        wb.click(PanelButton::Assemble);
        QVERIFY(wb.machine().mayRun());
        QVERIFY(w.memoList()->toPlainText().startsWith(QStringLiteral("; LIST FILE : SUCCESS")));
        QCOMPARE(w.memoList()->toPlainText(), coreList(wb.machine()));

        // The mouse selects across lines, from a character to the start of another;
        // the context menu's Copy takes that text.
        wb.key(Qt::Key_I, Qt::AltModifier);
        ListFileView* view = w.memoList();
        const int row = view->fontMetrics().height();
        const int column = view->fontMetrics().horizontalAdvance(u' ');
        QWidget* rows = view->viewport();
        QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(4 + 2 * column + column / 4, 4 + row / 2));
        QMouseEvent drag(QEvent::MouseMove, QPointF(5, 4 + 2 * row + row / 2), rows->mapToGlobal(QPointF(5, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rows, &drag);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(5, 4 + 2 * row + row / 2));
        QCOMPARE(view->selectedText(), QStringLiteral("LIST FILE : SUCCESS : No errors found.\n;\n"));
        view->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), view->selectedText());

        // A run-time error adds its lines to the list already shown.
        const auto before = wb.machine().listFile().lines().size();
        wb.click(PanelButton::Step);
        QCOMPARE(wb.machine().listFile().lines().size(), before + 2);
        QCOMPARE(w.memoList()->toPlainText(), coreList(wb.machine()));

        // The next assembly replaces the whole list.
        wb.type(QStringLiteral("MOV AL,Q\nEND"));
        wb.click(PanelButton::Assemble);
        QCOMPARE(w.memoList()->toPlainText(), coreList(wb.machine()));
    }

    void listViewCaretMovesWithTheKeys()
    {
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("\tMOV\tAL,1\t; a comment\n;\n\tMOV\tBL,2\t; another\n\tEND"));
        wb.click(PanelButton::Assemble);
        wb.key(Qt::Key_I, Qt::AltModifier);
        ListFileView* view = w.memoList();
        QVERIFY(view->hasFocus());
        int shortLine = -1; // the ";" the comment line leaves, between two longer lines
        for (int i = 1; i + 1 < view->lineCount() && shortLine < 0; ++i)
            if (view->lineText(i).size() < 3 && view->lineText(i - 1).size() > 8 && view->lineText(i + 1).size() > 8)
                shortLine = i;
        QVERIFY2(shortLine > 0, qPrintable(view->toPlainText()));
        auto caret = [view] { return std::pair(view->caretLine(), view->caretColumn()); };

        // Up and Down keep to the column across a shorter line; Left and Right cross lines.
        view->setSelectionOffsets(view->offsetOf(shortLine - 1, 6), view->offsetOf(shortLine - 1, 6));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(caret(), std::pair(shortLine, static_cast<int>(view->lineText(shortLine).size())));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(caret(), std::pair(shortLine + 1, 6));
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(caret(), std::pair(shortLine, static_cast<int>(view->lineText(shortLine).size())));
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(caret(), std::pair(shortLine + 1, 0));

        // Shift selects; Copy takes the selection.
        QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(view->selectedText(), view->lineText(shortLine + 1));
        view->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), view->lineText(shortLine + 1));
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(caret(),
                 std::pair(view->lineCount() - 1, static_cast<int>(view->lineText(view->lineCount() - 1).size())));
        QVERIFY(view->selectedText().isEmpty());
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(view->caretLine(), 0);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(caret(), std::pair(0, 0));
    }

    void listViewReadsAsTextWhileTheListGrows()
    {
        // A reader's offsets over the whole text stay right as run-time errors add lines
        // and as a line is rewritten.
        Workbench wb;
        MainWindow& w = wb.window();
        wb.type(QStringLiteral("Start:\n\tPOP AL\t; underflows\n\tJMP Start\nEND"));
        wb.click(PanelButton::Assemble);
        ListFileView* view = w.memoList();
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view);
        QVERIFY(reader);
        QAccessibleTextInterface* text = reader->textInterface();
        QVERIFY(text);
        QCOMPARE(reader->role(), QAccessible::EditableText);
        QVERIFY(reader->state().readOnly);
        auto readsWhole = [&] {
            const QString whole = view->toPlainText();
            QCOMPARE(text->characterCount(), whole.size());
            QCOMPARE(text->text(0, -1), whole);
            // The last line by its boundaries, from its last character and from the end.
            const int last = view->lineCount() - 1;
            const int start = static_cast<int>(whole.lastIndexOf(u'\n')) + 1;
            for (int offset : {static_cast<int>(whole.size()) - 1, static_cast<int>(whole.size())}) {
                int from = -1, to = -1;
                QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &from, &to), view->lineText(last));
                QCOMPARE(std::pair(from, to), std::pair(start, static_cast<int>(whole.size())));
            }
            int from = -1, to = -1;
            QCOMPARE(text->textBeforeOffset(start, QAccessible::LineBoundary, &from, &to),
                     view->lineText(last - 1) + u'\n');
            QCOMPARE(to, start);
        };
        readsWhole();
        wb.click(PanelButton::Step);
        wb.click(PanelButton::Step);
        readsWhole();
        wb.type(QStringLiteral("MOV AL,Q\nEND"));
        wb.click(PanelButton::Assemble);
        readsWhole();

        // The reader's caret and selection are the view's.
        text->setSelection(0, 2, 9);
        QCOMPARE(view->selectedText(), view->toPlainText().mid(2, 7));
        int from = -1, to = -1;
        text->selection(0, &from, &to);
        QCOMPARE(std::pair(from, to), std::pair(2, 9));
        const int last = view->lineCount() - 1;
        text->setCursorPosition(view->offsetOf(last, 2));
        QCOMPARE(std::pair(view->caretLine(), view->caretColumn()), std::pair(last, 2));
        QCOMPARE(text->selectionCount(), 0);
    }

    void openRefusesALineTooLongForTheEditor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("badLine"); // 0: opens
        const QByteArray limit(SourceDocument::kMaxLineLength, 'y');
        QTest::newRow("a line at the limit") << QByteArray("END\r\n;" + limit.mid(1) + "\r\nEND") << 0;
        QTest::newRow("one more") << QByteArray("END\r\n;" + limit + "\r\nEND") << 2;
        QTest::newRow("the last line, no break after it") << QByteArray("END\r\n;" + limit) << 2;
        // A lone CR and a lone LF end a line each, as the editor shows them.
        QTest::newRow("after lone breaks") << QByteArray("A\rB\nC\r\n;" + limit) << 4;
    }
    void openRefusesALineTooLongForTheEditor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, badLine);
        Workbench wb;
        const QString path = wb.path(QStringLiteral("long.asm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        wb.type(QStringLiteral("MOV AL,1\nEND"));
        wb.window().memoSource()->setUserModified(false);
        wb.dialogs().openAnswers = {path};
        wb.click(PanelButton::FileOpen);
        if (badLine == 0) {
            QVERIFY(wb.dialogs().told.isEmpty());
            QCOMPARE(wb.window().memoSource()->fileBytes(), bytes);
            return;
        }
        QCOMPARE(wb.dialogs().told,
                 QStringList{QStringLiteral("Cannot open file %1: line %2 is longer than 65536 characters, the "
                                            "longest line the editor takes.")
                                 .arg(path)
                                 .arg(badLine)});
        QCOMPARE(wb.window().memoSource()->editorText(), QStringLiteral("MOV AL,1\nEND"));
        QCOMPARE(wb.window().windowTitle(), SourceDocument::kUntitled);
    }
};

QObject* makeLargeInputTest()
{
    return new LargeInputTest;
}

} // namespace bytebench::test

#include "LargeInputTest.moc"
