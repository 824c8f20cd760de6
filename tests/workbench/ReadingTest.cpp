// Reading aids around the documented behaviour: colours of assembly text, the clock
// interval on the speed buttons, the locked editor's colour, zoom, and which keys the
// keyboard wait takes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/AsmHighlighter.h"
#include "workbench/ListFileView.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"

// Drives the editor, the highlighter, the top panel and whole workbenches through visible results:
// spans, layout formats, tool tips, font sizes and the settings file. Two of the tests are table
// driven, a _data slot filling the rows that the slot of the same name fetches. Colouring arrives
// through the event loop, so those checks wait with QTRY macros instead of reading at once. Tests
// that need a window build their own Workbench, so zoom and clock start fresh in each. The
// declaration here lets a list of spans be a table column.
Q_DECLARE_METATYPE(QList<bytebench::AsmSpan>)

namespace bytebench::test {

namespace {
// Start counts characters from 0 and a tab is one character: in "\tMOV\tAL,15" the register AL is
// span(5, 2).
AsmSpan span(int start, int length, AsmToken token)
{
    return AsmSpan{start, length, token};
}
} // namespace

class ReadingTest : public QObject {
    Q_OBJECT
private slots:
    // Separators such as blanks, commas and brackets get no span, so "mov bl,[c0]" leaves index 6
    // and 7 uncovered and the number starts at 8.
    void tokenClasses_data()
    {
        using T = AsmToken;
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<AsmSpan>>("spans");
        QTest::newRow("instruction") << "\tMOV\tAL,15\t; load"
                                     << QList<AsmSpan>{span(1, 3, T::Mnemonic), span(5, 2, T::Register),
                                                       span(8, 2, T::Number), span(11, 6, T::Comment)};
        QTest::newRow("lower case") << "mov bl,[c0]"
                                    << QList<AsmSpan>{span(0, 3, T::Mnemonic), span(4, 2, T::Register),
                                                      span(8, 2, T::Number)};
        // The colon belongs to the label: "Next:" is 5 characters long.
        QTest::newRow("label definition")
            << "Next: IN 00" << QList<AsmSpan>{span(0, 5, T::Label), span(6, 2, T::Mnemonic), span(9, 2, T::Number)};
        // "Done" begins with a hex digit and still has to come out as one label, not as a number
        // followed by a rest.
        QTest::newRow("label operand, hex-looking words")
            << "JZ Done ; D" << QList<AsmSpan>{span(0, 2, T::Mnemonic), span(3, 4, T::Label), span(8, 3, T::Comment)};
        // The semicolon inside the quotes must not start a comment; the text span takes both
        // quotes, 5 characters from index 3.
        QTest::newRow("directive and quoted text with ;")
            << "DB \"a;b\" ; c" << QList<AsmSpan>{span(0, 2, T::Mnemonic), span(3, 5, T::Text), span(9, 3, T::Comment)};
        QTest::newRow("quote open at line end")
            << "DB \"abc" << QList<AsmSpan>{span(0, 2, T::Mnemonic), span(3, 4, T::Text)};
        // A known name only counts as a whole word: MOV in MOVE and AL in ALX are not picked out.
        QTest::newRow("not a mnemonic") << "MOVE ALX" << QList<AsmSpan>{span(0, 4, T::Label), span(5, 3, T::Label)};
        // The comment runs to the very end of the line, trailing tab included, which makes its
        // length 14.
        QTest::newRow("list file line") << "\tJMP\tSTART\t; [03]  C0 FD\t"
                                        << QList<AsmSpan>{span(1, 3, T::Mnemonic), span(5, 5, T::Label),
                                                          span(11, 14, T::Comment)};
        QTest::newRow("empty") << "" << QList<AsmSpan>{};
    }
    void tokenClasses()
    {
        QFETCH(QString, line);
        QFETCH(QList<AsmSpan>, spans);
        QCOMPARE(asmSpans(line), spans);
    }

