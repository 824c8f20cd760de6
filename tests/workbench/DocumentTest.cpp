// Source documents through the real window: the questions of New, Open and closing,
// the file dialogs, the caption, the command-line file, and files byte for byte.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/IniFile.h"
#include "workbench/RecentFiles.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/TopPanel.h"

namespace bytebench::test {

namespace {

const QString kSaveNow = QStringLiteral("Save source code now?");
} // namespace

class DocumentTest : public QObject {
    Q_OBJECT
private slots:
    // File > Recent Files at the end of File, after Exit and a separator: the last eight
    // files opened or saved, newest first, kept in their own section; a file that is gone
    // is dropped, and choosing one opens it as Open does.
    void recentFilesKeepTheLastEight()
    {
        QString settings;
        QStringList files;
        {
            Workbench wb;
            const QList<QAction*> items = wb.window().menuBar()->actions().first()->menu()->actions();
            QCOMPARE(items.at(items.size() - 3)->text(), QStringLiteral("E&xit"));
            QVERIFY(items.at(items.size() - 2)->isSeparator());
            QCOMPARE(items.last()->text(), QStringLiteral("Recent &Files"));
            QVERIFY(!items.last()->isEnabled());
            for (int i = 0; i < 9; ++i) {
                files << wb.path(QStringLiteral("f%1.asm").arg(i));
                QFile file(files.last());
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("\tEND");
                file.close();
                wb.dialogs().openAnswers = {files.last()};
                wb.window().menuFileOpenClick();
            }
            wb.dialogs().openAnswers = {files[3]};
            wb.window().menuFileOpenClick(); // moves up
            RecentFiles& recent = *wb.window().recentFiles();
            QCOMPARE(recent.files(),
                     (QStringList{files[3], files[8], files[7], files[6], files[5], files[4], files[2], files[1]}));
            QVERIFY(items.last()->isEnabled());
            QFile::remove(files[7]);
            emit recent.menu()->aboutToShow();
            QCOMPARE(recent.menu()->actions().size(), 7);
            QVERIFY(recent.menu()->actions().at(1)->text().endsWith(QStringLiteral("f8.asm")));
            recent.menu()->actions().at(1)->trigger();
            QCOMPARE(wb.window().document()->fileName(), files[8]);
            QCOMPARE(recent.files().first(), files[8]);
            wb.close();
            const IniFile ini(wb.settingsPath());
            QCOMPARE(ini.readString(RecentFiles::kSection, QStringLiteral("File1")), files[8]);
            QVERIFY(ini.readString(RecentFiles::kSection, QStringLiteral("File8")).isNull());
            QFile saved(wb.settingsPath());
            QVERIFY(saved.open(QIODevice::ReadOnly));
            settings = QString::fromLatin1(saved.readAll());
            QFile::remove(files[2]);
            Workbench again({}, settings);
            QCOMPARE(again.window().recentFiles()->files(),
                     (QStringList{files[8], files[3], files[6], files[5], files[4], files[1]}));
            QCOMPARE(again.window().document()->fileName(), files[8]); // the last work
        }
    }

    void newAsksBeforeLosingText_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveTo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // An empty saveTo leaves the save dialog without an answer. The text column is what the
        // editor holds afterwards: empty where New went ahead, the typed line where it was called
        // off.
        QTest::newRow("No clears") << int(Dialogs::Answer::No) << QString() << QString() << "Untitled";
        QTest::newRow("Cancel keeps") << int(Dialogs::Answer::Cancel) << QString() << "MOV AL,5"
                                      << "Untitled";
        QTest::newRow("Yes, save cancelled, keeps") << int(Dialogs::Answer::Yes) << QString() << "MOV AL,5"
                                                    << "Untitled";
        // The caption is Untitled even here, because New drops the name a.asm that the save has
        // just given.
        QTest::newRow("Yes, saved, clears") << int(Dialogs::Answer::Yes) << "a.asm" << QString() << "Untitled";
    }
    void newAsksBeforeLosingText()
    {
        QFETCH(int, answer);
        QFETCH(QString, saveTo);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        Workbench wb;
        wb.type(QStringLiteral("MOV AL,5"));
        wb.click(PanelButton::Assemble); // an assembled program, and the mark cleared
        QVERIFY(wb.machine().nodeCount() > 0);
        wb.type(QStringLiteral("MOV AL,5"));
        wb.dialogs().answers = {Dialogs::Answer(answer)};
        if (!saveTo.isEmpty())
            wb.dialogs().saveAnswers = {wb.path(saveTo)};
        wb.window().action(MenuCommand::FileNew)->trigger();
        QCOMPARE(wb.dialogs().asked, QStringList{kSaveNow});
        QCOMPARE(wb.window().memoSource()->toPlainText(), text);
        QCOMPARE(wb.window().windowTitle(), caption);
        // The records go before the question, whatever the answer.
        QCOMPARE(wb.machine().nodeCount(), std::size_t{0});
        // The typed text has no line break, so the file must hold the bare line with nothing added
        // at its end.
        if (!saveTo.isEmpty())
            QCOMPARE(readFile(wb.path(saveTo)), QByteArray("MOV AL,5"));
    }

