// Printing: page make-up, and whole print runs into PDF files through scripted dialogs.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "workbench/printing/PageLayout.h"
#include "workbench/printing/TextPrinter.h"

#include "HelpPrintTests.h"

using namespace bytebench;

namespace {

// Answers every dialog of printing without a window. The print dialog "chooses" a PDF
// file, or is cancelled when no file is set.
class ScriptedDialogs : public PrintDialogs {
public:
    QString outputFile;
    QList<bool> answers; // answers to "Print next page?" in turn; Yes once they run out
    int nothingToPrintShown = 0;
    int printDialogsShown = 0;
    int questionsAsked = 0;
    int failuresShown = 0;
    // Starts as Portrait, so a Landscape value found here can only have come from the printer
    // handed to choosePrinter.
    QPageLayout::Orientation orientationWhenPrinting = QPageLayout::Portrait;

    void nothingToPrint(QWidget*) override { ++nothingToPrintShown; }
    // The count and the orientation are taken before the check for a file, so a cancelled dialog
    // is recorded too.
    bool choosePrinter(QPrinter& printer, QWidget*) override
    {
        ++printDialogsShown;
        orientationWhenPrinting = printer.pageLayout().orientation();
        if (outputFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
        return true;
    }
    bool printNextPage(QWidget*) override
    {
        // The counter doubles as the index and must be raised after the lookup. With answers
        // {true, false} the first call reads index 0, the second index 1, and a third would get
        // Yes.
        const bool yes = questionsAsked < answers.size() ? answers[questionsAsked] : true;
        ++questionsAsked;
        return yes;
    }
    void pageSetup(QPrinter& printer, QWidget*) override { printer.setPageOrientation(QPageLayout::Landscape); }
    void printerFailed(QPrinter&, QWidget*) override { ++failuresShown; }
};

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    return lines;
}

// Gives -1 for a file that cannot be opened, which a test can tell from a PDF without pages. The
// lookahead in the pattern keeps the page tree's /Pages node out of the count, and Latin-1 turns
// each byte into one character, so packed streams do not upset the search.
int pdfPageCount(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Page objects are written as plain dictionaries; only the content streams are packed.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(file.readAll())); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

// Qt Test runs the private slots as tests, once per row where a slot of the same name with _data
// supplies rows. Helpers such as listFont stay outside the slots section so that they are not run.
class PrintingTest : public QObject {
    Q_OBJECT

private:
    QFont listFont() const { return QFont(QStringLiteral("Courier New"), 10); }

private slots:
    void pageSplit_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("linesOnLastPage");
        // The rows sit around the limit of 50 lines a page: 50 still fit on one, 51 leave a single
        // line for page two, and 120 split into 50, 50 and 20.
        QTest::newRow("1 line") << 1 << 1 << 1;
        QTest::newRow("50 lines") << 50 << 1 << 50;
        QTest::newRow("51 lines") << 51 << 2 << 1;
        QTest::newRow("120 lines") << 120 << 3 << 20;
    }
    void pageSplit()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QFETCH(int, linesOnLastPage);
        const QStringList view = numberedLines(lines);
        QCOMPARE(pageCount(lines), pages);
        int printed = 0;
        for (int page = 0; page < pages; ++page) {
            const QStringList text = pageText(view, page, QStringLiteral("Untitled"));
            // Rows 1 to 3 under the header are blank, so the text of a page starts at index 4.
            QCOMPARE(text.mid(1, 3), QStringList(3, QString()));
            QCOMPARE(text.at(4), QStringLiteral("line %1").arg(page * 50 + 1));
            // Leaves out the header and the blank rows. For 120 lines the sum is 50 + 50 + 20, so
            // a line dropped or repeated at a page break would show in the total.
            printed += int(text.size()) - 4;
        }
        QCOMPARE(printed, lines);
        // An empty title still takes up the header row: the last page of 120 lines has 4 + 20
        // rows.
        QCOMPARE(pageText(view, pages - 1, QString()).size(), 4 + linesOnLastPage);
        QCOMPARE(pageText(view, pages - 1, QString()).last(), QStringLiteral("line %1").arg(lines));
    }

    void header()
    {
        QCOMPARE(pageHeader(1, QStringLiteral("Untitled")), QStringLiteral("Page 1    Untitled"));
        // pageText counts pages from 0 but pageHeader from 1, so index 2 must come out as "Page
        // 3".
        const QStringList third = pageText(numberedLines(120), 2, QStringLiteral("Untitled"));
        QCOMPARE(third.first(), QStringLiteral("Page 3    Untitled"));
        QCOMPARE(pageHeader(12, QStringLiteral("/home/ann/LIGHTS.ASM")),
                 QStringLiteral("Page 12    /home/ann/LIGHTS.ASM"));
    }

    void linesOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // A break ends a line and does not open another: "MOV\r\n" is one line, a lone "\n" is one
        // empty line, and empty text has none.
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one line") << QStringLiteral("MOV") << QStringList{"MOV"};
        QTest::newRow("trailing break") << QStringLiteral("MOV\r\n") << QStringList{"MOV"};
        QTest::newRow("empty line kept") << QStringLiteral("A\r\n\r\nB") << QStringList{"A", "", "B"};
        QTest::newRow("editor breaks") << QStringLiteral("A\u2029B\u2029") << QStringList{"A", "B"};
        QTest::newRow("only a break") << QStringLiteral("\n") << QStringList{""};
    }
    void linesOfText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The qualifier is needed because this slot has the same name and hides the free function.
        QCOMPARE(bytebench::linesOfText(text), lines);
    }

    void tabsAndWrapping()
    {
        const QFontMetricsF fm(listFont());
        const qreal w = fm.horizontalAdvance(QLatin1Char('M'));
        const qreal tab = 8 * w; // a fixed-pitch font: stops every eight columns
        const QStringList lines{"AB\tC", "12345678\tX", "", "\tY", "123456789012345678\tZ", QString(45, '#')};
        // The spare half column keeps rounding from pushing out the twentieth character. 45
        // characters then wrap as 20, 20 and 5, and the TAB after 18 characters would lead to
        // column 24, past the edge.
        const QList<TextRun> runs = layOutLines(lines, fm, 20.5 * w);
        const QList<TextRun> expected{
            {0, 0, "AB"},
            {0, tab, "C"},
            {1, 0, "12345678"},
            {1, 2 * tab, "X"}, // a TAB from a tab stop moves on to the next one
            {3, tab, "Y"},     // row 2 is the empty line
            {4, 0, "123456789012345678"},
            {5, 0, "Z"}, // the TAB went past the edge of the sheet
            {6, 0, QString(20, '#')},
            {7, 0, QString(20, '#')},
            {8, 0, QString(5, '#')},
        };
        // QCOMPARE leaves the test on a mismatch, so the loop below cannot index past the end of
        // the expected list.
        QCOMPARE(runs.size(), expected.size());
        for (qsizetype i = 0; i < runs.size(); ++i) {
            QCOMPARE(runs[i].row, expected[i].row);
            QVERIFY2(qAbs(runs[i].x - expected[i].x) < 0.01, qPrintable(runs[i].text));
            QCOMPARE(runs[i].text, expected[i].text);
        }
    }

    void onePdfPerPage()
    {
        // Declared before the printer and so destroyed after it; the folder and its PDF files are
        // removed then.
        QTemporaryDir dir;
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs->outputFile = dir.filePath(QStringLiteral("list.pdf"));
        TextPrinter printer(std::move(dialogs));
        QList<PrintedPage> pages;
        printer.setPageObserver([&](const PrintedPage& page) { pages.append(page); });

        QStringList lines = numberedLines(51);
        // Index 49 is the last line of page one and index 50 the only line of page two, so each
        // page has one line with TABs to look at.
        lines[49] = QStringLiteral("\tMOV\tAL,FA\t; [00]  D0 00 FA\t; the pattern of 0");
        lines[50] = QStringLiteral("\tEND\t\t; [05]  00\t") + QString(400, QLatin1Char('x'));
        QCOMPARE(printer.printLines(lines, listFont(), QStringLiteral("Untitled"), false), 2);

        // The order is by name, not by printing: '-' sorts before '.', which puts list-2.pdf ahead
        // of list.pdf.
        QCOMPARE(QDir(dir.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name),
                 QStringList({"list-2.pdf", "list.pdf"}));
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].fileName, dir.filePath("list.pdf"));
        QCOMPARE(pages[1].fileName, dir.filePath("list-2.pdf"));
        for (const PrintedPage& page : pages)
            QCOMPARE(pdfPageCount(page.fileName), 1);

        // At printer resolution too the tab stops fall every eight columns: the comment after
        // a list line of exactly 40 columns starts in column 48, six stops after MOV.
        const QList<TextRun>& first = pages[0].runs;
        // Finds the first run with exactly this text; -1 means there is none, which the check on
        // MOV below would catch.
        const auto runX = [&](const QString& text) {
            for (const TextRun& run : first)
                if (run.text == text)
                    return run.x;
            return qreal(-1);
        };
        QVERIFY(runX("MOV") > 0);
        // MOV stands one tab stop in, so dividing by its position cancels the printer's
        // resolution. Column 48 over column 8 is 6, compared here to three decimals.
        QCOMPARE(qRound(1000 * runX("; the pattern of 0") / runX("MOV")), 6000);

        const QList<TextRun>& second = pages[1].runs;
        QCOMPARE(second.first().row, 0);
        QCOMPARE(second.first().text, QStringLiteral("Page 2    Untitled"));
        // Line 51 starts on row 4, after three empty rows, and wraps onto the rows below.
        QCOMPARE(second.at(1).row, 4);
        QCOMPARE(second.at(1).text, QStringLiteral("END"));
        QString rest;
        int lastRow = 0;
        // Skips the header, END and the list comment, which are runs 0 to 2. What follows are the
        // pieces of the wrapped x's, and joined they must give all 400 again.
        for (qsizetype i = 3; i < second.size(); ++i) {
            rest += second[i].text;
            lastRow = second[i].row;
        }
        QVERIFY(rest.endsWith(QString(400, QLatin1Char('x'))));
        QVERIFY(lastRow > 4);
    }

    void pauseBeforeEveryPage_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("files");
        // 120 lines make three pages, and the question comes before the first one too. A No ends
        // the whole run: {true, false} means two questions but one file, and {false} leaves no
        // file.
        QTest::newRow("Yes every time") << QList<bool>{true, true, true} << 3
                                        << QStringList{"list-2.pdf", "list-3.pdf", "list.pdf"};
        QTest::newRow("Cancel at the second") << QList<bool>{true, false} << 2 << QStringList{"list.pdf"};
        QTest::newRow("Cancel at the first") << QList<bool>{false} << 1 << QStringList{};
    }
    void pauseBeforeEveryPage()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        auto owned = std::make_unique<ScriptedDialogs>();
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
        // reference stays good while the printer keeps the dialogs.
        ScriptedDialogs& dialogs = *owned;
        dialogs.outputFile = dir.filePath(QStringLiteral("list.pdf"));
        dialogs.answers = answers;
        TextPrinter printer(std::move(owned));

        // Each page goes into a file of its own, so the number of pages returned must equal the
        // number of files.
        QCOMPARE(printer.printLines(numberedLines(120), listFont(), "Untitled", true), int(files.size()));
        QCOMPARE(dialogs.questionsAsked, questions);
        QCOMPARE(QDir(dir.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name), files);
    }

    void nothingPrintedWithoutLinesOrPrinter()
    {
        QTemporaryDir dir;
        auto owned = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs& dialogs = *owned;
        TextPrinter printer(std::move(owned));

        // An empty list is turned away before the print dialog is reached. The counters run on
        // through this test, so later checks see totals and not the counts of one run.
        QCOMPARE(printer.printLines({}, listFont(), "Untitled", true), 0);
        QCOMPARE(dialogs.nothingToPrintShown, 1);
        QCOMPARE(dialogs.printDialogsShown, 0);

        // The print dialog cancelled: no page, and no question even with the pause on.
        QCOMPARE(printer.printLines({"MOV AL,15"}, listFont(), "Untitled", true), 0);
        QCOMPARE(dialogs.printDialogsShown, 1);
        QCOMPARE(dialogs.questionsAsked, 0);

        // A file that cannot be written: the failure is reported once and printing ends.
        dialogs.outputFile = dir.filePath(QStringLiteral("missing/list.pdf"));
        // Has to be set before the run that gives the warning. Qt Test also fails the test if the
        // message does not come, so this checks that painting was really tried.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QCOMPARE(printer.printLines(numberedLines(120), listFont(), "Untitled", false), 0);
        // The text would fill three pages; a single report shows that the other two were not
        // attempted after the first failed.
        QCOMPARE(dialogs.failuresShown, 1);
    }

    void printSetupIsUsedLater()
    {
        QTemporaryDir dir;
        auto owned = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs& dialogs = *owned;
        dialogs.outputFile = dir.filePath(QStringLiteral("list.pdf"));
        TextPrinter printer(std::move(owned));
        // Reaches pageSetup of the scripted dialogs, which turns the page to Landscape. It must
        // come before printLines, since the orientation is recorded when the print dialog is
        // answered.
        printer.printSetup();
        QCOMPARE(printer.printLines({"NOP"}, listFont(), "Untitled", false), 1);
        QCOMPARE(dialogs.orientationWhenPrinting, QPageLayout::Landscape);
        // The setting must also outlast the run, so the printer is asked again after the page is
        // out.
        QCOMPARE(printer.printer().pageLayout().orientation(), QPageLayout::Landscape);
    }
};

// Returns the result of qExec: zero when all tests passed, nonzero otherwise.
int runPrintingTests(int argc, char** argv)
{
    PrintingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PrintingTest.moc"