    // Colouring is layout only: loading and typing give the same change signals, mark
    // and undo steps with the highlighter as on a plain editor.
    void highlightingLeavesTheDocumentAlone()
    {
        const QByteArray file("Start: MOV AL,15 ; load\r\nJMP Start\r\nEND");
        struct Seen {
            int changes = 0;
            bool modified = false;
            std::string text;
        };
        // Runs the same load, typing and undo on whichever editor it is given, so the two results
        // differ only by the highlighter. The modified mark is read after loading and before
        // typing; the change count covers all three steps.
        const auto use = [&](SourceEditor& editor) {
            Seen seen;
            QSignalSpy changes(&editor, &SourceEditor::sourceChanged);
            editor.loadBytes(file);
            QCoreApplication::processEvents();
            seen.modified = editor.userModified();
            editor.moveCursor(QTextCursor::End);
            QTest::keyClicks(&editor, " ;x");
            QCoreApplication::processEvents();
            // A single undo has to take back all three typed characters; a format change recorded
            // as a step of its own would be undone instead and leave " ;x" in the text.
            editor.undo();
            seen.changes = changes.count();
            seen.text = editor.coreText();
            return seen;
        };
        SourceEditor plain;
        const Seen expected = use(plain);
        SourceEditor coloured;
        coloured.setColoured(true);
        coloured.show(); // lines are coloured as they are shown
        const Seen seen = use(coloured);
        QVERIFY(!seen.modified);
        QCOMPARE(seen.changes, expected.changes);
        QCOMPARE(seen.text, std::string(file.constData()));
        // The colour of the first line's first piece (START:), once it has one.
        const auto firstColour = [&coloured] {
            const QList<QTextLayout::FormatRange> formats = coloured.document()->firstBlock().layout()->formats();
            return formats.isEmpty() ? QColor() : formats.first().format.foreground().color();
        };
        // The expected colour is computed from the palette's Base, because the label colour
        // depends on the background it is drawn on.
        QTRY_COMPARE(firstColour(),
                     asmTokenFormat(AsmToken::Label, coloured.palette().color(QPalette::Base)).foreground().color());
        // Colouring everything again (a palette turning dark) is no edit either.
        coloured.loadBytes(file);
        // Created after the reload, so that only signals caused by the palette change are counted.
        QSignalSpy again(&coloured, &SourceEditor::sourceChanged);
        QPalette dark = coloured.palette();
        dark.setColor(QPalette::Base, Qt::black);
        coloured.setPalette(dark);
        QTRY_COMPARE(firstColour(), asmTokenFormat(AsmToken::Label, QColor(Qt::black)).foreground().color());
        QCOMPARE(again.count(), 0);
        QVERIFY(!coloured.userModified());
    }

    // A long document is coloured where it is shown, not as a whole: a line far below
    // the screen has no layout formats until it is scrolled to.
    void onlyTheLinesShownAreColoured()
    {
        SourceEditor editor;
        editor.setColoured(true);
        editor.resize(400, 300);
        editor.show();
        editor.loadBytes(QByteArray("\tMOV\tAL,1\r\n").repeated(20000));
        QCoreApplication::processEvents();
        // The text ends in a line break, so the last block is empty and could never have formats;
        // the one before it is the last real line.
        const QTextBlock last = editor.document()->lastBlock().previous();
        // Waiting for the first line proves that colouring has run. Without it the next check
        // would pass simply because nothing was coloured yet.
        QTRY_VERIFY(!editor.document()->firstBlock().layout()->formats().isEmpty());
        QVERIFY(last.layout()->formats().isEmpty());
        editor.moveCursor(QTextCursor::End);
        QTRY_VERIFY(!last.layout()->formats().isEmpty());
        QVERIFY(!editor.userModified());
    }

    void clockIntervalIsShownOnEveryChange()
    {
        Workbench wb;
        QAbstractButton* slow = wb.window().topPanel()->button(PanelButton::Slow);
        QAbstractButton* fast = wb.window().topPanel()->button(PanelButton::Fast);
        // Both buttons carry the interval as the last line of their tool tip, and both must agree
        // with the machine's current value.
        const auto shown = [&] {
            const QString caption = TopPanel::clockCaption(wb.machine().ports().clockInterval());
            return slow->toolTip().endsWith(u'\n' + caption) && fast->toolTip().endsWith(u'\n' + caption);
        };
        QVERIFY(slow->toolTip().startsWith(QStringLiteral("SLOW DOWN CPU CLOCK\n")));
        QVERIFY(shown());
        wb.fastestClock();
        QCOMPARE(wb.machine().ports().clockInterval(), 2);
        QVERIFY(fast->toolTip().endsWith(QStringLiteral("\nClock 2 ms")));
        wb.click(PanelButton::Slow);
        QVERIFY(slow->toolTip().endsWith(QStringLiteral("\nClock 4 ms")));
        // Each click doubles the interval, so 4 ms reaches 4096 ms after 10 clicks; the last two
        // show that it stops there.
        for (int i = 0; i < 12; ++i)
            wb.click(PanelButton::Slow);
        QVERIFY(shown());
        QVERIFY(slow->toolTip().endsWith(QStringLiteral("\nClock 4096 ms")));
    }

