// Hostile files and faults through the real window: documents that cannot be read or
// written, settings files that are garbage, huge or unwritable, stored places and
// intervals out of range, and a run that never halts at the fastest clock.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <random>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/IniFile.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/ScreenPlacement.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/TopPanel.h"
#include "workbench/WindowPlacement.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench::test {

namespace {

// Everything a failed command must leave as it was, in one line for the comparison.
QString documentState(Workbench& wb)
{
    MainWindow& w = wb.window();
    // The six parts are the text, the document's name, the name the open dialog would offer, the
    // caption, the modified flag and whether the machine still needs the assembler. A failed
    // command that cleared just one flag would still change the joined string.
    return QStringList{w.memoSource()->editorText(),
                       w.document()->fileName(),
                       w.document()->openDialogName(),
                       w.windowTitle(),
                       w.memoSource()->userModified() ? "modified" : "clean",
                       wb.machine().needsAssembly() ? "needs assembly" : "assembled"}
        .join(QStringLiteral(" | "));
}

// A disk with no room past `bytes`: longer writes come back short, for root as well.
// Only for the command under test: the test log cannot grow meanwhile either.
class FullDisk {
public:
    // The limit belongs to the whole process and caps the size a file may reach by writing. A
    // write that starts below it comes back short, and one that starts at it fails, whoever runs
    // the test.
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Going past the limit raises SIGXFSZ, whose default action ends the process. It is
        // ignored before the limit drops, so that the write returns an error to the code under
        // test.
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays at its old value, so the destructor
        // can raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        // The order is the reverse of the constructor's: the limit is lifted while the signal is
        // still ignored, and only then does the old handler come back.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    // Each object holds process-wide state to be put back once, so it cannot be copied.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};
// It has to stay below the length of longSource(), or the saves in the full-disk cases would
// succeed.
constexpr rlim_t kRoomOnDisk = 4096;

// Some 7 KB of source: more than the full disk takes.
QString longSource()
{
    // Each line has 41 characters, so 180 of them and END make 7383, well past the 4096 bytes of
    // kRoomOnDisk.
    return QStringLiteral("\tMOV AL,1\t; one more line of the program\n").repeated(180) + QStringLiteral("END");
}

// Queues the press and the release and returns at once; the target sees them when the event loop
// next runs. The events must come from new, because postEvent takes ownership and deletes them
// after delivery.
void postKey(QObject* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

QString settingsWithEveryPlaceAt(int top, int left)
{
    QString text;
    // One Top/Left pair serves all eight sections. With top 400 and left 700 each of them gets
    // Top=400 and Left=700.
    const QString place = QStringLiteral("Top=%1\nLeft=%2\n").arg(top).arg(left);
    for (const char* section : {"MainWindow", "KeybWindow", "Vdu", "TLight", "SevSeg", "Stepper", "Maze", "Heat"})
        text += QStringLiteral("[%1]\n").arg(QLatin1String(section)) + place;
    // The RAM view stores two places under its own keys. arg() replaces all occurrences of a
    // marker, so %1 puts the same top into normalT and sourceT, and %2 the same left into normalL
    // and sourceL.
    return text + QStringLiteral("[RamHexWindow]\nnormalT=%1\nnormalL=%2\nsourceT=%1\nsourceL=%2\n").arg(top).arg(left);
}

} // namespace

// Each _data slot supplies the rows for the slot of the same name, which runs once per row. The
// tests queue the dialog answers before a command and afterwards read from told which messages the
// user would have seen.
class RobustnessTest : public QObject {
    Q_OBJECT
private slots:
    void filesThatCannotBeOpenedChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        // The text is both the row's name and its value, and the test chooses its setup by
        // comparing it. A kind that is added here needs a branch there too.
        for (const char* kind : {"a directory", "no read permission", "gone after the dialog", "a pipe with no writer",
                                 "a device", "over the size limit"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    // Sets up a path that cannot be read, opens and assembles a good document, then tries to open
    // the bad path twice: over the unchanged document and over an edited one. Both times there
    // must be one message and no other change.
    void filesThatCannotBeOpenedChangeNothing()
    {
        QFETCH(QString, kind);
        Workbench wb;
        QString bad = wb.path(QStringLiteral("bad.asm"));
        if (kind == "a directory") {
            QVERIFY(QDir().mkpath(bad));
        } else if (kind == "no read permission") {
            writeFile(bad, "END");
            QVERIFY(QFile::setPermissions(bad, QFileDevice::Permissions()));
            // Root reads files whatever their permission bits say, so the case is tried out first
            // and skipped where the file opens after all.
            if (QFile(bad).open(QIODevice::ReadOnly))
                QSKIP("permission bits do not stop this user (root) from reading");
        } else if (kind == "gone after the dialog") {
            // The file is there while the dialog is up and is removed once it has been chosen, so
            // the failure comes at the reading and not at the choosing.
            wb.dialogs().whenChosen = [&bad](const QString& chosen) {
                if (chosen == bad)
                    QFile::remove(bad);
            };
        } else if (kind == "a pipe with no writer") {
            // A blocking open of a pipe for reading waits until a writer appears, and here none
            // ever does. The row therefore also shows that the command comes back at all.
            QCOMPARE(mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        } else if (kind == "a device") {
            bad = QStringLiteral("/dev/null");
        } else if (kind == "over the size limit") {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte more than the limit, the smallest size that has to be refused. resize()
            // sets the length without the test writing the content.
            QVERIFY(file.resize(SourceDocument::kMaxDocumentBytes + 1));
        }

        // A named, assembled document; then the same with an unsaved edit.
        const QString first = wb.path(QStringLiteral("first.asm"));
        writeFile(first, "MOV AL,1\r\nEND");
        wb.dialogs().openAnswers = {first};
        wb.click(PanelButton::FileOpen);
        wb.click(PanelButton::Assemble);
        QVERIFY(!wb.machine().needsAssembly());
        // The clean round comes first because the edit stays in the document: every attempt to
        // open fails, so nothing resets the modified flag in between.
        for (bool edited : {false, true}) {
            if (edited)
                wb.window().memoSource()->insertPlainText(QStringLiteral("; edited\n"));
            // The hook removed the file in the round before, so it is written anew for each round.
            if (kind == "gone after the dialog")
                writeFile(bad, "MOV BL,2\r\nEND");
            const QString before = documentState(wb);
            wb.dialogs().told.clear();
            wb.dialogs().answers = {Dialogs::Answer::No}; // "Save source code now?" when edited
            wb.dialogs().openAnswers = {bad};
            wb.click(PanelButton::FileOpen);
            // The whole list is compared, so a second message fails the test as well as a missing
            // one.
            QCOMPARE(wb.dialogs().told, QStringList{"Cannot open file " + bad});
            QCOMPARE(documentState(wb), before);
        }
    }

    void failedSavesAreNotDone_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"parent is a file", "a device", "a full disk"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    // Runs every command that can lead to a save against a target that cannot be written. All five
    // share one workbench, which works only because each failure leaves the document as it was for
    // the next command.
    void failedSavesAreNotDone()
    {
        QFETCH(QString, kind);
        Workbench wb;
        QString target;
        const QByteArray original("; the version on disk\r\nEND");
        if (kind == "parent is a file") {
            writeFile(wb.path(QStringLiteral("plain")), "not a folder");
            target = wb.path(QStringLiteral("plain/doc.asm"));
        } else if (kind == "a device") {
            // A full-disk device node of our own where we may make one, so that a save
            // that replaced it could not harm the real one.
            target = wb.path(QStringLiteral("full"));
            // Making a device node takes privileges. Without them mknod fails and the system's own
            // /dev/full is used, which such a user cannot replace either.
            if (mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
                target = QStringLiteral("/dev/full");
        } else {
            target = wb.path(QStringLiteral("doc.asm"));
            // The target exists beforehand with known bytes, so the check at the end can tell
            // whether a failed save truncated or replaced it.
            writeFile(target, original);
        }
        wb.type(longSource());
        const QString before = documentState(wb);

        struct Command {
            const char* name;
            QList<Dialogs::Answer> answers;
            std::function<void()> run;
        };
        MainWindow& w = wb.window();
        // Save and Save As go straight to the file dialog. New, Open and closing first ask about
        // the unsaved text, and the answer Yes takes them into the same save.
        const Command commands[] = {
            {"Save", {}, [&] { wb.click(PanelButton::FileSave); }},
            {"Save As", {}, [&] { w.action(MenuCommand::FileSaveAs)->trigger(); }},
            {"New", {Dialogs::Answer::Yes}, [&] { w.action(MenuCommand::FileNew)->trigger(); }},
            {"Open", {Dialogs::Answer::Yes}, [&] { wb.click(PanelButton::FileOpen); }},
            {"closing", {Dialogs::Answer::Yes}, [&] { QVERIFY(!w.close()); }},
        };
        for (const Command& c : commands) {
            ScriptedDialogs& d = wb.dialogs();
            d.told.clear();
            d.fileDialogs.clear();
            d.answers = c.answers;
            d.saveAnswers = {target};
            // No such file exists. Open must not get as far as asking for it, which the comparison
            // of fileDialogs below verifies.
            d.openAnswers = {wb.path(QStringLiteral("never.asm"))};
            {
                // The limit is in force only inside this block, so the checks after it can write
                // to the test log again. The optional stays empty for the other kinds.
                std::optional<FullDisk> full;
                if (kind == "a full disk")
                    full.emplace(kRoomOnDisk);
                c.run();
            }
            QVERIFY2(d.told == QStringList{"Cannot create file " + target}, c.name);
            // Nothing more happened: no open dialog, no clearing, no closing.
            QVERIFY2(d.fileDialogs == QStringList{QStringLiteral("Save Source FIle|Untitled")}, c.name);
            QCOMPARE(documentState(wb), before);
            QVERIFY2(!wb.status().contains(QStringLiteral("Saved")), c.name);
            QVERIFY(w.isVisible());
        }
        if (kind == "a full disk") {
            QCOMPARE(readFile(target), original);
            // The pattern also matches names that merely begin with doc.asm, so a temporary file
            // left beside the target by the failed save would show up here.
            QCOMPARE(QDir(wb.path(QString())).entryList({QStringLiteral("doc.asm*")}, QDir::Files),
                     QStringList{QStringLiteral("doc.asm")});
        }
        // A save that put a new file in place of the device would leave a regular file under its
        // name.
        if (kind == "a device")
            QVERIFY(!QFileInfo(target).isFile());
    }

    // Here the document already has a name, so Ctrl+S writes to it without a file dialog. After
    // the failure the bytes on disk, the text and the modified flag must all be unchanged, so that
    // a later Save can still succeed.
    void fullDiskKeepsTheNamedFile()
    {
        Workbench wb;
        const QString file = wb.path(QStringLiteral("doc.asm"));
        const QByteArray original("MOV AL,1\r\nEND");
        writeFile(file, original);
        wb.dialogs().openAnswers = {file};
        wb.click(PanelButton::FileOpen);
        wb.window().memoSource()->insertPlainText(longSource() + u'\n');
        const QString before = documentState(wb);
        {
            FullDisk full(kRoomOnDisk);
            wb.key(Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(wb.dialogs().told, QStringList{"Cannot create file " + file});
        QCOMPARE(documentState(wb), before);
        QCOMPARE(readFile(file), original);
        QVERIFY(!wb.status().contains(QStringLiteral("Saved")));

        // With room again the same Save goes through.
        wb.dialogs().told.clear();
        wb.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(wb.dialogs().told.isEmpty());
        QCOMPARE(readFile(file), wb.window().memoSource()->fileBytes());
        QCOMPARE(wb.status(), " Saved " + file);
        QVERIFY(!wb.window().memoSource()->userModified());
    }

    void hostileSettingsGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The fixed seed makes the noise repeatable, so a failure can be run again with the same
        // bytes.
        std::mt19937 engine(7);
        std::uniform_int_distribution<int> byte(0, 255);
        QByteArray noise(8192, '\0');
        for (char& c : noise)
            c = static_cast<char>(byte(engine));
        QTest::newRow("random bytes") << noise;
        QTest::newRow("NULs") << QByteArray(4096, '\0');
        // Keys with familiar names but no section above them. They must not be taken for the
        // values of any section.
        QTest::newRow("no sections") << QByteArray("Top=-30000\nInterval=0\nShow=0\nPause=1\n");
        // Sound values at its start, but far too big to be ours: none of it is read.
        QTest::newRow("40 MB") << QByteArray("[MainWindow]\r\nTop=100\r\n[CPU_Clock]\r\nInterval=64\r\n") +
                                      QByteArray("; a comment line\r\n").repeated(40 * 1024 * 1024 / 18);
    }
    void hostileSettingsGiveDefaults()
    {
        QFETCH(QByteArray, content);
        // Latin-1 turns each byte into exactly one character, so NULs and bytes above 127 survive
        // the conversion.
        Workbench wb({}, QString::fromLatin1(content));
        MainWindow& w = wb.window();
        QCOMPARE(outerGeometry(&w), QRect(0, 0, 640, 480));
        // In the 40 MB row the stored interval is 64, a value that would be accepted from a file
        // of normal size. Seeing 1000 here proves that the file was passed over as a whole.
        QCOMPARE(wb.machine().ports().clockInterval(), 1000);
        QCOMPARE(wb.machine().ports().hardwareTimerInterval(), 5000);
        QVERIFY(w.configurationPage()->checkBoxCLO()->isChecked());
        QVERIFY(!w.printPause());
        QVERIFY(w.close());
        QVERIFY(wb.dialogs().told.isEmpty());
        // Closing writes the settings anew. The result must fit the limit again, so none of the
        // oversized content may be carried over.
        QVERIFY(QFileInfo(wb.settingsPath()).size() <= IniFile::kMaxBytes);
        const IniFile back(wb.settingsPath());
        QCOMPARE(back.readInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), 0), 1000);
        QCOMPARE(back.readInteger(QStringLiteral("MainWindow"), QStringLiteral("Width"), 0), 640);
    }

    void unwritableSettingsAreReportedAndTheWindowStillCloses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("folder does not exist") << "missing/bench.INI" << false;
        QTest::newRow("parent is a file") << "plain/bench.INI" << false;
        QTest::newRow("a full disk") << "bench.INI" << true;
    }
    void unwritableSettingsAreReportedAndTheWindowStillCloses()
    {
        QFETCH(QString, name);
        QFETCH(bool, fullDisk);
        const QByteArray old("[CPU_Clock]\nInterval=64\n");
        Workbench wb({}, QString::fromLatin1(old), name);
        // Gives the second row its obstacle: with a plain file of this name, plain/bench.INI can
        // be neither created nor written.
        writeFile(wb.path(QStringLiteral("plain")), "not a folder");
        // A run going on, and unsaved text: closing ends the one and asks about the other.
        wb.type(QStringLiteral("L:\tJMP L\nEND"));
        // The program jumps to itself, so the run cannot end by itself before the window is
        // closed.
        wb.click(PanelButton::Run);
        QVERIFY(wb.machine().running());
        wb.dialogs().answers = {Dialogs::Answer::No};
        bool closed = false;
        {
            std::optional<FullDisk> full;
            // The old settings are 24 bytes long and the new ones longer, so a limit of 16 cuts
            // the write short. The old 24 bytes must still be there afterwards.
            if (fullDisk)
                full.emplace(16);
            // The result is kept and checked after the block, because a failed check inside it
            // could not be logged under the limit.
            closed = wb.window().close();
        }
        QVERIFY(closed);
        QVERIFY(!wb.window().isVisible());
        QVERIFY(!wb.machine().running());
        QCOMPARE(wb.dialogs().told, QStringList{"Unable to write to " + QDir::toNativeSeparators(wb.settingsPath())});
        if (fullDisk)
            QCOMPARE(readFile(wb.settingsPath()), old);
    }

    void settingsAreWrittenOnlyOverARegularFile_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a link to a device") << true;
        QTest::newRow("a pipe") << false;
    }
    void settingsAreWrittenOnlyOverARegularFile()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.INI"));
        if (link)
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Nothing is read from either, so the start does not wait on the pipe.
        ScriptedDialogs dialogs;
        // The window is built directly, on a path that is already a link or a pipe. It gets a
        // pointer to dialogs, which is declared earlier and so outlives it.
        MainWindow w({path, {}, &dialogs, {}, {}});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.close());
        QCOMPARE(dialogs.told, QStringList{"Unable to write to " + QDir::toNativeSeparators(path)});
        const QFileInfo after(path);
        if (link) {
            // Writing a new file over the path would have replaced the link itself, so both the
            // link and its target are checked.
            QVERIFY(after.isSymLink());
            QCOMPARE(after.symLinkTarget(), QStringLiteral("/dev/null"));
        }
        QVERIFY(after.exists() && !after.isFile());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
    }

