/*
 * Shows the stepper motor as the core's picture draws it from the port's state; after either kind
 * of update the new picture is shown and the changed summary announced.
 */
#include "workbench/devices/StepperWindow.h"

#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

QPoint StepperWindow::pointAt(double degrees, double radius)
{
    const pictures::Point p = pictures::StepperPicture::pointAt(degrees, radius);
    return {p.x, p.y};
}

// motor_ is built from the port's present state, so the first picture is right before any output
// arrives.
StepperWindow::StepperWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::Stepper, 7, Qt::black, QSize(200, 218), QSize(200, 218), parent),
      motor_(machine.ports().stepper())
{
    showPicture(motor_.picture());
}

void StepperWindow::redraw()
{
    motor_.redraw(machine_.ports().stepper());
    showPicture(motor_.picture());
    stateSummaryChanged();
}

// Differs from redraw() only in what it asks of the picture; showPicture() must follow both, as it
// hands the result to the window.
void StepperWindow::deviceChanged()
{
    motor_.deviceChanged(machine_.ports().stepper());
    showPicture(motor_.picture());
    stateSummaryChanged();
}

QString StepperWindow::stateSummary() const
{
    return QString::fromStdString(stepperSummary(machine_.ports().stepper()));
}

} // namespace bytebench