    // "kept" says whether the button colour itself serves as the locked colour. Lightness 255
    // against 206 is far enough apart, 48 against 53 is not, and then another colour must be
    // returned.
    void lockedColourStandsApart_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("button");
        QTest::addColumn<bool>("kept");
        QTest::newRow("light, distinct") << QColor(255, 255, 255) << QColor(0xD4, 0xD0, 0xC8) << true;
        QTest::newRow("light, equal") << QColor(250, 250, 250) << QColor(250, 250, 250) << false;
        QTest::newRow("dark, near") << QColor(0x30, 0x30, 0x30) << QColor(0x35, 0x35, 0x35) << false;
        QTest::newRow("dark, distinct") << QColor(0x20, 0x20, 0x20) << QColor(0x50, 0x50, 0x50) << true;
    }
    void lockedColourStandsApart()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, button);
        QFETCH(bool, kept);
        QPalette p;
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::Button, button);
        const QColor locked = SourceEditor::lockedColour(p);
        QCOMPARE(locked == button, kept);
        // Holds for every row, whether the button colour was kept or replaced: at least 16 steps
        // of lightness from the base.
        QVERIFY(qAbs(locked.lightness() - base.lightness()) >= 16);
    }

    void zoomIsKeptInTheSettingsFile()
    {
        // A file that cannot be opened reads as empty text.
        const auto fileText = [](const Workbench& wb) {
            QFile file(wb.settingsPath());
            return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
        };
        {
            // Unused, the zoom leaves the file as it always was.
            Workbench wb;
            QCOMPARE(wb.window().zoomLevel(), 0);
            wb.close();
            QVERIFY(!fileText(wb).contains(QStringLiteral("[Zoom]"), Qt::CaseInsensitive));
        }
        // The group and key are in lower case here, and are still found.
        Workbench wb({}, QStringLiteral("[zoom]\nlevel=2\n"));
        MainWindow& w = wb.window();
        QCOMPARE(w.zoomLevel(), 2);
        QCOMPARE(w.memoSource()->font().pixelSize(), 20);
        QCOMPARE(w.memoList()->font().pixelSize(), 20);
        // From the stored level 2 the keys go to 3, back through 2 to 1, and Ctrl+0 returns to 0,
        // where the font is 13 pixels again.
        wb.key(Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w.zoomLevel(), 3);
        wb.key(Qt::Key_Minus, Qt::ControlModifier);
        wb.key(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.zoomLevel(), 1);
        wb.key(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w.zoomLevel(), 0);
        QCOMPARE(w.memoSource()->font().pixelSize(), 13);
        // More triggers than there are levels: the action switches itself off at the top, and
        // triggering a disabled action does nothing.
        for (int i = 0; i < 20; ++i)
            w.zoomAction(0)->trigger();
        QCOMPARE(w.zoomLevel(), MainWindow::kZoomMax);
        QVERIFY(!w.zoomAction(0)->isEnabled());
        // The file is read only after closing, when the level has been written.
        wb.close();
        QVERIFY(fileText(wb).contains(QStringLiteral("level=%1").arg(MainWindow::kZoomMax), Qt::CaseInsensitive));
        // Read back: an out-of-range stored level is held to the range.
        Workbench again({}, QStringLiteral("[Zoom]\nLevel=99\n"));
        QCOMPARE(again.window().zoomLevel(), MainWindow::kZoomMax);
    }

    // A big theme font: the command captions fit their buttons and the status line
    // keeps its full height.
    void bigFontKeepsCaptionsWhole()
    {
        // The font is application wide, so the usual one is kept and put back for the tests that
        // follow.
        const QFont usual = QApplication::font();
        QFont big = usual;
        big.setPointSize(16);
        QApplication::setFont(big);
        {
            // Built after the font is set, and destroyed at the end of this block before the usual
            // font returns.
            Workbench wb;
            QCoreApplication::processEvents();
            TopPanel* panel = wb.window().topPanel();
            for (PanelButton b :
                 {PanelButton::Assemble, PanelButton::Continue, PanelButton::Reset, PanelButton::ShowRam}) {
                QAbstractButton* button = panel->button(b);
                QString caption = button->text();
                // The ampersand marks the shortcut letter and is not drawn, so it must not count
                // towards the width.
                caption.remove(u'&');
                // The 8 extra pixels leave room for the button's edges beside the caption.
                QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(caption) + 8, qPrintable(caption));
                QVERIFY(button->height() >= button->fontMetrics().height());
            }
            QWidget* status = panel->statusLine();
            QVERIFY(status->height() >= status->fontMetrics().height());
            QVERIFY(status->geometry().bottom() <= panel->height());
        }
        QApplication::setFont(usual);
    }
};

// The object has no parent, so the caller has to delete it.
QObject* makeReadingTest()
{
    return new ReadingTest;
}

} // namespace bytebench::test

#include "ReadingTest.moc"
