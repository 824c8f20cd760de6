#include "workbench/debug/RewindController.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <limits>

#include "machine/Machine.h"
#include "workbench/IniFile.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/MainWindow.h"
#include "workbench/devices/MazeWindow.h"

namespace bytebench {

namespace {

// The tool bar's pictures: an arrowhead to the left (back), one to the right (forward),
// and a bar with two to the left (back to the last stop). Beside the menus and the other
// commands the menu bar has room for pictures only.
QIcon commandIcon(RewindController::Command c, QColor ink)
{
    QPixmap pixmap(24, 24);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const auto left = [&p](double x) { p.drawPolygon(QPolygonF{{x, 6}, {x + 5, 1.5}, {x + 5, 10.5}}); };
    switch (c) {
    case RewindController::Command::StepBack: left(3); break;
    case RewindController::Command::StepForward: p.drawPolygon(QPolygonF{{9, 6}, {4, 1.5}, {4, 10.5}}); break;
    default:
        p.drawRect(QRectF(1, 1.5, 1.5, 9));
        left(2.5);
        left(6.5);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

RewindController::RewindController(MainWindow& window, QMenu& menu, QToolBar& toolBar)
    : window_(window), rewind_(window.machine())
{
    createActions(menu, toolBar);
    auto* maze = static_cast<MazeWindow*>(window_.peripheral(PeripheralWindow::Maze));
    maze->setOldestReachable([this] {
        const std::uint64_t live = rewind_.position() + rewind_.stepsBack();
        return rewind_.recording() ? live - rewind_.recordedSteps() : live;
    });
    // Only a choice the user made is written: a settings file stays as it was until then.
    const bool on = window_.settingsFile().readBool(kSection, kRecordingKey, true);
    action(Command::Recording)->setChecked(on);
    rewind_.setRecording(on);
    connect(action(Command::Recording), &QAction::toggled, this, &RewindController::setRecording);
}

RewindController::~RewindController()
{
    // The main window may have taken its tool windows down already.
    if (auto* maze = static_cast<MazeWindow*>(window_.peripheral(PeripheralWindow::Maze)))
        maze->setOldestReachable({});
}

void RewindController::createActions(QMenu& menu, QToolBar& toolBar)
{
    struct Item {
        Command command;
        const char* caption;
        const char* shortName;
        const char* tip;
        QKeySequence keys;
        void (RewindController::*slot)();
    };
    const Item items[] = {
        {Command::StepBack, "Step Bac&k", "Back", "Go back one step: the state before the last instruction",
         QKeySequence(Qt::Key_F6), &RewindController::stepBack},
        {Command::StepForward, "Step &Forward", "Forward", "Replay the next recorded step", QKeySequence(Qt::Key_F7),
         &RewindController::stepForward},
        {Command::BackToPreviousStop, "Back to &Previous Stop", "Last stop",
         "Go back to where the program came to rest before", QKeySequence(Qt::SHIFT | Qt::Key_F6),
         &RewindController::backToPreviousStop},
    };
    menu.addSeparator();
    toolBar.addSeparator();
    const QColor ink = toolBar.palette().color(QPalette::ButtonText);
    for (const Item& item : items) {
        auto* action = new QAction(QString::fromLatin1(item.caption), this);
        action->setIconText(QString::fromLatin1(item.shortName));
        action->setShortcut(item.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const QString tip = QString::fromLatin1(item.tip) + QStringLiteral(" (") +
                            item.keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
        action->setToolTip(tip);
        action->setStatusTip(tip);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, item.slot);
        menu.addAction(action);
        toolBar.addAction(action);
        action->setIcon(commandIcon(item.command, ink));
        action->setIconVisibleInMenu(false);
        if (auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        actions_[static_cast<std::size_t>(item.command)] = action;
    }
    QAction* recording = menu.addAction(QStringLiteral("&Record Steps"));
    recording->setCheckable(true);
    recording->setStatusTip(QStringLiteral("Record the run so that it can be stepped back"));
    actions_[static_cast<std::size_t>(Command::Recording)] = recording;
}

void RewindController::setRecording(bool on)
{
    QAction* item = action(Command::Recording);
    if (item->isChecked() != on) {
        item->setChecked(on); // comes back here through toggled()
        return;
    }
    rewind_.setRecording(on);
    window_.settingsFile().writeBool(kSection, kRecordingKey, on);
    updateActions();
}

bool RewindController::stopped() const
{
    Machine& machine = window_.machine();
    return !machine.running() && !machine.needsAssembly() && !window_.keyboardWindow()->waiting();
}

void RewindController::updateActions()
{
    const bool ready = stopped();
    action(Command::StepBack)->setEnabled(ready && rewind_.canStepBack());
    action(Command::StepForward)->setEnabled(ready && rewind_.canStepForward());
    action(Command::BackToPreviousStop)->setEnabled(ready && rewind_.canStepBack());
}

void RewindController::move(const std::function<bool()>& command)
{
    if (!stopped())
        return;
    // At the live end nothing lies ahead: moves the maze put aside belong to a future
    // that a live step has since replaced.
    if (!woundBack())
        static_cast<MazeWindow*>(window_.peripheral(PeripheralWindow::Maze))->forgetFuture();
    window_.showRestored(command);
    updateActions();
}

void RewindController::stepBack()
{
    move([this] { return rewind_.stepBack(); });
}

void RewindController::stepForward()
{
    move([this] { return rewind_.stepForward(); });
}

// With no stop recorded before (a run straight after Assemble), the oldest recorded
// step: where the program rested before that run.
void RewindController::backToPreviousStop()
{
    move([this] {
        return rewind_.backToPreviousStop() || rewind_.stepBackBy(std::numeric_limits<std::uint64_t>::max()) > 0;
    });
}

bool RewindController::stepReplays()
{
    if (!stopped() || !rewind_.canStepForward())
        return false;
    stepForward();
    return true;
}

} // namespace bytebench