    // Sizes and places no window could use come up sane, and what is written back comes
    // up the same on the next start: nothing creeps.
    void unusableSizesAreMadeSaneAndStay_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::newRow("width 0") << "[MainWindow]\nWidth=0\nHeight=0\n[Vdu]\nWidth=0\nHeight=0\n";
        QTest::newRow("the largest int") << "[MainWindow]\nWidth=2147483647\nHeight=2147483647\n[RamHexWindow]\n"
                                            "normalW=2147483647\nnormalH=2147483647\nsourceW=2147483647\n";
        QTest::newRow("negative top") << "[MainWindow]\nTop=-50\nLeft=10\n[Vdu]\nTop=-5\n[TLight]\nTop=-100\n";
        // The height is the smallest int, which has no positive counterpart: changing its sign
        // would overflow.
        QTest::newRow("negative size") << "[MainWindow]\nWidth=-640\nHeight=-2147483648\n";
    }
    // The first start corrects the stored sizes and writes them at closing. The second start reads
    // that file and must write the very same bytes, so a correction that shifted a window by one
    // pixel per start would be caught.
    void unusableSizesAreMadeSaneAndStay()
    {
        QFETCH(QString, settings);
        QByteArray written;
        {
            Workbench wb({}, settings);
            MainWindow& w = wb.window();
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            QList<QRect> places{outerGeometry(&w), w.ramView()->normalPlacement(), w.ramView()->sourcePlacement()};
            for (int i = 0; i < kPeripheralWindowCount; ++i)
                places << outerGeometry(w.peripheral(static_cast<PeripheralWindow>(i)));
            for (const QRect& place : places) {
                const QString text =
                    QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
                QVERIFY2(place.width() >= kSmallestClient.width() && place.height() >= kSmallestClient.height(),
                         qPrintable(text));
                QVERIFY2(place.width() <= screen.width() && place.height() <= screen.height(), qPrintable(text));
                // QRect::bottom() is the last row inside, hence the + 1. On a screen 600 rows high
                // from 0 it gives 599, so the top may be at most 600 - kMinVisible.
                QVERIFY2(place.top() >= screen.top() && place.top() + kMinVisible <= screen.bottom() + 1,
                         qPrintable(text));
            }
            wb.close();
            written = readFile(wb.settingsPath());
        }
        Workbench again({}, QString::fromLatin1(written));
        again.close();
        QCOMPARE(readFile(again.settingsPath()), written);
    }

