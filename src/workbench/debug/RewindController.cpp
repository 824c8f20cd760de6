/*
 * Puts the recorder's wind commands into the Debug menu and tool bar and carries them out on the
 * machine. Each command goes through perform, which asks the recorder whether it is possible, lets
 * the main window show the restored state and then enables the actions anew. The maze window's
 * snake trail takes part in the winding and asks the recorder how far back it can be reached. The
 * recording switch is read from the settings at the start and written back when it is set.
 */
#include "workbench/debug/RewindController.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include "workbench/IniFile.h"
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
    // 24 pixels at a ratio of 2 make a picture of 12 by 12 units, the tool bar's icon size; all
    // coordinates below are in those units.
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // An arrowhead with its tip at x and its base 5 units to the right.
    const auto left = [&p](double x) { p.drawPolygon(QPolygonF{{x, 6}, {x + 5, 1.5}, {x + 5, 10.5}}); };
    switch (c) {
    case RewindController::Command::StepBack: left(3); break;
    case RewindController::Command::StepForward: p.drawPolygon(QPolygonF{{9, 6}, {4, 1.5}, {4, 10.5}}); break;
    // The bar ends at 2.5, where the first arrowhead's tip touches it; the second starts at 6.5
    // and overlaps the first by one unit.
    default:
        p.drawRect(QRectF(1, 1.5, 1.5, 9));
        left(2.5);
        left(6.5);
        break;
    }
    return QIcon(pixmap);
}

// coreCommand casts by number, so the order of the two enums must agree. Recording is left out
// because it is a setting and is not passed to perform.
static_assert(static_cast<int>(RewindController::Command::StepBack) == static_cast<int>(Rewind::Command::StepBack) &&
              static_cast<int>(RewindController::Command::StepForward) ==
                  static_cast<int>(Rewind::Command::StepForward) &&
              static_cast<int>(RewindController::Command::BackToPreviousStop) ==
                  static_cast<int>(Rewind::Command::BackToPreviousStop));

} // namespace

RewindController::RewindController(MainWindow& window, QMenu& menu, QToolBar& toolBar)
    : window_(window), rewind_(window.machine())
{
    // Must come first, since action() gives null until the actions are made.
    createActions(menu, toolBar);
    // The maze window must be up when this object is made. The callback refers to this object, so
    // the destructor takes it back.
    trail()->setOldestReachable([this] { return rewind_.oldestReachable(); });
    // Only a choice the user made is written: a settings file stays as it was until then.
    const bool on = window_.settingsFile().readBool(kSection, kRecordingKey, true);
    action(Command::Recording)->setChecked(on);
    rewind_.setRecording(on);
    // Connected only now: setChecked above emits toggled(), which would write the setting at every
    // start.
    connect(action(Command::Recording), &QAction::toggled, this, &RewindController::setRecording);
}

// A trail that outlives this object would otherwise call into a recorder that is gone.
RewindController::~RewindController()
{
    // The main window may have taken its tool windows down already.
    if (SnakeTrail* history = trail())
        history->setOldestReachable({});
}

SnakeTrail* RewindController::trail() const
{
    // Asked for anew each time and not kept, because the window can go before this object does.
    // The cast relies on the Maze peripheral being a MazeWindow.
    auto* maze = static_cast<MazeWindow*>(window_.peripheral(PeripheralWindow::Maze));
    return maze ? &maze->trail() : nullptr;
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
    // The pictures are drawn once in this colour, to match the button text of the bar.
    const QColor ink = toolBar.palette().color(QPalette::ButtonText);
    for (const Item& item : items) {
        // One action serves both menu and tool bar, so enabling it changes both and its shortcut
        // exists once.
        auto* action = new QAction(QString::fromLatin1(item.caption), this);
        action->setIconText(QString::fromLatin1(item.shortName));
        action->setShortcut(item.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const QString tip = QString::fromLatin1(item.tip) + QStringLiteral(" (") +
                            item.keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
        action->setToolTip(tip);
        action->setStatusTip(tip);
        // Nothing is recorded yet; updateActions enables the command when there is somewhere to
        // go.
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, item.slot);
        menu.addAction(action);
        toolBar.addAction(action);
        action->setIcon(commandIcon(item.command, ink));
        action->setIconVisibleInMenu(false);
        // The bar shows text only, so each of these buttons is switched to its picture. The button
        // exists only after the action was added to the bar.
        if (auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        actions_[static_cast<std::size_t>(item.command)] = action;
    }
    // In the menu only, and without a slot here: the constructor connects it after setting its
    // first state.
    QAction* recording = menu.addAction(QStringLiteral("&Record Steps"));
    recording->setCheckable(true);
    recording->setStatusTip(QStringLiteral("Record the run so that it can be stepped back"));
    actions_[static_cast<std::size_t>(Command::Recording)] = recording;
}

void RewindController::setRecording(bool on)
{
    QAction* item = action(Command::Recording);
    // Keeps the menu's tick and the recorder in step whoever calls. For setRecording(false) with
    // the tick on, setChecked emits toggled(false), the second call finds the tick already off and
    // does the work, and this one returns so that it is done once.
    if (item->isChecked() != on) {
        item->setChecked(on); // comes back here through toggled()
        return;
    }
    rewind_.setRecording(on);
    window_.settingsFile().writeBool(kSection, kRecordingKey, on);
    // Switching the recording can change which steps are within reach.
    updateActions();
}

// The actions do not follow the machine by themselves; this has to be called when it has come to
// rest or the record has changed.
void RewindController::updateActions()
{
    for (const Command c : {Command::StepBack, Command::StepForward, Command::BackToPreviousStop})
        action(c)->setEnabled(rewind_.allows(coreCommand(c)));
}

void RewindController::perform(Command command)
{
    // Asked again because the actions may have been enabled for an earlier state, and stepBack and
    // the others can be called without them.
    if (!rewind_.allows(coreCommand(command)))
        return;
    SnakeTrail* history = trail();
    // The winding runs inside showRestored, so the window can refresh around it. The lambda holds
    // local variables by reference and must not be kept after the call. history is null when the
    // maze window is gone.
    window_.showRestored([&] { return rewind_.perform(coreCommand(command), history); });
    updateActions();
}

void RewindController::stepBack()
{
    perform(Command::StepBack);
}

void RewindController::stepForward()
{
    perform(Command::StepForward);
}

void RewindController::backToPreviousStop()
{
    perform(Command::BackToPreviousStop);
}

bool RewindController::stepReplays()
{
    // On false nothing was done and the caller executes the instruction itself; on true the step
    // is already made, and executing as well would go two steps.
    if (!rewind_.stepReplays())
        return false;
    stepForward();
    return true;
}

} // namespace bytebench
