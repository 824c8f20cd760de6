// The main window's commands: every click, menu item and key goes to the machine or to
// the source document.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include "machine/Machine.h"
#include "workbench/AboutBox.h"
#include "workbench/ConfigurationPage.h"
#include "workbench/CoreText.h"
#include "workbench/ListFileView.h"
#include "workbench/MainWindow.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/TopPanel.h"
#include "workbench/debug/DebugController.h"
#include "workbench/debug/RewindController.h"
#include "workbench/devices/DeviceWindows.h"
#include "workbench/printing/PageLayout.h"
#include "workbench/printing/TextPrinter.h"

namespace bytebench {

// Needs the top panel, the menu actions, the notebook and its pages to exist already, since it
// dereferences each of them. Every connection has the window as its context object, so Qt drops
// them all when the window goes.
void MainWindow::connectCommands()
{
    // The slot is passed as a member pointer. The signal's checked flag is dropped because these
    // slots take no argument, so a button that toggles and one that doesn't are wired alike.
    const auto onClick = [this](PanelButton b, auto slot) {
        connect(topPanel_->button(b), &QAbstractButton::clicked, this, slot);
    };
    onClick(PanelButton::FileOpen, &MainWindow::menuFileOpenClick);
    onClick(PanelButton::FileSave, &MainWindow::menuFileSaveClick);
    onClick(PanelButton::FileNew, &MainWindow::menuFileNewClick);
    onClick(PanelButton::Edit, &MainWindow::buttonEditClick);
    onClick(PanelButton::Assemble, &MainWindow::buttonAssembleClick);
    onClick(PanelButton::Step, &MainWindow::buttonStepClick);
    onClick(PanelButton::Run, &MainWindow::buttonRunClick);
    onClick(PanelButton::Slow, &MainWindow::buttonSlowClick);
    onClick(PanelButton::Fast, &MainWindow::buttonFastClick);
    onClick(PanelButton::Stop, &MainWindow::buttonStopClick);
    onClick(PanelButton::Continue, &MainWindow::buttonContinuousClick);
    onClick(PanelButton::Reset, &MainWindow::buttonResetClick);
    onClick(PanelButton::ShowRam, &MainWindow::buttonShowRamClick);
    onClick(PanelButton::RamHex, &MainWindow::buttonShowRamHexClick);
    onClick(PanelButton::RamAscii, &MainWindow::buttonShowRamASCIIClick);
    onClick(PanelButton::RamSource, &MainWindow::buttonShowRamSourceClick);

    const auto onAction = [this](MenuCommand c, auto slot) { connect(action(c), &QAction::triggered, this, slot); };
    onAction(MenuCommand::FileNew, &MainWindow::menuFileNewClick);
    onAction(MenuCommand::FileOpen, &MainWindow::menuFileOpenClick);
    onAction(MenuCommand::FileSave, &MainWindow::menuFileSaveClick);
    onAction(MenuCommand::FileSaveAs, &MainWindow::menuFileSaveAsClick);
    onAction(MenuCommand::FilePrintSource, &MainWindow::menuFilePrintSourceClick);
    onAction(MenuCommand::FilePrintList, &MainWindow::menuFilePrintListClick);
    onAction(MenuCommand::FilePrintSetup, &MainWindow::menuFilePrintSetupClick);
    onAction(MenuCommand::FileExit, &MainWindow::menuFileExitClick);
    onAction(MenuCommand::EditCopy, &MainWindow::menuEditCopyClick);
    onAction(MenuCommand::EditCut, &MainWindow::menuEditCutClick);
    onAction(MenuCommand::EditPaste, &MainWindow::menuEditPasteClick);
    onAction(MenuCommand::EditUndo, &MainWindow::menuEditUndoClick);
    onAction(MenuCommand::EditRedo, &MainWindow::menuEditRedoClick);
    onAction(MenuCommand::EditFind, &MainWindow::menuEditFindClick);
    onAction(MenuCommand::EditFindNext, &MainWindow::menuEditFindNextClick);
    onAction(MenuCommand::EditFindPrevious, &MainWindow::menuEditFindPreviousClick);
    onAction(MenuCommand::EditGoToLine, &MainWindow::menuEditGoToLineClick);
    // The same slot as the panel's ShowRam button, so the RAM view is not in the device table
    // below.
    onAction(MenuCommand::ViewRam, &MainWindow::buttonShowRamClick);
    onAction(MenuCommand::HelpContents, &MainWindow::menuHelpContentsClick);
    onAction(MenuCommand::HelpAbout, &MainWindow::menuHelpAboutClick);

    // Read in step with windows[] below: entry i of both belongs to the same device, so index 3
    // ties the ShowHeater button and the ViewHeater item to PeripheralWindow::Heater. The loop
    // takes its bound from this table alone, so a new device needs an entry at the same place in
    // both, or the loop reads past the end of the shorter one.
    const std::pair<PanelButton, MenuCommand> devices[] = {
        {PanelButton::ShowVdu, MenuCommand::ViewVdu},
        {PanelButton::ShowTrafficLights, MenuCommand::ViewTrafficLights},
        {PanelButton::ShowSevenSegment, MenuCommand::ViewSevenSegment},
        {PanelButton::ShowHeater, MenuCommand::ViewHeater},
        {PanelButton::ShowMaze, MenuCommand::ViewMaze},
        {PanelButton::ShowStepper, MenuCommand::ViewStepper},
    };
    const PeripheralWindow windows[] = {PeripheralWindow::Vdu,          PeripheralWindow::TrafficLights,
                                        PeripheralWindow::SevenSegment, PeripheralWindow::Heater,
                                        PeripheralWindow::Maze,         PeripheralWindow::Stepper};
    for (std::size_t i = 0; i < std::size(devices); ++i) {
        // Captured by value in both lambdas, because they run long after the loop variable is
        // gone.
        const PeripheralWindow w = windows[i];
        connect(topPanel_->button(devices[i].first), &QAbstractButton::clicked, this, [this, w] { showPeripheral(w); });
        connect(action(devices[i].second), &QAction::triggered, this, [this, w] { showPeripheral(w); });
    }

    // currentChanged fires for page changes made by code as well as by a click, so the focus
    // follows in both cases.
    connect(tabbedNotebook_, &QTabWidget::currentChanged, this, &MainWindow::tabbedNotebookClick);
    // Only a change of the text itself is an edit; moving the selection emits nothing.
    connect(memoSource_, &SourceEditor::sourceChanged, this, [this] {
        machine_->sourceEdited();
        rewindActionsChanged(); // the recorded run belongs to the text as it was
    });
    // The track bar gives seconds and the port holds milliseconds: 5 becomes 5000, which
    // periodMs() hands to the QTimer unchanged.
    connect(configuration_, &ConfigurationPage::trackBarTimerChange, this,
            [this](int seconds) { machine_->ports().setHardwareTimerInterval(seconds * 1000); });
    // toggled, unlike clicked, also fires when code changes the box, so the window's copy and the
    // machine's setting are updated together either way.
    connect(configuration_->checkBoxCLO(), &QAbstractButton::toggled, this, [this](bool on) {
        onePeripheralAtATime_ = on;
        machine_->ports().setOnePeripheralAtATime(on);
    });
    connect(configuration_->checkBoxPrintPause(), &QAbstractButton::toggled, this,
            [this](bool on) { printPause_ = on; });
}

// ---- Commands ---------------------------------------------------------------------

void MainWindow::buttonEditClick()
{
    // The caret stays at the start of the editor's own selection, whatever the
    // machine last selected.
    const int caret = memoSource_->textCursor().selectionStart();
    machine_->edit();
    showSourcePage();
    // The cursor is fetched again because edit() may have moved the selection. setPosition()
    // without KeepAnchor drops that selection: if the editor's own ran from 10 to 15, a bare caret
    // is left at 10.
    QTextCursor cursor = memoSource_->textCursor();
    cursor.setPosition(caret);
    memoSource_->setTextCursor(cursor);
}

void MainWindow::buttonAssembleClick()
{
    machine_->assemble();
    rewindActionsChanged();
}
void MainWindow::buttonStepClick()
{
    // A step recorded after the one gone back to is replayed, not executed anew.
    if (debug_->rewind().stepReplays())
        return;
    // Reached only when the rewind had no recorded step to replay.
    machine_->step();
}
// Only tells the scheduler; the QTimers follow at the next wake-up, when clockWoke() collects the
// new delays and restarts them, rounded up to whole milliseconds. A delay of 2,300,000 ns becomes
// 3 ms, so no timer wakes before its tick. The scheduler exists only after createTimers().
void MainWindow::resumeFromRewind()
{
    // From a step gone back to, the timers take up the phase recorded there.
    scheduler_->runPressed();
}
void MainWindow::buttonRunClick()
{
    // Comes before run(), so that the recorded timer phase is in place when the machine starts.
    resumeFromRewind();
    machine_->run();
    rewindActionsChanged();
}
void MainWindow::buttonStopClick()
{
    machine_->stop();
    rewindActionsChanged();
    // false: no message box announced this stop, so it has to be spoken.
    tellReadersRunEnded(false);
    // Emitted last, so that listeners find the stop already carried out.
    emit stopCommanded();
}
void MainWindow::buttonContinuousClick()
{
    // The same order as in buttonRunClick(), for the same reason.
    resumeFromRewind();
    machine_->continueRun();
    rewindActionsChanged();
}
void MainWindow::buttonResetClick()
{
    machine_->cpuReset();
    rewindActionsChanged();
}
void MainWindow::buttonSlowClick()
{
    machine_->slow();
}
void MainWindow::buttonFastClick()
{
    machine_->fast();
}
void MainWindow::buttonShowRamClick()
{
    showPeripheral(PeripheralWindow::RamView);
}
void MainWindow::buttonShowRamHexClick()
{
    // The tab numbers 0, 1 and 2 in these three slots stand for hex, ASCII and source; they must
    // follow any change in the order of the RAM view's tabs.
    ramView()->selectTab(0);
}
void MainWindow::buttonShowRamASCIIClick()
{
    ramView()->selectTab(1);
}
void MainWindow::buttonShowRamSourceClick()
{
    ramView()->selectTab(2);
}

void MainWindow::showPeripheral(PeripheralWindow w)
{
    // The window is not shown directly: the ports also hold the one-at-a-time setting, and the
    // outcome comes back through peripheralVisibilityChanged().
    machine_->ports().showPeripheral(w);
}

void MainWindow::menuFileNewClick()
{
    document_->newSource();
    rewindActionsChanged();
}
void MainWindow::menuFileOpenClick()
{
    document_->open();
}

void MainWindow::menuFileSaveClick()
{
    // Ends a run before the text is written. It calls the machine directly, so unlike the Stop
    // button it does not emit stopCommanded() from here.
    machine_->stop();
    document_->saveSource();
}

void MainWindow::menuFileSaveAsClick()
{
    document_->saveSourceAs();
}

void MainWindow::menuFilePrintSourceClick()
{
    // Prints the text as it stands in the editor, unsaved edits included.
    printer().printLines(linesOfText(memoSource_->toPlainText()), memoSource_->font(), windowTitle(), printPause_,
                         this);
}

void MainWindow::menuFilePrintListClick()
{
    QStringList lines;
    // Taken from the machine's list and not from the view, which is filled in batches and can lag
    // behind. Latin-1 turns each byte into exactly one character, so columns keep their places.
    for (std::string_view line : machine_->listFile().lines())
        lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    printer().printLines(lines, memoList_->font(), windowTitle(), printPause_, this);
}

void MainWindow::menuFilePrintSetupClick()
{
    printer().printSetup(this);
}

void MainWindow::menuFileExitClick()
{
    // Goes through closeEvent(), which can still refuse.
    close();
}

void MainWindow::menuEditCopyClick()
{
    // No read-only test here, as copying leaves the text alone and is useful during a run too.
    if (tabbedNotebook_->currentIndex() != kSourcePage)
        return;
    memoSource_->setFocus();
    memoSource_->copy();
}

void MainWindow::menuEditCutClick()
{
    // Returning before setFocus() means that a refused cut also leaves the focus where it was;
    // Paste does the same.
    if (tabbedNotebook_->currentIndex() != kSourcePage || memoSource_->isReadOnly())
        return;
    memoSource_->setFocus();
    memoSource_->cut();
}

void MainWindow::menuEditPasteClick()
{
    if (tabbedNotebook_->currentIndex() != kSourcePage || memoSource_->isReadOnly())
        return;
    memoSource_->setFocus();
    memoSource_->paste();
}

void MainWindow::menuHelpContentsClick()
{
    emit helpContents();
}

void MainWindow::menuHelpAboutClick()
{
    formAboutBox_->exec();
}

void MainWindow::contextHelp()
{
    machine_->ports().closeAllDevices();
    machine_->ports().hidePeripheral(PeripheralWindow::RamView);
    QTextCursor cursor = memoSource_->textCursor();
    // Sent before the selection is collapsed, as the text would otherwise be empty and ask for the
    // contents page. The cursor is a copy, so the editor keeps its selection until setTextCursor()
    // below.
    emit helpForSelection(cursor.selectedText());
    cursor.setPosition(cursor.selectionStart());
    memoSource_->setTextCursor(cursor);
}

void MainWindow::tabbedNotebookClick(int index)
{
    // On the configuration page neither branch applies and the focus is left as Qt set it.
    if (index == kSourcePage)
        memoSource_->setFocus();
    else if (index == kListPage)
        memoList_->setFocus();
}

} // namespace bytebench
