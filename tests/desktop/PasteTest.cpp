// Paste in the real main window on a real X server: what the clipboard holds comes from
// another program, as on a desktop, or from nobody at all. Run by with-wm.sh.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "DesktopSupport.h"
#include "WorkbenchFixture.h"
#include "workbench/SourceEditor.h"

namespace bytebench::test {

namespace {

// Another program that owns the X clipboard: this test binary started with "--offer".
class ClipboardOwner {
public:
    explicit ClipboardOwner(const QString& what)
    {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--offer"), what});
        ready_ = process_.waitForReadyRead(10000) && process_.readAll().startsWith("ready");
    }
    ~ClipboardOwner() { exit(); }
    bool ready() const { return ready_; }
    // The owner goes away: the clipboard has no owner from now on.
    void exit()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    bool ready_ = false;
};

} // namespace

class PasteTest : public QObject {
    Q_OBJECT
private slots:
    void pasteTakesOnlyTheTextTheClipboardOffers()
    {
        Workbench wb;
        SourceEditor* editor = wb.window().memoSource();
        QVERIFY(makeActive(&wb.window()));
        wb.type(QStringLiteral("INC AL\n"));
        editor->moveCursor(QTextCursor::End);

        // Nothing was ever copied on this X server: there is no owner at all. Ctrl+V
        // reaches the Edit menu through the X server, as a user's key does.
        QVERIFY(QApplication::clipboard()->ownsClipboard() == false);
        QVERIFY(typeKeys(QStringLiteral("ctrl+v")));
        wb.window().action(MenuCommand::EditPaste)->trigger();
        QTest::qWait(500);
        QCOMPARE(editor->editorText(), QStringLiteral("INC AL\n"));

        {
            // Plain text from another program, with CR LF breaks: one line per line.
            ClipboardOwner owner(QStringLiteral("text"));
            QVERIFY(owner.ready());
            QVERIFY(typeKeys(QStringLiteral("ctrl+v")));
            QCOMPARE(editor->editorText(), QStringLiteral("INC AL\nMOV AL,5\nHALT"));
            QVERIFY(editor->userModified());

            // The owner exits: the clipboard is left with no owner again.
            owner.exit();
            QVERIFY(typeKeys(QStringLiteral("ctrl+v")));
            wb.window().action(MenuCommand::EditPaste)->trigger();
            QTest::qWait(500);
            QCOMPARE(editor->editorText(), QStringLiteral("INC AL\nMOV AL,5\nHALT"));
        }
        {
            // A picture is no text: nothing goes in.
            ClipboardOwner owner(QStringLiteral("image"));
            QVERIFY(owner.ready());
            QVERIFY(typeKeys(QStringLiteral("ctrl+v")));
            QCOMPARE(editor->editorText(), QStringLiteral("INC AL\nMOV AL,5\nHALT"));
        }

        // The program is still there and still takes keys.
        QVERIFY(typeKeys(QStringLiteral("End Return N O P")));
        QCOMPARE(editor->editorText(), QStringLiteral("INC AL\nMOV AL,5\nHALT\nNOP"));
    }
};

} // namespace bytebench::test

namespace {

// "--offer text|image": own the X clipboard until the test closes standard input.
int offerClipboard(const char* what)
{
    auto* data = new QMimeData;
    if (std::strcmp(what, "text") == 0) {
        data->setText(QStringLiteral("MOV AL,5\r\nHALT"));
    } else {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
    }
    QApplication::clipboard()->setMimeData(data);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            QCoreApplication::quit();
    });
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--offer") == 0)
        return offerClipboard(argv[2]);
    bytebench::test::PasteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PasteTest.moc"