    void openAsksThenLoadsAndNamesTheDocument()
    {
        Workbench wb;
        const QString file = wb.path(QStringLiteral("lines.asm"));
        // A lone LF and a lone CR are mixed on purpose: both must end a line in the editor, and
        // the later Save must turn both into CR LF.
        writeFile(file, "MOV AL,1\nMOV BL,2\rEND");
        // Unchanged text: no question.
        wb.dialogs().openAnswers = {file};
        wb.click(PanelButton::FileOpen);
        QVERIFY(wb.dialogs().asked.isEmpty());
        // A record is the dialog's title, a bar and the name it offers, which is Untitled while
        // the document has no file.
        QCOMPARE(wb.dialogs().fileDialogs, QStringList{QStringLiteral("Open Source File|Untitled")});
        QCOMPARE(wb.window().memoSource()->toPlainText(), QStringLiteral("MOV AL,1\nMOV BL,2\nEND"));
        QCOMPARE(wb.window().windowTitle(), file);
        QVERIFY(!wb.window().memoSource()->userModified());
        // Loading a text leaves it unassembled, even though it counts as unchanged for the
        // questions about saving.
        QVERIFY(wb.machine().needsAssembly());

        // A change, then Open answered Cancel: nothing happens, not even the dialog.
        wb.window().memoSource()->insertPlainText(QStringLiteral("; note\n"));
        // The record of the first Open is dropped, so that an empty list afterwards proves the
        // cancelled question kept the dialog from opening.
        wb.dialogs().fileDialogs.clear();
        wb.dialogs().answers = {Dialogs::Answer::Cancel};
        wb.window().action(MenuCommand::FileOpen)->trigger();
        QCOMPARE(wb.dialogs().asked, QStringList{kSaveNow});
        QVERIFY(wb.dialogs().fileDialogs.isEmpty());
        QVERIFY(wb.window().memoSource()->userModified());

        // Save writes CR LF to the named file, without a question or a dialog.
        wb.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(wb.dialogs().fileDialogs.isEmpty());
        QCOMPARE(readFile(file), QByteArray("; note\r\nMOV AL,1\r\nMOV BL,2\r\nEND"));
        QCOMPARE(wb.status(), " Saved " + file);
        QVERIFY(!wb.window().memoSource()->userModified());

        // The open dialog offers the last file opened or saved.
        wb.dialogs().openAnswers = {wb.path(QStringLiteral("missing.asm"))};
        wb.click(PanelButton::FileOpen);
        QCOMPARE(wb.dialogs().fileDialogs.last(), "Open Source File|" + file);
        // A failed open is reported once and leaves the current document in place, which is why
        // the caption still shows the old file.
        QCOMPARE(wb.dialogs().told, QStringList{"Cannot open file " + wb.path(QStringLiteral("missing.asm"))});
        QCOMPARE(wb.window().windowTitle(), file);
    }

    void assemblingKeepsTheMarkOfATextInNoFile()
    {
        // Untitled, Assemble, the save dialog cancelled: the text is in no file, so
        // quitting must still ask.
        Workbench wb;
        wb.type(QStringLiteral("MOV AL,5\nEND"));
        wb.click(PanelButton::Assemble);
        QCOMPARE(wb.dialogs().fileDialogs, QStringList{QStringLiteral("Save Source FIle|Untitled")});
        // The cancelled save does not hold up the assembly: the program is ready although its text
        // is in no file.
        QVERIFY(!wb.machine().needsAssembly());
        wb.dialogs().answers = {Dialogs::Answer::Cancel};
        // close() returns false when the window refuses to close, which is how a cancelled
        // question shows here.
        QVERIFY(!wb.window().close());
        QCOMPARE(wb.dialogs().asked, QStringList{QStringLiteral("Save source code before quitting?")});

        // Assembling saves a named document: then nothing is left to ask.
        wb.dialogs().saveAnswers = {wb.path(QStringLiteral("kept.asm"))};
        wb.click(PanelButton::Assemble);
        QVERIFY(!wb.window().memoSource()->userModified());
        // The question of the refused close is still recorded and has to go before the list can
        // show that no new one was asked.
        wb.dialogs().asked.clear();
        QVERIFY(wb.window().close());
        QVERIFY(wb.dialogs().asked.isEmpty());
    }

