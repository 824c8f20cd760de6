// The Edit menu's commands after Copy, Cut and Paste: Undo and Redo, Find with Find Next
// and Find Previous, and Go to Line. Like those three they act on the source editor
// only while the Source page is in front; Undo and Redo only while it is writable.
// Find and Go to Line move the selection, which a running program uses to show its
// current instruction: they stop the run first, as opening the menu would.
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>

#include "machine/Machine.h"
#include "workbench/Dialogs.h"
#include "workbench/MainWindow.h"
#include "workbench/SourceEditor.h"

namespace bytebench {

void MainWindow::menuEditUndoClick()
{
    if (tabbedNotebook_->currentIndex() != kSourcePage || memoSource_->isReadOnly())
        return;
    memoSource_->setFocus();
    memoSource_->undo();
}

void MainWindow::menuEditRedoClick()
{
    if (tabbedNotebook_->currentIndex() != kSourcePage || memoSource_->isReadOnly())
        return;
    memoSource_->setFocus();
    memoSource_->redo();
}

void MainWindow::menuEditFindClick()
{
    if (tabbedNotebook_->currentIndex() != kSourcePage)
        return;
    machine_->stop();
    // The selection, if it is on one line, is what the student most likely looks for.
    const QString selected = memoSource_->textCursor().selectedText();
    const bool oneLine = !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator);
    const QString what =
        dialogs_->askText(this, QStringLiteral("Find"), QStringLiteral("Find what:"), oneLine ? selected : findWhat_);
    if (what.isEmpty())
        return;
    findWhat_ = what;
    findText(false);
}

void MainWindow::menuEditFindNextClick()
{
    if (findWhat_.isEmpty())
        return menuEditFindClick();
    if (tabbedNotebook_->currentIndex() != kSourcePage)
        return;
    machine_->stop();
    findText(false);
}

void MainWindow::menuEditFindPreviousClick()
{
    if (findWhat_.isEmpty())
        return menuEditFindClick();
    if (tabbedNotebook_->currentIndex() != kSourcePage)
        return;
    machine_->stop();
    findText(true);
}

void MainWindow::findText(bool backward)
{
    // Case-blind, as the assembler reads the text; past the end it goes on from the
    // other end of the text.
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextDocument* text = memoSource_->document();
    QTextCursor found = text->find(findWhat_, memoSource_->textCursor(), flags);
    if (found.isNull()) {
        QTextCursor from(text);
        from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = text->find(findWhat_, from, flags);
    }
    if (found.isNull()) {
        dialogs_->tell(this, Dialogs::Kind::Information, QStringLiteral("\"%1\" was not found.").arg(findWhat_));
        return;
    }
    memoSource_->setTextCursor(found);
    memoSource_->ensureCursorVisible();
    memoSource_->setFocus();
}

void MainWindow::menuEditGoToLineClick()
{
    if (tabbedNotebook_->currentIndex() != kSourcePage)
        return;
    machine_->stop();
    const int lines = memoSource_->document()->blockCount();
    const QString current = QString::number(memoSource_->textCursor().blockNumber() + 1);
    const QString answer = dialogs_->askText(this, QStringLiteral("Go to Line"),
                                             QStringLiteral("Line number (1 to %1):").arg(lines), current);
    if (answer.isNull())
        return;
    bool ok = false;
    const int line = answer.trimmed().toInt(&ok);
    if (!ok || line < 1 || line > lines) {
        dialogs_->tell(this, Dialogs::Kind::Information,
                       QStringLiteral("There is no line %1: the text has %2 lines.").arg(answer.trimmed()).arg(lines));
        return;
    }
    QTextCursor to(memoSource_->document()->findBlockByNumber(line - 1));
    memoSource_->setTextCursor(to);
    memoSource_->ensureCursorVisible();
    memoSource_->setFocus();
}

} // namespace bytebench
