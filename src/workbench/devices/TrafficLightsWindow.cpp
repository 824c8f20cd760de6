/*
 * Shows the traffic lights as a picture, with the last byte in binary on a label of the window's
 * own; each change passes through the picture, the display and the summary in that order.
 */
#include "workbench/devices/TrafficLightsWindow.h"

#include <QLabel>

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {
constexpr int kLabelLeft = 52, kLabelTop = 173;
}

TrafficLightsWindow::TrafficLightsWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::TrafficLights, 3, kOlive, QSize(200, 199), QSize(200, 200),
                          parent),
      lights_(machine.ports().trafficLights(), pictures::PortLabels::Omitted)
{
    // Made before showLights(), which writes to it. The picture is told to omit its port labels.
    tlightLabel = addPortLabel(kLabelLeft, kLabelTop);
    showLights();
}

void TrafficLightsWindow::deviceChanged()
{
    lights_.deviceChanged(machine_.ports().trafficLights());
    showLights();
    stateSummaryChanged();
}

void TrafficLightsWindow::redraw()
{
    deviceChanged(); // every lamp and the label are drawn each time
}

// Only the label is read from the machine here. The lamps are those lights_ last drew, so
// deviceChanged() updates lights_ first.
void TrafficLightsWindow::showLights()
{
    tlightLabel->setText(QString::fromStdString(binaryText(machine_.ports().trafficLights().lastByte)));
    showPicture(lights_.picture());
}

QString TrafficLightsWindow::stateSummary() const
{
    return QString::fromStdString(trafficLightsSummary(machine_.ports().trafficLights()));
}

} // namespace bytebench
