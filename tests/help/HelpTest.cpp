// Context help: the F1 word table, topic IDs and context numbers, and the help book's
// pages (every topic present, no dead link, the program's messages quoted exactly).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QtTest>

#include "machine/Frontend.h"
#include "machine/Machine.h"
#include "workbench/help/HelpTopics.h"
#include "workbench/help/HelpWindow.h"
#include "workbench/printing/PageLayout.h"
#include "workbench/printing/TextPrinter.h"

#include "HelpPrintTests.h"

using namespace bytebench;

namespace {

// A page that cannot be opened comes back as an empty string, not as an error. In the link test
// such a page yields no links and contains no anchor, so a link to an anchor on it fails there.
QString readPage(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Gives the names of the book's HTML pages, such as "MOV.html", without their folder. Callers put
// ":/help/" in front again before they read one.
QStringList bookPages()
{
    // Must come before the first look into ":/help". readPage does not make this call itself, so
    // the link test asks for bookPages first.
    initHelpResources();
    // Sorted by name because the link test compares this list with a sorted one element by
    // element; another order would fail with the same pages.
    return QDir(QStringLiteral(":/help")).entryList({"*.html"}, QDir::Files, QDir::Name);
}

} // namespace

// Qt Test runs each private slot as a test and feeds a slot its rows from the slot of the same
// name ending in _data. Tests that need a help window build their own, so no topic, search text or
// history passes from one to the next.
class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void wordTable_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("topic");
        // Words that share a page stand in one entry, with the topic they must open. The topic
        // need not be the first word: DEC opens INC, and POP opens PUSH.
        const QList<std::pair<QStringList, QString>> rows{
            {{"AL", "BL", "CL", "DL", "CPU"}, "CPU"},
            {{";"}, "Semicolon"},
            {{"[", "RAM"}, "RAMADDRESS"},
            {{"ADD"}, "ADD"},
            {{"AND"}, "AND"},
            {{"CALL", "RET"}, "CALL"},
            {{"CLI", "STI"}, "CLI"},
            {{"CLO"}, "CLO"},
            {{"CMP"}, "CMP"},
            {{"DB"}, "DB"},
            {{"DEC", "INC"}, "INC"},
            {{"DIV", "MOD"}, "DIV"},
            {{"END"}, "END"},
            {{"HALT"}, "HALT"},
            {{"IN", "OUT"}, "IN"},
            {{"INT", "IRET"}, "INT"},
            {{"JMP"}, "JMP"},
            {{"JNO"}, "JNO"},
            {{"JNS"}, "JNS"},
            {{"JNZ"}, "JNZ"},
            {{"JO"}, "JO"},
            {{"JS"}, "JS"},
            {{"JZ"}, "JZ"},
            {{"MOV"}, "MOV"},
            {{"MUL"}, "MUL"},
            {{"NOP"}, "NOP"},
            {{"NOT"}, "NOT"},
            {{"OR"}, "OR"},
            {{"ORG"}, "ORG"},
            {{"POP", "PUSH"}, "PUSH"},
            {{"POPF", "PUSHF"}, "PUSHF"},
            {{"ROL", "ROR"}, "ROL"},
            {{"SHL", "SHR"}, "SHL"},
            {{"SUB"}, "SUB"},
            {{"XOR"}, "XOR"},
        };
        // Each word becomes a row of its own, named after the word, so a failure says which one
        // broke. The entry for DEC and INC gives two rows, both expecting INC.
        for (const auto& [words, topic] : rows)
            for (const QString& word : words)
                QTest::newRow(qPrintable(word)) << word << topic;
        // The table holds capitals, and these rows make sure that the case of the word asked for
        // does not matter.
        QTest::newRow("lower case mov") << "mov"
                                        << "MOV";
        QTest::newRow("mixed case Ret") << "Ret"
                                        << "CALL";
        QTest::newRow("lower case dl") << "dl"
                                       << "CPU";
        // The registers AL to DL have a topic, but SP, IP and SR have none and get the default
        // page.
        QTest::newRow("SP") << "SP"
                            << "Default";
        QTest::newRow("IP") << "IP"
                            << "Default";
        QTest::newRow("SR") << "SR"
                            << "Default";
        QTest::newRow("closing bracket") << "]"
                                         << "Default";
        // The whole string has to be a table word. ORG alone has a topic, yet "ORG 40" finds
        // nothing.
        QTest::newRow("whole statement") << "ORG 40"
                                         << "Default";
        // The word lookup does not trim. The same " jz " gives JZ in f1Selection, because
        // helpTopicForSelection strips the ends.
        QTest::newRow("blanks kept") << " jz "
                                     << "Default";
        // Unicode upper-casing turns the dotless i (U+0131) into a plain I, which would make this
        // word IN and open that topic. The row keeps the case folding from reaching that far.
        QTest::newRow("dotless i is no I") << QStringLiteral("\u0131n") << "Default";
        // An empty word is merely unknown here. An empty selection is a case of its own and opens
        // the contents, as f1Selection checks.
        QTest::newRow("empty") << ""
                               << "Default";
    }
    void wordTable()
    {
        QFETCH(QString, word);
        QFETCH(QString, topic);
        QCOMPARE(helpTopicForWord(word), topic);
    }

    void f1Selection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("topic");
        // Only a truly empty selection opens the contents. Three blanks are a selection that trims
        // to nothing, and that gives the default page.
        QTest::newRow("nothing selected") << ""
                                          << "Contents001";
        QTest::newRow("blanks only") << "   "
                                     << "Default";
        QTest::newRow("jz with blanks") << " jz "
                                        << "JZ";
        QTest::newRow("tabs and line break") << "\tPUSH\r\n"
                                             << "PUSH";
        // Characters below the blank are stripped at both ends. The escape \x01 ends before the m,
        // since m is no hexadecimal digit, so the word inside is "mov".
        QTest::newRow("control characters") << QStringLiteral("\x01mov\x1f") << "MOV";
        // QTextCursor::selectedText gives a paragraph break as U+2029 instead of a newline, so a
        // line selected to its end in the editor carries one.
        QTest::newRow("editor line break") << QStringLiteral("ret\u2029") << "CALL";
        QTest::newRow("only a line break") << QStringLiteral("\u2029") << "Default";
        // QString::trimmed would remove U+00A0 as well and find MOV. The stripping has to be
        // narrower than that.
        QTest::newRow("no-break space is not trimmed") << QStringLiteral("\u00a0MOV") << "Default";
        // Only the ends are stripped. The blank inside stays, so the lookup gets "ORG 40" and
        // finds no topic.
        QTest::newRow("whole statement") << " ORG 40 "
                                         << "Default";
        QTest::newRow("SP") << "SP"
                            << "Default";
    }
    void f1Selection()
    {
        QFETCH(QString, selection);
        QFETCH(QString, topic);
        QCOMPARE(helpTopicForSelection(selection), topic);
    }

    void everyTopicIdOpens()
    {
        HelpWindow window;
        // Three sources are joined: the topics the word table can return, the two fixed ones, and
        // the catalogue. An ID may occur twice, which only opens its page again.
        QStringList ids = wordTableTopics();
        ids << kContentsTopic << kDefaultTopic;
        for (const HelpTopicEntry& entry : helpCatalogue())
            ids << entry.id;
        for (const QString& id : ids) {
            window.showTopic(id);
            // An unknown ID falls back to the default topic, so comparing the current topic with
            // the ID reveals a page that is absent. The two size checks below catch one that opens
            // but is almost empty.
            QCOMPARE(window.currentTopic(), id);
            QVERIFY2(window.browser()->toPlainText().size() > 200, qPrintable(id));
            QVERIFY2(window.browser()->documentTitle().size() > 2, qPrintable(id));
        }
        window.showTopic(QStringLiteral("NoSuchTopic"));
        QCOMPARE(window.currentTopic(), kDefaultTopic);
    }

    void contextNumbersOpenTheirWindowTopic()
    {
        const QList<std::pair<int, QString>> contexts{
            {1, "MainWindow"}, {2, "SevenSegment"}, {3, "TrafficLights"}, {4, "VDU"},
            {5, "Heater"},     {6, "Maze"},         {7, "Stepper"},       {8, "Keyboard"},
        };
        HelpWindow window;
        for (const auto& [number, topic] : contexts) {
            window.showContext(number);
            QCOMPARE(window.currentTopic(), topic);
        }
        window.showContents();
        QCOMPARE(window.currentTopic(), kContentsTopic);
        window.showForSelection(QStringLiteral(" Ret "));
        QCOMPARE(window.currentTopic(), QStringLiteral("CALL"));
    }

    void bookHasNoDeadLinksAndNoOrphans()
    {
        const QStringList pages = bookPages();
        QStringList listed;
        for (const HelpTopicEntry& entry : helpCatalogue())
            listed << entry.id + QStringLiteral(".html");
        // The comparison works both ways: a page without a catalogue entry fails, and so does an
        // entry without a page.
        listed.sort();
        QCOMPARE(pages, listed);

        // Captures the target of an anchor tag whose href stands in double quotes. The match is
        // case-sensitive, and other attributes may come before href.
        static const QRegularExpression href(QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\""));
        int links = 0;
        for (const QString& page : pages) {
            const QString html = readPage(QStringLiteral(":/help/") + page);
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                // A target such as "MOV.html#top" splits into "MOV.html" and "top". For "#top" the
                // file part is empty, which means the page holding the link.
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString anchor = target.section(QLatin1Char('#'), 1);
                const QString where = page + QStringLiteral(" -> ") + target;
                // The target must be one of the book's own pages, so a link to a web address fails
                // here too.
                QVERIFY2(pages.contains(file.isEmpty() ? page : file), qPrintable(where));
                if (!anchor.isEmpty()) {
                    const QString targetHtml = readPage(QStringLiteral(":/help/") + (file.isEmpty() ? page : file));
                    // An anchor counts only when written as a name attribute in double quotes; an
                    // id attribute does not satisfy this.
                    QVERIFY2(targetHtml.contains(QStringLiteral("name=\"%1\"").arg(anchor)), qPrintable(where));
                }
                ++links;
            }
        }
        // Without a lower bound the test would pass if the pattern matched nothing, since the loop
        // would then check no link.
        QVERIFY(links > 100);
    }

    // The book quotes the program's own messages; a paraphrase would send a student
    // looking for a text that never appears.
    void errorPageQuotesEveryMessageExactly()
    {
        HelpWindow window;
        window.showTopic(QStringLiteral("Errors"));
        const QString text = window.browser()->toPlainText();
        // The match is exact, so capitals, double blanks and the blank after "Got" all count.
        const QStringList messages{
            "Nothing to assemble.",
            "Expected a comment, label or machine instruction.  Got ",
            "Expected  END  at the end of the source code.",
            "Expected AL, BL, CL or DL.  Got ",
            "Expected a hexadecimal number, AL, BL, CL or DL.  Got ",
            "Expected a hexadecimal number or '['  Got ",
            "Expected AL, BL, CL or DL  Got ",
            "Expected a hexadecimal number, AL, BL, CL or DL  Got ",
            "Expected AL, BL, CL, DL or '['  Got ",
            "Command not available.  Use PUSH ",
            "Expected a hexadecimal number.  Got ",
            "Missing closing quote.  ",
            "Expected a hexadecimal number or \"text string\".  Got ",
            "Expected ,  Got ",
            "Expected ]  Got ",
            "Can not generate code beyond the end of RAM.",
            "Can not overwrite code already generated.",
            "Labels should begin with a character and contain A..Z, a..z, 0..9 or _.",
            "Duplicate destination labels are not allowed.",
            "Jump without a destination.  ",
            "Jump can not exceed -128..127  ",
            "Illegal op code not recognised by CPU.",
            "Can not execute code beyond the end of memory.",
            "Invalid register in machine code.",
            "Can not jump beyond end of memory.",
            "Stack overflow.",
            "Stack underflow.",
            "I/O Ports 0..F are available.",
            "Divide by zero error.",
            "END  Program has halted.",
        };
        for (const QString& message : messages)
            QVERIFY2(text.contains(message), qPrintable(message));
    }

    void backForwardAndSearch()
    {
        HelpWindow window;
        window.showTopic(QStringLiteral("MOV"));
        // Sets the browser's source directly, bypassing showTopic, so currentTopic has to follow
        // the page actually shown.
        window.browser()->setSource(QUrl(helpTopicUrl(QStringLiteral("CMP"))));
        QCOMPARE(window.currentTopic(), QStringLiteral("CMP"));
        window.browser()->backward();
        QCOMPARE(window.currentTopic(), QStringLiteral("MOV"));
        window.browser()->forward();
        QCOMPARE(window.currentTopic(), QStringLiteral("CMP"));

        // The page is found although the query is all in lower case, so searching ignores case.
        QVERIFY(window.searchTopics(QStringLiteral("command not available.  use push")).contains("MOV"));
        const QStringList found = window.searchTopics(QStringLiteral("divide by ZERO"));
        QVERIFY(found.contains(QStringLiteral("DIV")));
        QVERIFY(!found.contains(QStringLiteral("MOV")));
        QCOMPARE(window.searchTopics(QString()).size(), helpCatalogue().size());

        // Typing in the search field leaves only the matching topics in the contents.
        window.findChild<QLineEdit*>(QStringLiteral("helpSearch"))->setText(QStringLiteral("divide by zero"));
        int visible = 0;
        const auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
        // The iterator needs a non-const tree, hence the cast; nothing is changed through it. Only
        // items without children are counted, so a heading above visible topics does not add to
        // the sum.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(contents), QTreeWidgetItemIterator::NotHidden); *it;
             ++it)
            visible += (*it)->childCount() == 0 ? 1 : 0;
        QCOMPARE(visible, int(found.size()));
    }

    void tabSaysTheLinkItChose()
    {
        HelpWindow window;
        window.showTopic(QStringLiteral("MOV"));
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget has the keyboard focus only in the active window, so the focus check below
        // depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTextBrowser* page = window.browser();
        page->setFocus();
        QTRY_VERIFY(page->hasFocus());
        QStringList said;
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(page, Qt::Key_Tab);
            QCoreApplication::processEvents();
            QVERIFY(page->textCursor().hasSelection());
            // The selected link text is simplified first, so that a line break or run of blanks
            // inside a link does not spoil the comparison.
            QCOMPARE(window.lastSaid(), page->textCursor().selectedText().simplified() + QStringLiteral(", link"));
            said.append(window.lastSaid());
        }
        // After two Tabs the second link is chosen; one step back must announce the first again.
        QTest::keyClick(page, Qt::Key_Backtab);
        QCoreApplication::processEvents();
        QCOMPARE(window.lastSaid(), said.first());
    }

    // Not a check: with BYTEBENCH_SNAPSHOTS set to a folder, writes the help window at the
    // MOV topic as a PNG and a printed list file as PDF, for a look by eye.
    void snapshots()
    {
        const QString folder = qEnvironmentVariable("BYTEBENCH_SNAPSHOTS");
        // QSKIP leaves the function, so nothing below runs and no file is written unless the
        // variable is set.
        if (folder.isEmpty())
            QSKIP("BYTEBENCH_SNAPSHOTS is not set");
        HelpWindow window;
        window.resize(960, 720);
        window.showTopic(QStringLiteral("MOV"));
        QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("help-mov.png"))));

        struct Source : Frontend {
            std::string sourceText() override
            {
                return "; Traffic lights, for ever\r\n"
                       "Start:\r\n\tMOV\tAL,84\t; left red, right green\r\n\tOUT\t01\r\n"
                       "\tCALL\t40\t; wait a little\r\n\tMOV\tAL,30\t; left green, right red\r\n"
                       "\tOUT\t01\r\n\tCALL\t40\r\n\tJMP\tStart\r\n\tORG\t40\r\n\tPUSH\tCL\r\n"
                       "\tMOV\tCL,05\r\nWait:\r\n\tDEC\tCL\r\n\tJNZ\tWait\r\n\tPOP\tCL\r\n\tRET\r\n\tEND\r\n";
            }
        } source;
        // The machine is given a pointer to source, which is declared first and therefore
        // destroyed after it.
        Machine machine(&source);
        machine.assemble();
        QStringList lines;
        for (std::string_view line : machine.listFile().lines())
            lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));

        class ToFile : public QtPrintDialogs {
        public:
            QString file;
            // Takes the place of the print dialog: it directs the printer to a PDF file and
            // returns true without asking anyone.
            bool choosePrinter(QPrinter& printer, QWidget*) override
            {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(file);
                return true;
            }
        };
        auto dialogs = std::make_unique<ToFile>();
        // The file name has to be set before the move below, which leaves dialogs null.
        dialogs->file = QDir(folder).filePath(QStringLiteral("list-file.pdf"));
        TextPrinter printer(std::move(dialogs));
        QCOMPARE(printer.printLines(lines, QFont(QStringLiteral("Courier New"), 10),
                                    QStringLiteral("/home/student/LIGHTS.ASM"), false),
                 1);
    }
};

// Returns what qExec gives: 0 when every test passed, otherwise normally the number of failures.
int runHelpTests(int argc, char** argv)
{
    HelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HelpTest.moc"
