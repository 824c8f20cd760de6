/*
 * Shows the maze picture the core draws for the snake, moving it on after an output or drawing it
 * again for the machine's current step count.
 */
#include "workbench/devices/MazeWindow.h"

#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

MazeWindow::MazeWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::Maze, 6, kLime, QSize(200, 271), QSize(200, 271), parent),
      maze_(machine.ports().snake())
{
    showPicture(maze_.picture());
}

void MazeWindow::deviceChanged()
{
    maze_.deviceChanged(machine_.stepCount(), machine_.ports().snake());
    // Handed over after each drawing, since the image only refers to the core's pixels.
    showPicture(maze_.picture());
    stateSummaryChanged();
}

void MazeWindow::redraw()
{
    maze_.redraw(machine_.stepCount());
    showPicture(maze_.picture());
    stateSummaryChanged();
}

QString MazeWindow::stateSummary() const
{
    return QString::fromStdString(snakeSummary(machine_.ports().snake()));
}

} // namespace bytebench