    void closingAsksAndARefusedSaveKeepsTheWindow()
    {
        Workbench wb;
        wb.type(QStringLiteral("END"));
        // Yes, then a save dialog that is cancelled: closing does not happen.
        wb.dialogs().answers = {Dialogs::Answer::Yes};
        QVERIFY(!wb.window().close());
        QCOMPARE(wb.dialogs().asked, QStringList{QStringLiteral("Save source code before quitting?")});
        QVERIFY(wb.window().isVisible());
        // A file that cannot be created reports it and does not close either.
        wb.dialogs().answers = {Dialogs::Answer::Yes};
        // The folders in this path do not exist, so creating the file fails after the dialog
        // itself was answered. The answer Yes has to be given again, since this close asks anew.
        wb.dialogs().saveAnswers = {wb.path(QStringLiteral("no/such/folder/x.asm"))};
        QVERIFY(!wb.window().close());
        QCOMPARE(wb.dialogs().told,
                 QStringList{"Cannot create file " + wb.path(QStringLiteral("no/such/folder/x.asm"))});
        // No gives up the text and lets the window close, after two attempts that had to leave it
        // open.
        wb.dialogs().answers = {Dialogs::Answer::No};
        QVERIFY(wb.window().close());
    }

    void commandLineJoinsItsArguments()
    {
        // The file has to exist before the Workbench is built with its name, so it lives in a
        // directory of its own rather than in the one wb.path() uses.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("my programs"));
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/first try.asm"), "MOV AL,5\r\nEND");
        {
            // The path contains two blanks and arrives split at both. Joined again with single
            // blanks, "my", "programs/first" and "try.asm" give "my programs/first try.asm".
            Workbench wb(
                {dir.filePath(QStringLiteral("my")), QStringLiteral("programs/first"), QStringLiteral("try.asm")});
            // The comparison is repeated for a while, so the test does not depend on the file
            // being loaded when the constructor returns.
            QTRY_COMPARE(wb.window().windowTitle(), folder + QStringLiteral("/first try.asm"));
            QCOMPARE(wb.window().memoSource()->toPlainText(), QStringLiteral("MOV AL,5\nEND"));
            QVERIFY(wb.dialogs().told.isEmpty());
            QCOMPARE(wb.window().tabbedNotebook()->currentIndex(), 0);
        }
        {
            const QString missing = dir.filePath(QStringLiteral("A"));
            Workbench wb({missing, QStringLiteral("B")});
            // The message names the joined path, ending in "A B", and not just the first argument.
            // The document stays empty and unnamed.
            QTRY_COMPARE(wb.dialogs().told, QStringList{missing + QStringLiteral(" B : File not found.")});
            QCOMPARE(wb.window().windowTitle(), QStringLiteral("Untitled"));
            QVERIFY(wb.window().memoSource()->toPlainText().isEmpty());
        }
    }

    void savedFileReopensByteForByte()
    {
        // Every byte value; CR and LF only as CR LF pairs, the one form they keep.
        QByteArray bytes;
        // A break follows every byte whose low four bits are all set, which makes 16 lines. The
        // first is shorter, with 14 bytes, as 0x0A and 0x0D are left out. With 254 values and 16
        // pairs the file has 286 bytes and ends in a break.
        for (int b = 0; b < 256; ++b) {
            if (b == 0x0A || b == 0x0D)
                continue;
            bytes += char(b);
            if (b % 16 == 15)
                bytes += "\r\n";
        }
        Workbench wb;
        const QString original = wb.path(QStringLiteral("all.asm"));
        const QString copy = wb.path(QStringLiteral("copy.asm"));
        writeFile(original, bytes);
        // The answers are used in order: the first Open takes the original, the second the copy
        // that Save As has written in between.
        wb.dialogs().openAnswers = {original, copy};
        wb.dialogs().saveAnswers = {copy};
        wb.click(PanelButton::FileOpen);
        wb.window().action(MenuCommand::FileSaveAs)->trigger();
        QCOMPARE(readFile(copy), bytes);
        wb.click(PanelButton::FileOpen);
        // The first comparison covers the bytes written to disk, this one the bytes the editor
        // gives back after loading the copy.
        QCOMPARE(wb.window().memoSource()->fileBytes(), bytes);
        QVERIFY(wb.dialogs().told.isEmpty());
    }

