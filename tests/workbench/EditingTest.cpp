// The editing commands beyond Copy, Cut and Paste: Ctrl+N for New, Undo and Redo, Find
// with Find Next and Previous, Go to Line; and the Open dialog's name box.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/SourceEditor.h"

namespace bytebench::test {

namespace {

QMenu* menuNamed(MainWindow& w, const QString& title)
{
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

// The Open or Save dialog as the program shows it, closed at once: what its name box held.
QString nameBoxOf(bool save, const QString& initialName)
{
    QString seen = QStringLiteral("<no dialog>");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen = name->text();
        dialog->reject();
    });
    QtDialogs dialogs;
    const QString chosen = save ? dialogs.saveFileName(nullptr, QStringLiteral("Save"), initialName)
                                : dialogs.openFileName(nullptr, QStringLiteral("Open"), initialName);
    return chosen.isEmpty() ? seen : QStringLiteral("<chose %1>").arg(chosen);
}

} // namespace

class EditingTest : public QObject {
    Q_OBJECT
private slots:
    // The three of old keep their places; the new ones follow a separator.
    void editMenuEndsWithTheNewCommands()
    {
        Workbench wb;
        QStringList items;
        for (QAction* a : menuNamed(wb.window(), QStringLiteral("&Edit"))->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text() + u' ' + a->shortcut().toString());
        QCOMPARE(items,
                 (QStringList{"&Copy Ctrl+C", "Cu&t Ctrl+X", "&Paste Ctrl+V", "-", "&Undo Ctrl+Z", "&Redo Ctrl+Y", "-",
                              "&Find... Ctrl+F", "Find &Next F3", "Find Pre&vious Shift+F3", "&Go to Line... Ctrl+G"}));
    }

    void ctrlNStartsANewSource()
    {
        Workbench wb;
        wb.type(QStringLiteral("\tMOV AL,1\nEND"));
        wb.window().memoSource()->setUserModified(false);
        wb.key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(wb.window().memoSource()->toPlainText(), QString());
        QCOMPARE(wb.window().windowTitle(), QStringLiteral("Untitled"));
    }

    void undoAndRedoWhileWritable()
    {
        Workbench wb;
        SourceEditor* editor = wb.window().memoSource();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("INC AL"));
        wb.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), QString());
        wb.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), QStringLiteral("INC AL"));
        wb.window().action(MenuCommand::EditUndo)->trigger();
        QCOMPARE(editor->toPlainText(), QString());
        wb.window().action(MenuCommand::EditRedo)->trigger();
        QCOMPARE(editor->toPlainText(), QStringLiteral("INC AL"));

        // Locked in run mode, and away from the Source page: nothing changes.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("END"));
        wb.click(PanelButton::Step);
        QVERIFY(editor->isReadOnly());
        const QString assembled = editor->toPlainText();
        wb.key(Qt::Key_Z, Qt::ControlModifier);
        wb.window().action(MenuCommand::EditUndo)->trigger();
        QCOMPARE(editor->toPlainText(), assembled);
        wb.click(PanelButton::Edit);
        wb.window().tabbedNotebook()->setCurrentIndex(1);
        wb.window().action(MenuCommand::EditUndo)->trigger();
        QCOMPARE(editor->toPlainText(), assembled);
    }

    void findNextAndPreviousGoRound()
    {
        Workbench wb;
        SourceEditor* editor = wb.window().memoSource();
        wb.type(QStringLiteral("\tMOV AL,1\n\tINC AL\n\tmov BL,2\nEND"));
        const auto at = [&] {
            return QPair<int, QString>(editor->textCursor().blockNumber() + 1, wb.selectedSource());
        };
        wb.dialogs().textAnswers = QStringList{QStringLiteral("Mov")};
        wb.key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(wb.dialogs().asked.last(), QStringLiteral("Find|"));
        QCOMPARE(at(), (QPair<int, QString>(1, QStringLiteral("MOV")))); // case-blind
        wb.key(Qt::Key_F3);
        QCOMPARE(at(), (QPair<int, QString>(3, QStringLiteral("mov"))));
        wb.key(Qt::Key_F3); // past the end: from the top again
        QCOMPARE(at(), (QPair<int, QString>(1, QStringLiteral("MOV"))));
        wb.key(Qt::Key_F3, Qt::ShiftModifier); // before the start: from the end
        QCOMPARE(at(), (QPair<int, QString>(3, QStringLiteral("mov"))));

        // The selection is offered next time; a text that is nowhere is said so.
        wb.dialogs().textAnswers = QStringList{QStringLiteral("JMP")};
        wb.key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(wb.dialogs().asked.last(), QStringLiteral("Find|mov"));
        QCOMPARE(wb.dialogs().told.last(), QStringLiteral("\"JMP\" was not found."));
        QCOMPARE(at().first, 3);
        // Cancelled: nothing moves.
        wb.key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(at().first, 3);
    }

    void goToLine()
    {
        Workbench wb;
        SourceEditor* editor = wb.window().memoSource();
        wb.type(QStringLiteral("\tMOV AL,1\n\tINC AL\n\tHALT\nEND"));
        wb.dialogs().textAnswers = QStringList{QStringLiteral(" 3 "), QStringLiteral("9"), QStringLiteral("x")};
        wb.key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(editor->textCursor().blockNumber(), 2);
        QCOMPARE(editor->textCursor().positionInBlock(), 0);
        wb.key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(wb.dialogs().asked.last(), QStringLiteral("Go to Line|3"));
        QCOMPARE(wb.dialogs().told.last(), QStringLiteral("There is no line 9: the text has 4 lines."));
        wb.key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(wb.dialogs().told.last(), QStringLiteral("There is no line x: the text has 4 lines."));
        QCOMPARE(editor->textCursor().blockNumber(), 2);
    }

    // Open offers the last file opened or saved, never the placeholder "Untitled";
    // Save still offers the document's name.
    void openDialogNameBox()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prog.asm"));
        QCOMPARE(nameBoxOf(false, QStringLiteral("Untitled")), QString());
        QCOMPARE(nameBoxOf(false, file), QStringLiteral("prog.asm"));
        QCOMPARE(nameBoxOf(true, QStringLiteral("Untitled")), QStringLiteral("Untitled"));
    }
};

QObject* makeEditingTest()
{
    return new EditingTest;
}

} // namespace bytebench::test

#include "EditingTest.moc"
