/*
 * Ties the editor's breakpoint marks, the debugger core and the settings file together, and puts
 * the debug commands into a menu and a tool bar. The marks live on the text blocks and are the one
 * source: syncBreakpoints reads them back after a change and passes them to the debugger, the
 * gutter and the entry of file_. restoreFor goes the other way, from entry to marks, when another
 * text has come in. A step command asks the debugger how to go on, and resume carries the answer
 * out through the main window's own Step or Continuous command.
 */
#include "workbench/debug/DebugController.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

#include "debugger/SourceLines.h"
#include "machine/Machine.h"
#include "workbench/Accessibility.h"
#include "workbench/IniFile.h"
#include "workbench/MainWindow.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"
#include "workbench/debug/LineGutter.h"
#include "workbench/debug/RewindController.h"
#include "workbench/debug/WatchDialog.h"

namespace bytebench {

// rewind_ is made in createActions, so nothing before that call may use it. The lambdas set up
// here reach it only once the user acts.
DebugController::DebugController(MainWindow& window) : window_(window), debugger_(window.machine())
{
    // The gutter is a child of the editor and goes when the editor does; the QPointer then reads
    // null, which syncBreakpoints and the destructor rely on.
    gutter_ = new LineGutter(*window_.memoSource());
    connect(gutter_, &LineGutter::lineClicked, this, [this](int block) { toggleBreakpoint(block); });
    // An edit can move marked lines, so the line numbers are collected afresh after each one. The
    // walk over the whole text is skipped while no line is marked.
    connect(window_.memoSource()->document(), &QTextDocument::contentsChange, this, [this] {
        if (markCount_ > 0)
            syncBreakpoints();
    });
    // While another document's text comes in the marks belong to no file, so the file
    // named until then keeps its entry; the new text takes its own file's. Save As takes
    // the marks along to the new name, and the old file keeps its entry.
    SourceDocument* document = window_.document();
    // With file_ empty, syncBreakpoints still updates the debugger but writes no entry. Otherwise
    // the vanishing of the old text would store an empty list for the old file.
    connect(document, &SourceDocument::textReplacing, this, [this] { file_.clear(); });
    connect(document, &SourceDocument::documentReplaced, this, [this] { restoreFor(window_.document()->fileName()); });
    connect(document, &SourceDocument::renamed, this, [this] {
        file_ = window_.document()->fileName();
        syncBreakpoints();
    });
    createActions();
    // The editor may hold a text already, and its documentReplaced came before the connection
    // above.
    restoreFor(document->fileName());
}

DebugController::~DebugController()
{
    // Does nothing when the editor has already deleted the gutter. The tool bar is left to the
    // main window, its parent.
    delete gutter_;
}

void DebugController::createActions()
{
    QMenu* menu = window_.menuBar()->addMenu(QStringLiteral("De&bug"));
    // What can be wound back changes while the machine runs, so it is stopped before the rewind
    // commands are enabled for the open menu.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        window_.machine().stop();
        rewind_->updateActions();
    });
    // A row of its own under the menu bar: beside the menus it pushed them behind the
    // menu bar's chevron at larger desktop fonts. Narrow, it folds its own buttons.
    toolBar_ = new QToolBar(QStringLiteral("Debug"), &window_);
    toolBar_->setObjectName(QStringLiteral("debugToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(12, 12));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->setFocusPolicy(Qt::NoFocus);
    struct Item {
        const char* caption;
        const char* shortName;
        const char* tip;
        QKeySequence keys;
        void (DebugController::*slot)();
    };
    // Each row makes one menu item and one tool bar button that run the same slot.
    const Item items[] = {
        {"Toggle &Breakpoint", "Break", "Set or clear a breakpoint on the caret's line", QKeySequence(Qt::Key_F8),
         &DebugController::toggleBreakpointAtCaret},
        {"Step &Over", "Over", "Run a CALL or INT until it returns to the next instruction", QKeySequence(Qt::Key_F10),
         &DebugController::stepOver},
        {"Step O&ut", "Out", "Run until the current subroutine or handler returns",
         QKeySequence(Qt::SHIFT | Qt::Key_F11), &DebugController::stepOut},
        {"Run to &Cursor", "To cursor", "Run until the instruction on the caret's line is next",
         QKeySequence(Qt::Key_F4), &DebugController::runToCursor},
        {"&Watches...", "Watches", "Stop when the program writes chosen cells or uses chosen ports",
         QKeySequence(Qt::CTRL | Qt::Key_W), &DebugController::editWatches},
    };
    for (const Item& item : items) {
        QAction* action = menu->addAction(QString::fromLatin1(item.caption));
        action->setShortcut(item.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The key is appended to the tip, as in "Run until the instruction on the caret's line is
        // next (F4)".
        const QString tip = QString::fromLatin1(item.tip) + QStringLiteral(" (") +
                            item.keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
        action->setToolTip(tip);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, item.slot);
        // A second action without a shortcut: Qt treats one key on two actions of the same window
        // as ambiguous and triggers neither.
        QAction* button = toolBar_->addAction(QString::fromLatin1(item.shortName));
        button->setToolTip(tip);
        connect(button, &QAction::triggered, this, item.slot);
    }
    // Adds its own commands behind these, so the menu and the tool bar must exist and be filled by
    // now.
    rewind_ = std::make_unique<RewindController>(window_, *menu, *toolBar_);
    window_.addToolBar(Qt::TopToolBarArea, toolBar_);
}

// ---- Breakpoints --------------------------------------------------------------------

void DebugController::toggleBreakpointAtCaret()
{
    toggleBreakpoint(window_.memoSource()->textCursor().blockNumber());
}

// Block numbers count from 0, while the debugger, the settings and the spoken text count lines
// from 1.
void DebugController::toggleBreakpoint(int blockNumber)
{
    QTextBlock block = window_.memoSource()->document()->findBlockByNumber(blockNumber);
    if (!block.isValid())
        return;
    const int line = blockNumber + 1;
    QString said;
    // Clearing does not ask for an instruction, so a mark can still be removed after its line was
    // edited into something else.
    if (LineGutter::marked(block)) {
        block.setUserData(nullptr);
        said = QStringLiteral("Breakpoint cleared on line %1").arg(line);
    } else {
        if (!isInstructionLine(block.text().toLatin1().toStdString()))
            return;
        // The document owns the mark and deletes it when it is replaced or its block goes.
        block.setUserData(new BreakpointMark);
        said = QStringLiteral("Breakpoint set on line %1").arg(line);
    }
    // Setting user data is no change of contents to Qt, so contentsChange does not do this.
    syncBreakpoints();
    // The red dot says nothing to a screen reader.
    window_.topPanel()->statusLine()->announcer()->announce(said);
}

std::set<int> DebugController::markedLines() const
{
    std::set<int> lines;
    for (QTextBlock b = window_.memoSource()->document()->begin(); b.isValid(); b = b.next())
        if (LineGutter::marked(b))
            lines.insert(b.blockNumber() + 1);
    return lines;
}

// Must follow each change of the marks, as the debugger and the settings learn of them only here.
void DebugController::syncBreakpoints()
{
    const std::set<int> lines = markedLines();
    markCount_ = static_cast<int>(lines.size());
    debugger_.setBreakpoints(lines);
    if (gutter_)
        gutter_->update();
    if (file_.isEmpty() || file_ == SourceDocument::kUntitled)
        return;
    QStringList text;
    for (int line : lines)
        text << QString::number(line);
    IniFile& settings = window_.settingsFile();
    const QString key = settingsKey(file_);
    if (!text.isEmpty() || !settings.readString(kSection, key).isNull())
        settings.writeString(kSection, key, text.join(QLatin1Char(',')));
}

QString DebugController::settingsKey(const QString& file)
{
    // A relative name is resolved against the working directory at the time of the call; the file
    // need not exist.
    return QFileInfo(file).absoluteFilePath();
}

// Entries for other files, numbers beyond the text and lines with no instruction
// are passed over.
void DebugController::restoreFor(const QString& file)
{
    file_ = file;
    QTextDocument* document = window_.memoSource()->document();
    // Marks still on the blocks would otherwise be taken for the new file's and stored under its
    // name.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (LineGutter::marked(b))
            b.setUserData(nullptr);
    if (file != SourceDocument::kUntitled) {
        // An entry written under the name as given (a relative one) is still read.
        QString saved = window_.settingsFile().readString(kSection, settingsKey(file));
        if (saved.isNull())
            saved = window_.settingsFile().readString(kSection, file);
        for (const QString& part : saved.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int line = part.trimmed().toInt(&ok);
            // The check for 1 or more keeps a stored 0 from asking for block -1. Text that is no
            // number leaves an invalid block and is skipped.
            QTextBlock block = ok && line >= 1 ? document->findBlockByNumber(line - 1) : QTextBlock();
            if (block.isValid() && isInstructionLine(block.text().toLatin1().toStdString()))
                block.setUserData(new BreakpointMark);
        }
    }
    // Also writes the entry back as it was understood: "3,12,99" for a text of 20 lines becomes
    // "3,12" if both lines hold instructions. Marks found under a relative name are thereby stored
    // under the absolute path.
    syncBreakpoints();
}

// ---- Step commands ------------------------------------------------------------------

void DebugController::resume(Resume how)
{
    // Nothing leaves the machine as it is, for a command that the debugger has no run to follow
    // with.
    switch (how) {
    case Resume::Nothing: break;
    case Resume::Step: window_.buttonStepClick(); break;
    case Resume::Continue: window_.buttonContinuousClick(); break;
    }
}

void DebugController::stepOver()
{
    // The debugger is asked first and the machine set going after, so that whatever it arranges
    // for the command is in place before the run.
    resume(debugger_.stepOver());
}

void DebugController::stepOut()
{
    resume(debugger_.stepOut());
}

void DebugController::runToCursor()
{
    const Resume how = debugger_.runToLine(window_.memoSource()->textCursor().blockNumber() + 1);
    rewind_->updateActions(); // the command may have assembled
    resume(how);
}

void DebugController::editWatches()
{
    // The dialog's exec() keeps handling events, so a running machine could go on behind it. It
    // stays stopped after the dialog, even on Cancel.
    window_.machine().stop();
    WatchDialog dialog(&window_);
    dialog.setWatches(debugger_.cellWatches(), debugger_.portWatches());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's lists replace the old ones whole; a watch removed from the text is gone.
    debugger_.setCellWatches(dialog.cellWatches());
    debugger_.setPortWatches(dialog.portWatches());
}

} // namespace bytebench