    void unwritableFileIsReportedOnceAndAssembledFromMemory()
    {
        Workbench wb;
        const QString folder = wb.path(QStringLiteral("examples"));
        const QString file = folder + QStringLiteral("/five.asm");
        QVERIFY(QDir().mkpath(folder));
        writeFile(file, "MOV AL,5\r\nHALT\r\nEND");
        wb.dialogs().openAnswers = {file};
        wb.click(PanelButton::FileOpen);
        // Read-only like an installed example; permission bits do not stop root, for whom
        // the folder goes instead, which leaves the file just as unsaveable where it was.
        const auto restore = qScopeGuard([&] {
            // Gives the folder its write permission back when the test ends, also when a failed
            // check returns early, so that the temporary directory can be removed.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Being able to create a file here means the permission bits have no effect. Then the
        // folder is made writable and removed, and with it gone the document's path cannot be
        // created either.
        if (QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QVERIFY(QDir(folder).removeRecursively());
        }
        const QString cannot = "Cannot create file " + file;
        wb.fastestClock();
        // Typing a new value before the run makes it assemble, and so try to save, again. AL then
        // shows that the program came from the edited text and not from the five.asm that was
        // loaded.
        auto runEdited = [&](const QString& value) {
            wb.type("MOV AL," + value + "\nHALT\nEND");
            wb.click(PanelButton::Run);
            QVERIFY(wb.waitUntilStopped());
            QCOMPARE(wb.status(), QStringLiteral(" END  Program has halted."));
            QCOMPARE(int(wb.machine().reg(AL)), value.toInt());
        };
        runEdited(QStringLiteral("6"));
        QCOMPARE(wb.dialogs().told.size(), 1);
        // The report made while assembling starts with the plain message and goes on after an
        // empty line, unlike the one for a Save the user asks for.
        QVERIFY(wb.dialogs().told.first().startsWith(cannot + QStringLiteral("\n\n")));
        runEdited(QStringLiteral("7"));
        wb.click(PanelButton::Assemble);
        // Another edited run and an Assemble have failed to save by now, yet the count stays at 1:
        // the report is not repeated for this file.
        QCOMPARE(wb.dialogs().told.size(), 1);
        QCOMPARE(wb.dialogs().fileDialogs.size(), 1); // the Open only

        // Save asked for by the user still says exactly what the file dialogs say.
        wb.key(Qt::Key_S, Qt::ControlModifier);
        // Skips the report already checked. The list must hold exactly one more message, and that
        // one without any addition.
        QCOMPARE(wb.dialogs().told.mid(1), QStringList{cannot});
        QCOMPARE(wb.window().windowTitle(), file);

        // Saved elsewhere, the document is saved on every assembly again.
        const QString copy = wb.path(QStringLiteral("mine.asm"));
        wb.dialogs().saveAnswers = {copy};
        wb.window().action(MenuCommand::FileSaveAs)->trigger();
        runEdited(QStringLiteral("8"));
        QCOMPARE(readFile(copy), QByteArray("MOV AL,8\r\nHALT\r\nEND"));
        // Still the two earlier messages: the run with 8 saved to the new file without a report.
        QCOMPARE(wb.dialogs().told.size(), 2);
    }

    void textWithoutASingleByteFormIsRefusedBeforeWriting()
    {
        Workbench wb;
        const QString file = wb.path(QStringLiteral("keep.asm"));
        writeFile(file, "MOV AL,5\r\nEND");
        wb.dialogs().openAnswers = {file};
        wb.click(PanelButton::FileOpen);
        wb.window().memoSource()->moveCursor(QTextCursor::End);
        wb.window().memoSource()->insertPlainText(QStringLiteral("\n; 5 \u20AC"));
        wb.click(PanelButton::FileSave);
        QCOMPARE(wb.dialogs().told.size(), 1);
        QVERIFY(wb.dialogs().told.first().contains(QStringLiteral("line 3")));
        // The old contents must be whole: opening the file for writing before checking the text
        // would already have emptied it.
        QCOMPARE(readFile(file), QByteArray("MOV AL,5\r\nEND"));
        // The text is still unsaved, so the mark has to stay for the later questions.
        QVERIFY(wb.window().memoSource()->userModified());
    }

    // Two workbenches on one file: B, opened before A saved, must not write over A's text
    // without a word.
    void saveOverAFileChangedOnDiskAsksFirst_data()
    {
        QTest::addColumn<bool>("assemble"); // B saves by Assemble instead of Save
        QTest::addColumn<int>("choice");    // Reload, Overwrite, Save As, Cancel
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QString>("inEditor");
        QTest::addColumn<bool>("modified");
        QTest::newRow("Reload") << false << 0 << QByteArray("A\r\nEND") << "A\nEND" << false;
        QTest::newRow("Overwrite") << false << 1 << QByteArray("B\r\nEND") << "B\nEND" << false;
        QTest::newRow("Save As") << false << 2 << QByteArray("A\r\nEND") << "B\nEND" << false;
        QTest::newRow("Cancel") << false << 3 << QByteArray("A\r\nEND") << "B\nEND" << true;
        QTest::newRow("Esc") << false << -1 << QByteArray("A\r\nEND") << "B\nEND" << true;
        QTest::newRow("Assemble, Cancel") << true << 3 << QByteArray("A\r\nEND") << "B\nEND" << true;
        QTest::newRow("Assemble, Overwrite") << true << 1 << QByteArray("B\r\nEND") << "B\nEND" << false;
    }
    void saveOverAFileChangedOnDiskAsksFirst()
    {
        QFETCH(bool, assemble);
        QFETCH(int, choice);
        QFETCH(QByteArray, onDisk);
        QFETCH(QString, inEditor);
        QFETCH(bool, modified);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shared.asm"));
        const QString other = dir.filePath(QStringLiteral("other.asm"));
        writeFile(file, "END");
        Workbench a({file});
        Workbench b({file});
        a.type(QStringLiteral("A\nEND"));
        a.window().action(MenuCommand::FileSave)->trigger();
        QVERIFY(a.dialogs().asked.isEmpty());
        QCOMPARE(readFile(file), QByteArray("A\r\nEND"));

        b.type(QStringLiteral("B\nEND"));
        if (choice >= 0)
            b.dialogs().choices = {choice};
        b.dialogs().saveAnswers = {other};
        if (assemble)
            b.click(PanelButton::Assemble);
        else
            b.window().action(MenuCommand::FileSave)->trigger();
        QCOMPARE(b.dialogs().asked.size(), 1);
        QVERIFY(b.dialogs().asked.first().startsWith(file + QStringLiteral(" has changed on disk")));
        QCOMPARE(readFile(file), onDisk);
        QCOMPARE(b.window().memoSource()->toPlainText(), inEditor);
        QCOMPARE(b.window().memoSource()->userModified(), modified);
        if (choice == 2) {
            QCOMPARE(readFile(other), QByteArray("B\r\nEND"));
            QCOMPARE(b.window().windowTitle(), other);
        } else {
            QVERIFY(!QFileInfo::exists(other));
            QCOMPARE(b.window().windowTitle(), file);
        }
        // Whatever was chosen, B now knows the file as it is: a second save asks nothing
        // more, unless it was left alone.
        b.dialogs().asked.clear();
        b.type(QStringLiteral("B2"));
        b.dialogs().choices = {3};
        b.window().action(MenuCommand::FileSave)->trigger();
        QCOMPARE(b.dialogs().asked.size(), modified ? 1 : 0);
    }

    void aFileTouchedButUnchangedIsSavedWithoutAQuestion()
    {
        Workbench wb;
        const QString file = wb.path(QStringLiteral("touched.asm"));
        writeFile(file, "END");
        wb.dialogs().openAnswers = {file};
        wb.click(PanelButton::FileOpen);
        // Another program wrote the same bytes: nobody's text is at stake.
        writeFile(file, "END");
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        touched.close();
        wb.type(QStringLiteral("HALT\nEND"));
        wb.window().action(MenuCommand::FileSave)->trigger();
        QVERIFY(wb.dialogs().asked.isEmpty());
        QCOMPARE(readFile(file), QByteArray("HALT\r\nEND"));
        // Deleted meanwhile: saving makes it again, as before.
        QVERIFY(QFile::remove(file));
        wb.type(QStringLiteral("END"));
        wb.window().action(MenuCommand::FileSave)->trigger();
        QVERIFY(wb.dialogs().asked.isEmpty());
        QCOMPARE(readFile(file), QByteArray("END"));
    }
};

// Without a parent, the object belongs to the caller.
QObject* makeDocumentTest()
{
    return new DocumentTest;
}

} // namespace bytebench::test

#include "DocumentTest.moc"
