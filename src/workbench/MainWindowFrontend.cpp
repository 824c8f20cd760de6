// The Frontend side of the main window: what the machine reports is shown here. A fast
// run's display changes are gathered and shown once per frame.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include "machine/Machine.h"
#include "workbench/Accessibility.h"
#include "workbench/ClockReadout.h"
#include "workbench/CoreText.h"
#include "workbench/Dialogs.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/ListFileView.h"
#include "workbench/MainWindow.h"
#include "workbench/RegisterPanel.h"
#include "workbench/SourceDocument.h"
#include "workbench/SourceEditor.h"
#include "workbench/StatusLine.h"
#include "workbench/TopPanel.h"
#include "workbench/debug/DebugController.h"
#include "workbench/debug/RewindController.h"
#include "workbench/devices/DeviceWindows.h"

namespace bytebench {

std::string MainWindow::sourceText()
{
    return memoSource_->coreText();
}

bool MainWindow::saveSource()
{
    return document_->saveForAssembly();
}

void MainWindow::setEditorReadOnly(bool readOnly)
{
    memoSource_->setLocked(readOnly);
    // A run started or ended; a stop tells the editor first and ends running after.
    QMetaObject::invokeMethod(this, &MainWindow::rewindActionsChanged, Qt::QueuedConnection);
    if (clockReadout_)
        QMetaObject::invokeMethod(clockReadout_, &ClockReadout::sample, Qt::QueuedConnection);
}

void MainWindow::showSourcePage()
{
    tabbedNotebook_->setCurrentIndex(kSourcePage);
    memoSource_->setFocus();
}

void MainWindow::assemblyFinished()
{
    // The unsaved-changes mark stays as the assembly's own save left it: clear when the
    // text went to its file, set when that save failed or was cancelled. Clearing it
    // here would let a text that is in no file be closed without the question.
    memoSource_->setFocus(); // the core has made the editor editable again
    flushList();
    memoList_->moveToStart();
}

void MainWindow::listCleared()
{
    listShown_ = 0;
    listReplace_ = true;
    listLineAppended(0);
}

void MainWindow::listLineAppended(int /*index*/)
{
    // Every command shows its changes when it ends, and the list with them; should a
    // line come with no change to show, the event loop shows it.
    if (listFlushQueued_)
        return;
    listFlushQueued_ = true;
    QMetaObject::invokeMethod(this, &MainWindow::flushList, Qt::QueuedConnection);
}

void MainWindow::listLineChanged(int index)
{
    if (index < listShown_ && !listReplace_)
        memoList_->lineChanged(index); // a line not shown yet comes with the next flush
}

void MainWindow::flushList()
{
    listFlushQueued_ = false;
    const auto count = static_cast<int>(machine_->listFile().lines().size());
    if (!listReplace_ && listShown_ >= count)
        return;
    // The view reads the machine's lines where they are: telling it how many there are
    // now is all it takes, however long the list.
    memoList_->showLines(count, listReplace_);
    listShown_ = count;
    listReplace_ = false;
}

bool MainWindow::deferDisplay() const
{
    return inClockTick_ && machine_->running() && machine_->ports().clockInterval() < kFrameMs;
}

void MainWindow::machineChanged(const Changes& changes)
{
    // A fast run changes the display more often than a screen can show it: the
    // changes of its steps are gathered and shown once per frame.
    // Cells need nothing here: the memory views repaint through refreshViews().
    if (restoring_)
        return; // shown whole afterwards
    deferred_.registers |= changes.registers;
    deferred_.status = deferred_.status || changes.status;
    deferred_.selection = deferred_.selection || changes.selection;
    if (deferDisplay()) {
        if (!frameTimer_->isActive())
            frameTimer_->start();
        return;
    }
    showDeferred();
}

void MainWindow::showDeferred()
{
    const Changes changes = deferred_;
    deferred_ = Changes{};
    const bool running = machine_->running();
    if (running && !readersHeardRun_) {
        readersHeardRun_ = true;
        setEditorQuiet(memoSource_, true);
    }
    flushList();
    for (int code = 0; code < kRegisterCount; ++code) {
        if (changes.registers & (1U << code))
            topPanel_->registers()->showRegister(*machine_, code);
    }
    if (changes.status) {
        topPanel_->statusLine()->showMessage(fromCoreText(machine_->display().statusCaption()),
                                             machine_->display().statusStyle());
        // Spoken when the machine is still: a run's every step would drown the reader; its
        // stop (a halt, a breakpoint, an error) is heard once.
        if (!running)
            topPanel_->statusLine()->announceCaption();
    }
    if (changes.selection) {
        memoSource_->selectCoreRange(machine_->display().selectionStart(), machine_->display().selectionLength());
    }
    if (!running)
        tellReadersRunEnded(changes.status);
    if (viewsDeferred_) {
        viewsDeferred_ = false;
        refreshViews();
    }
    rewindActionsChanged();
}

void MainWindow::tellReadersRunEnded(bool messageShown)
{
    if (!readersHeardRun_ || machine_->running())
        return;
    readersHeardRun_ = false;
    setEditorQuiet(memoSource_, false);
    // A run stopped without a message of its own (Stop, Esc): the reader hears where.
    if (!messageShown)
        topPanel_->statusLine()->announcer()->announce(
            QStringLiteral("Stopped at line %1").arg(memoSource_->textCursor().blockNumber() + 1));
}

void MainWindow::showRestored(const std::function<bool()>& move)
{
    restoring_ = true;
    const bool moved = move();
    restoring_ = false;
    if (moved)
        showWholeState();
}

void MainWindow::showWholeState()
{
    deferred_ = Changes{};
    deferred_.registers = 0xFF;
    deferred_.status = true;
    deferred_.selection = true;
    listReplace_ = true;
    listShown_ = 0;
    showDeferred();
    for (int w = 0; w < kDeviceGroupCount; ++w) {
        if (auto* device = qobject_cast<DevicePictureWindow*>(peripheral(static_cast<PeripheralWindow>(w))))
            device->redraw();
    }
    refreshViews();
}

void MainWindow::rewindActionsChanged()
{
    if (debug_)
        debug_->rewind().updateActions();
}

void MainWindow::peripheralVisibilityChanged(PeripheralWindow w, bool visible)
{
    PeripheralWindowBase* window = peripheral(w);
    if (!visible) {
        window->hide();
        return;
    }
    window->show();
    window->raise();
    // The keys of the main window keep working while the device window is up.
    if (isVisible() && isEnabled() && QApplication::activeWindow() && !QApplication::activeModalWidget())
        activateWindow();
}

void MainWindow::deviceChanged(Device d)
{
    if (restoring_)
        return; // drawn whole afterwards
    switch (d) {
    case Device::TrafficLights:
        static_cast<TrafficLightsWindow*>(peripheral(PeripheralWindow::TrafficLights))->deviceChanged();
        break;
    case Device::SevenSegment:
        static_cast<SevenSegmentWindow*>(peripheral(PeripheralWindow::SevenSegment))->deviceChanged();
        break;
    case Device::Heater: static_cast<HeaterWindow*>(peripheral(PeripheralWindow::Heater))->deviceChanged(); break;
    case Device::Snake: static_cast<MazeWindow*>(peripheral(PeripheralWindow::Maze))->deviceChanged(); break;
    case Device::Stepper: static_cast<StepperWindow*>(peripheral(PeripheralWindow::Stepper))->deviceChanged(); break;
    }
}

void MainWindow::refreshViews()
{
    if (restoring_)
        return;
    if (deferDisplay()) {
        viewsDeferred_ = true;
        if (!frameTimer_->isActive())
            frameTimer_->start();
        return;
    }
    auto* vdu = static_cast<VduWindow*>(peripheral(PeripheralWindow::Vdu));
    if (vdu->isVisible())
        vdu->refresh();
    if (ramView()->isVisible())
        ramView()->refresh();
}

void MainWindow::clockIntervalChanged()
{
    timerCPU_->start(periodMs(Timer::Clock));
    scheduler_->restartClock(); // the run's clock counts again from its next tick
    topPanel_->showClockInterval(machine_->ports().clockInterval());
    if (clockReadout_)
        clockReadout_->restartMeasurement();
}

void MainWindow::hardwareTimerIntervalChanged()
{
    scheduler_->hardwareTimerIntervalChanged(clockNow());
    timerHW_->start(periodMs(Timer::HardwareTimer));
}

// The Keyboard Input window answers later (keyTyped, connected to Machine::answerKey).
// The CPU clock sleeps meanwhile: the machine does not run, and the run's clock counts
// again from its first tick after the key.
void MainWindow::keyWaitStarted(KeyWait&)
{
    timerCPU_->stop();
    keyboardWindow_->beginWait();
}

void MainWindow::keyWaitEnded()
{
    keyboardWindow_->endWait(); // given up by a command: no key comes
    if (!timerCPU_->isActive())
        timerCPU_->start(periodMs(Timer::Clock));
}

void MainWindow::divideByZero()
{
    dialogs_->tell(this, Dialogs::Kind::Error, QStringLiteral("Divide by zero error."));
}

void MainWindow::beep()
{
    QApplication::beep();
}

} // namespace bytebench
