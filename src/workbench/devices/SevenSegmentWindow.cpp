/*
 * Shows the seven-segment port as a picture of its digits with the last byte in binary on a label;
 * a change of the device goes to the picture first, then to the screen, then to assistive
 * technology.
 */
#include "workbench/devices/SevenSegmentWindow.h"

#include <QLabel>

#include "machine/ByteText.h"
#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

namespace {
constexpr int kLabelLeft = 50, kLabelTop = 172;
}

SevenSegmentWindow::SevenSegmentWindow(Machine& machine, QWidget* parent)
    : DevicePictureWindow(machine, PeripheralWindow::SevenSegment, 2, kGreen, QSize(199, 205), QSize(200, 200), parent),
      digits_(machine.ports().sevenSegment(), pictures::PortLabels::Omitted)
{
    // The label must exist before showSevenSegment() sets its text.
    sevSegLabel = addPortLabel(kLabelLeft, kLabelTop);
    showSevenSegment();
}

void SevenSegmentWindow::deviceChanged()
{
    digits_.deviceChanged(machine_.ports().sevenSegment());
    showSevenSegment();
    stateSummaryChanged();
}

void SevenSegmentWindow::redraw()
{
    deviceChanged(); // both digits and the label are drawn each time
}

// The label reads the machine, but the picture is shown as digits_ last drew it, so digits_ has to
// be told of a change before this is called.
void SevenSegmentWindow::showSevenSegment()
{
    sevSegLabel->setText(QString::fromStdString(binaryText(machine_.ports().sevenSegment().lastByte)));
    showPicture(digits_.picture());
}

QString SevenSegmentWindow::stateSummary() const
{
    return QString::fromStdString(sevenSegmentSummary(machine_.ports().sevenSegment()));
}

} // namespace bytebench