    void placesOffEveryScreenAreBroughtBack_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("kept");
        QTest::newRow("far off") << -30000 << 90000 << false;
        // The smallest int is written as a subtraction because 2147483648 alone does not fit an
        // int.
        QTest::newRow("ends of the range") << int(2147483647) << int(-2147483647 - 1) << false;
        QTest::newRow("partly off is kept") << 400 << 700 << true;
    }
    void placesOffEveryScreenAreBroughtBack()
    {
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(bool, kept);
        Workbench wb({}, settingsWithEveryPlaceAt(top, left));
        MainWindow& w = wb.window();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QList<QWidget*> windows{&w, w.keyboardWindow()};
        for (int i = 0; i < kPeripheralWindowCount; ++i)
            windows << w.peripheral(static_cast<PeripheralWindow>(i));
        QList<QRect> places{w.ramView()->sourcePlacement()};
        for (QWidget* window : windows)
            places << outerGeometry(window);
        for (const QRect& place : places) {
            // The columns come as top and left but QPoint takes x first, so the kept row expects
            // (700, 400).
            if (kept)
                QCOMPARE(place.topLeft(), QPoint(left, top));
            else
                // On the screen with its title bar; a fixed-size window whose frame is not
                // known yet may stand out past the edge by the width of that frame.
                QVERIFY2(fitsArea({place.x(), place.y(), place.width(), place.height()}, QSize(1, 1),
                                  {screen.x(), screen.y(), screen.width(), screen.height()}),
                         qPrintable(QStringLiteral("%1,%2 %3x%4")
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(place.width())
                                        .arg(place.height())));
        }
        // The next start finds them where they are now.
        wb.close();
        const IniFile back(wb.settingsPath());
        // pos() includes the window frame, as the stored place does, and remains valid after
        // closing.
        QCOMPARE(QPoint(back.readInteger(QStringLiteral("MainWindow"), QStringLiteral("Left"), 0),
                        back.readInteger(QStringLiteral("MainWindow"), QStringLiteral("Top"), 0)),
                 w.pos());
        QCOMPARE(back.readInteger(QStringLiteral("RamHexWindow"), QStringLiteral("sourceT"), 0),
                 w.ramView()->sourcePlacement().y());
    }

    void intervalsOfZeroOrLessTakeTheDefaults_data()
    {
        // The same text for the CPU clock and the hardware timer.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        // The clock interval expected after one press of Slow. The default 1000 becomes 2000; from
        // 2147483647, where doubling would overflow an int, the result is 4096.
        QTest::addColumn<int>("afterSlow");
        QTest::newRow("zero") << "0" << false << 2000;
        QTest::newRow("negative") << "-5" << false << 2000;
        // The dollar sign marks a hexadecimal number. Its 32 set bits read as a signed int are -1,
        // so it must be treated like the other negative values.
        QTest::newRow("$FFFFFFFF is -1") << "$FFFFFFFF" << false << 2000;
        QTest::newRow("largest is kept") << "2147483647" << true << 4096;
    }
    void intervalsOfZeroOrLessTakeTheDefaults()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        QFETCH(int, afterSlow);
        const int clockMs = kept ? stored.toInt() : 1000;
        const int timerMs = kept ? stored.toInt() : 5000;
        Workbench wb({}, "[CPU_Clock]\nInterval=" + stored + "\n[HW_Timer]\nInterval=" + stored + '\n');
        MainWindow& w = wb.window();
        QCOMPARE(wb.machine().ports().clockInterval(), clockMs);
        QCOMPARE(w.timerCPU()->interval(), clockMs);
        QCOMPARE(wb.machine().ports().hardwareTimerInterval(), timerMs);
        QCOMPARE(w.timerHW()->interval(), timerMs);
        // The track bar shows whole seconds from 1 to 10. The default 5000 ms gives 5, and
        // 2147483647 ms gives 2147483, which is cut to 10.
        const int seconds = qBound(1, timerMs / 1000, 10);
        QCOMPARE(w.configurationPage()->trackBarPosition(), seconds);
        QCOMPARE(w.configurationPage()->groupBoxHWT()->title(),
                 QStringLiteral("Hardware Timer Interval = %1 Seconds").arg(seconds));
        wb.click(PanelButton::Slow);
        QCOMPARE(wb.machine().ports().clockInterval(), afterSlow);
        wb.close();
        const IniFile back(wb.settingsPath());
        QCOMPARE(back.readInteger(QStringLiteral("CPU_Clock"), QStringLiteral("Interval"), 0), afterSlow);
        // The timer is stored as it was loaded and not as the track bar shows it: the largest
        // value comes back whole, not as 10000.
        QCOMPARE(back.readInteger(QStringLiteral("HW_Timer"), QStringLiteral("Interval"), 0), timerMs);
    }

    void aRunThatNeverHaltsLeavesTheWindowInCharge_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("ramView");
        QTest::newRow("jump to itself") << "L:\tJMP L\nEND" << false;
        QTest::newRow("writing the screen, RAM view up") << "L:\tMOV [C0],AL\n\tINC AL\n\tJMP L\nEND" << true;
    }
    void aRunThatNeverHaltsLeavesTheWindowInCharge()
    {
        // Each event is posted while the run goes on at 2 ms; it must take effect.
        QFETCH(QString, program);
        QFETCH(bool, ramView);
        Workbench wb;
        MainWindow& w = wb.window();
        Machine& m = wb.machine();
        wb.type(program);
        wb.fastestClock();
        if (ramView)
            wb.click(PanelButton::ShowRam);
        // Waits for more than 50 further steps, counted from before the click, so that a Continue
        // cannot pass on the steps of an earlier run. The waiting runs the event loop, which the
        // clock needs.
        const auto runAWhile = [&](PanelButton start) {
            const auto from = m.stepCount();
            wb.click(start);
            QTRY_VERIFY(m.stepCount() > from + 50);
            QVERIFY(m.running());
        };
        // Looks up the receiver at the moment of posting, as a real key press would go to the
        // focused widget. With no focus anywhere the main window takes the key.
        const auto focus = [&]() -> QObject* {
            return QApplication::focusWidget() ? static_cast<QObject*>(QApplication::focusWidget()) : &w;
        };

        runAWhile(PanelButton::Run);
        // The queued call makes the click arrive through the event loop, in competition with the
        // running clock, instead of running directly from the test.
        QMetaObject::invokeMethod(w.topPanel()->button(PanelButton::Stop), "click", Qt::QueuedConnection);
        QTRY_VERIFY(!m.running());

        runAWhile(PanelButton::Continue);
        postKey(focus(), Qt::Key_Escape);
        QTRY_VERIFY(!m.running());

        runAWhile(PanelButton::Continue);
        QMenu* file = w.menuBar()->actions().first()->menu();
        postKey(focus(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(file->isVisible());
        // Opening the menu also ends the run, so the next part has to start with Continue again.
        QVERIFY(!m.running());
        postKey(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());

        runAWhile(PanelButton::Continue);
        wb.dialogs().answers = {Dialogs::Answer::No}; // "Save source code before quitting?"
        QMetaObject::invokeMethod(&w, "close", Qt::QueuedConnection);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!m.running());
        QVERIFY(QFileInfo::exists(wb.settingsPath()));
        // At 2 ms a clock that was still alive would have time for about ten ticks in the 20 ms
        // wait, so an unchanged count shows that closing really stopped it.
        const auto steps = m.stepCount();
        QTest::qWait(20);
        QCOMPARE(m.stepCount(), steps);
    }
};

// The class is defined in this source file, so other code gets its instance through this function.
// The object has no parent and belongs to the caller.
QObject* makeRobustnessTest()
{
    return new RobustnessTest;
}

} // namespace bytebench::test

#include "RobustnessTest.moc"
