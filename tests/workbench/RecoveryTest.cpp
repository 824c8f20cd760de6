// Recovery copies of unsaved text: the copy file itself, the copy following the text
// through saves and discards, and the offer at the next start, which only ever comes
// for a copy whose workbench has ended. Killing the real program is the desktop test's.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "WorkbenchFixture.h"
#include "workbench/Recovery.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"

namespace bytebench::test {

namespace {

QStringList copiesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files);
}

// Every byte value, lines broken by CR LF as a saved document has them.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b == 0x0A || b == 0x0D)
            continue;
        bytes += char(b);
        if (b % 16 == 15)
            bytes += "\r\n";
    }
    return bytes;
}

RecoveredText sampleCopy()
{
    RecoveredText copy;
    copy.fileName = QStringLiteral("/home/st\u00FCdent/my programs/line\nbreak.asm");
    copy.text = everyByte();
    copy.disk = DiskStamp{12, 1767225600123, DiskStamp::hashOf("MOV AL,5\r\nEND")};
    copy.written = QDateTime::fromMSecsSinceEpoch(1798761599000, Qt::UTC);
    return copy;
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void copyComesBackByteForByteAndDamageIsRefused()
    {
        const RecoveredText copy = sampleCopy();
        const QByteArray bytes = copy.encode();
        const std::optional<RecoveredText> back = RecoveredText::decode(bytes);
        QVERIFY(back);
        QCOMPARE(back->fileName, copy.fileName);
        QCOMPARE(back->text, copy.text);
        QCOMPARE(back->utf8, false);
        QCOMPARE(back->disk.size, copy.disk.size);
        QCOMPARE(back->disk.modifiedMs, copy.disk.modifiedMs);
        QCOMPARE(back->disk.hash, copy.disk.hash);
        QCOMPARE(back->written, copy.written);

        // Cut short anywhere, or any one byte changed: no copy at all.
        for (qsizetype length = 0; length < bytes.size(); ++length)
            QVERIFY2(!RecoveredText::decode(bytes.left(length)), qPrintable(QString::number(length)));
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            QByteArray damaged = bytes;
            damaged[at] = char(damaged[at] ^ 0x20);
            QVERIFY2(!RecoveredText::decode(damaged), qPrintable(QString::number(at)));
        }
        QVERIFY(!RecoveredText::decode(bytes + '\n'));
        QVERIFY(!RecoveredText::decode("BYTEBENCH RECOVERY 1\nwritten 1\nname 99999999999999999999\n"));
    }

    // The copy holds the unsaved text, a few seconds after a change, and goes once
    // nothing is unsaved.
    void copyFollowsTheUnsavedText()
    {
        Workbench wb;
        SourceDocument& document = *wb.window().document();
        const QString folder = document.recoveryFolder().folder();
        wb.type(QStringLiteral("MOV AL,5\nEND"));
        QVERIFY(copiesIn(folder).isEmpty()); // not at once
        QTRY_COMPARE_WITH_TIMEOUT(copiesIn(folder).size(), 1, 15000);
        const QString copy = document.recoveryFolder().copyPath();
        std::optional<RecoveredText> kept = RecoveredText::decode(readFile(copy));
        QVERIFY(kept);
        QCOMPARE(kept->text, QByteArray("MOV AL,5\r\nEND"));
        QCOMPARE(kept->fileName, QStringLiteral("Untitled"));
        QVERIFY(QFileInfo::exists(copy + QStringLiteral(".lock")));

        // Saved: gone at once.
        wb.dialogs().saveAnswers = {wb.path(QStringLiteral("saved.asm"))};
        wb.window().action(MenuCommand::FileSave)->trigger();
        QVERIFY(!QFileInfo::exists(copy));
        // Changed again and kept under the new name; a character with no single-byte
        // form, which saving refuses, is kept too.
        wb.type(QStringLiteral("MOV AL,6 ; \u20AC\nEND"));
        QVERIFY(document.keepRecoveryCopy());
        kept = RecoveredText::decode(readFile(copy));
        QVERIFY(kept);
        QCOMPARE(kept->fileName, wb.path(QStringLiteral("saved.asm")));
        QVERIFY(kept->utf8);
        QCOMPARE(QString::fromUtf8(kept->text), QStringLiteral("MOV AL,6 ; \u20AC\r\nEND"));

        // Open answered No, its dialog cancelled: the text is still there, and so is the copy.
        wb.dialogs().answers = {Dialogs::Answer::No};
        wb.window().action(MenuCommand::FileOpen)->trigger();
        QVERIFY(QFileInfo::exists(copy));
        // New answered No: the text is given up, and its copy with it.
        wb.dialogs().answers = {Dialogs::Answer::No};
        wb.window().action(MenuCommand::FileNew)->trigger();
        QVERIFY(!QFileInfo::exists(copy));

        // Quitting: Cancel keeps the copy, No removes it.
        wb.type(QStringLiteral("HALT"));
        QVERIFY(document.keepRecoveryCopy());
        wb.dialogs().answers = {Dialogs::Answer::Cancel, Dialogs::Answer::No};
        QVERIFY(!wb.window().close());
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(wb.window().close());
        QVERIFY(copiesIn(folder).isEmpty());
    }

    void copyOfAnEndedWorkbenchIsOffered_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("choice"); // Restore, Discard, Later
        QTest::newRow("untitled, Restore") << false << 0;
        QTest::newRow("named, Restore") << true << 0;
        QTest::newRow("Discard") << true << 1;
        QTest::newRow("Later") << false << 2;
    }
    void copyOfAnEndedWorkbenchIsOffered()
    {
        QFETCH(bool, named);
        QFETCH(int, choice);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        const QString file = dir.filePath(QStringLiteral("prog.asm"));
        const QByteArray text = everyByte() + "END";
        writeFile(file, "END");
        {
            Workbench first(named ? QStringList{file} : QStringList{}, {}, QStringLiteral("bench.INI"), folder);
            first.window().memoSource()->loadBytes(text);
            first.window().memoSource()->setUserModified(true);
            QVERIFY(first.window().document()->keepRecoveryCopy());
            // Its owner runs: a second workbench does not offer it.
            Workbench second({}, {}, QStringLiteral("bench.INI"), folder);
            QVERIFY(second.dialogs().asked.isEmpty());
            QVERIFY(!second.window().memoSource()->userModified());
            // The first ends without closing, as in a crash: the copy stays.
        }
        QCOMPARE(copiesIn(folder).size(), 1);
        {
            // While one start offers it, another does not.
            RecoveryFolder offering(folder);
            RecoveryFolder other(folder);
            const std::vector<RecoveryFolder::Orphan> held = offering.claimOrphans();
            QCOMPARE(held.size(), std::size_t{1});
            QVERIFY(other.claimOrphans().empty());
        }

        Workbench next({}, {}, QStringLiteral("bench.INI"), folder);
        next.dialogs().choices = {choice};
        // The start offered it already and, with no answer given, heard Esc: Later.
        next.window().document()->offerRecovery();
        QCOMPARE(next.dialogs().asked.size(), 2);
        const QString& question = next.dialogs().asked.last();
        QVERIFY2(question.startsWith(QStringLiteral("A workbench ended without saving its changes to ") +
                                     (named ? file : QStringLiteral("an untitled document")) +
                                     QStringLiteral(". A copy of the text was kept, written on ")),
                 qPrintable(question));
        SourceEditor* editor = next.window().memoSource();
        const QStringList copies = copiesIn(folder);
        if (choice == 0) {
            QCOMPARE(editor->fileBytes(), text);
            QVERIFY(editor->userModified());
            QCOMPARE(next.window().windowTitle(), named ? file : QStringLiteral("Untitled"));
            // The old copy gave way to the new workbench's own.
            QCOMPARE(copies, QStringList{QFileInfo(next.window().document()->recoveryFolder().copyPath()).fileName()});
            if (named) {
                next.window().action(MenuCommand::FileSave)->trigger();
                QCOMPARE(readFile(file), text);
                QVERIFY(copiesIn(folder).isEmpty());
            }
        } else {
            QVERIFY(editor->toPlainText().isEmpty());
            QCOMPARE(next.window().windowTitle(), QStringLiteral("Untitled"));
            QCOMPARE(copies.size(), choice == 1 ? 0 : 1);
        }
        QCOMPARE(readFile(file), named && choice == 0 ? text : QByteArray("END"));
    }

    // Files in the folder that are no copy of ours, or that may not be read: the start
    // goes on, offers none of them, and leaves them as they are.
    void damagedCopiesAreNotOffered()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray good = sampleCopy().encode();
        writeFile(folder + QStringLiteral("/garbage.recovery"), QByteArray(5000, '\xA5'));
        writeFile(folder + QStringLiteral("/short.recovery"), good.left(good.size() / 2));
        writeFile(folder + QStringLiteral("/empty.recovery"), QByteArray());
        {
            QFile huge(folder + QStringLiteral("/huge.recovery"));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(qint64(8) << 30)); // sparse: 8 GiB that take no room
        }
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/folder.recovery")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/device.recovery")));
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        Workbench wb({}, {}, QStringLiteral("bench.INI"), folder);
        QVERIFY(wb.dialogs().asked.isEmpty());
        QVERIFY(wb.dialogs().told.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // No copy can be kept: nothing is said, and the document works as without copies.
    void aFolderThatCannotBeWrittenChangesNothing()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("state"));
        writeFile(notAFolder, "a file where the folder would go");
        Workbench wb({}, {}, QStringLiteral("bench.INI"), notAFolder + QStringLiteral("/recovery"));
        wb.type(QStringLiteral("MOV AL,5\nEND"));
        QVERIFY(!wb.window().document()->keepRecoveryCopy());
        wb.dialogs().saveAnswers = {wb.path(QStringLiteral("saved.asm"))};
        wb.window().action(MenuCommand::FileSave)->trigger();
        QCOMPARE(readFile(wb.path(QStringLiteral("saved.asm"))), QByteArray("MOV AL,5\r\nEND"));
        QVERIFY(wb.dialogs().told.isEmpty());
        QVERIFY(wb.dialogs().asked.isEmpty());
        QVERIFY(wb.window().close());
        QCOMPARE(readFile(notAFolder), QByteArray("a file where the folder would go"));
    }
};

QObject* makeRecoveryTest()
{
    return new RecoveryTest;
}

} // namespace bytebench::test

#include "RecoveryTest.moc"
